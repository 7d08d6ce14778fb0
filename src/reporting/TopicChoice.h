#pragma once

#include <QString>

// A topic chosen in the topic search, with what follows from it for the entry page.
struct TopicChoice {
    QString clinic; // "CLINIC", "NON CLINIC" (anything else leaves the type as it is)
    int mainChoice = 0; // risk_main_choice.main_id
    int secondChoiceId = 0; // risk_second_choice.risk_second_choice_id
    int effectId = 0; // risk_effect.effect_id
    bool needHn = false;
    bool needDes = false;
    bool publicTopic = false;
    QString publicDep; // the department a public topic names
    QString riskClinic; // the disease-specific risk text
};
