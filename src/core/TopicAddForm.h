#pragma once

#include "TopicForms.h"
#include "Topics.h"

#include <QGroupBox>

class Query;
class QCheckBox;

// The form that adds a risk topic: its text, programme, disease text, type, effect and flags,
// with the checks every new topic passes. The page that owns it says where the topic goes (its
// department, or "GLOBAL") and with which statement it is stored.
class TopicAddForm : public QGroupBox {
    Q_OBJECT
public:
    // Named and captioned as names[0] and titles[0] of the setup say.
    TopicAddForm(const TopicFormsSetup& setup, QWidget* parent);

    // Runs the checks in their order (the first that fails shows its message), then stores the
    // topic with the insert statement (Topics::insertSql()): owned by the department, its text as
    // typed followed by the suffix. False when a check or the server refused it, the refusal
    // shown; the inputs are kept either way.
    bool add(Query* insert, const QString& department, const QString& textSuffix = QString());
    // After an add: the text, programme, type and effect are asked for again; the disease text
    // and the flags stay. With "ไม่เปลี่ยนค่า" ticked nothing changes.
    void resetAfterAdd();

signals:
    void addClicked();

private:
    bool check();
    void cbNeedDesClick();
    void cbPublicTopicClick();

    // edtTopic, clcRisk_main_choice, edtRisk_Clinic, cbClinic, clcEffect, cbNeedHN, cbNeedDes,
    // cbPublicTopic and the add button.
    Topics::Fields ui;
    QCheckBox* cbNotChange = nullptr;
};
