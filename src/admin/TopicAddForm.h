#pragma once

#include <QGroupBox>

class LookupComboBox;
class Query;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// What the add form says about a new topic.
struct TopicInput {
    QString detail; // as typed
    int mainChoice = 0; // risk_main_choice.main_id
    int effectId = 0; // risk_effect.effect_id
    QString clinic; // "CLINIC" or "NON CLINIC"
    bool needHn = false;
    bool needDes = false;
    QString riskClinic; // the disease text under programme 2; NULL (a null string) otherwise
};

// The form that describes a new risk topic: its text, programme, disease text, type, effect and
// the two "must give" flags, with the checks every new topic passes. The page that owns it
// decides where the topic goes (its department, or "GLOBAL") and stores it.
class TopicAddForm : public QGroupBox {
    Q_OBJECT
public:
    // addButtonName: the add button's objectName on the owning page.
    TopicAddForm(const QString& addButtonName, QWidget* parent);

    void setLists(Query* mainChoice, Query* effect);

    // Runs the checks in their order; the first that fails shows its message. True when all pass.
    bool check();
    TopicInput input() const;
    // After an add: the text, programme, type and effect are asked for again; the disease text
    // and the flags stay for a similar topic.
    void resetAfterAdd();

signals:
    void addClicked();

private:
    QLineEdit* edtTopic;
    LookupComboBox* clcRisk_main_choice;
    QLineEdit* edtRisk_Clinic;
    QComboBox* cbClinic;
    LookupComboBox* clcEffect;
    QCheckBox* cbNeedHN;
    QCheckBox* cbNeedDes;
    QPushButton* addButton;
};
