#pragma once

#include "TopicForms.h"
#include "Topics.h"
#include "data/WriteOnce.h"

#include <QGroupBox>
#include <QVariant>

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
    // shown; the inputs are kept either way. When the reply was lost the topic is looked up
    // before anything is said: found is added; an outcome that stays unknown is looked up at the
    // next press before anything is stored, so one typed topic is never stored twice.
    bool add(Query* insert, const QString& department, const QString& textSuffix = QString());
    // The key of the topic the last successful add() stored.
    QVariant addedId() const { return m_addedId; }
    // After an add: the text, programme, type and effect are asked for again; the disease text
    // and the flags stay. With "ไม่เปลี่ยนค่า" ticked nothing changes.
    void resetAfterAdd();

signals:
    void addClicked();

private:
    // What one press stores.
    struct Typed {
        QString detail, type, department, publicDep, disease;
        int programme = 0, effect = 0;
        bool needHn = false, needDes = false, isPublic = false;
    };
    Typed typed(const QString& department, const QString& textSuffix) const;
    // The key of a topic as typed added since m_before, or an invalid value.
    QVariant findAdded(const Typed& t);

    bool check();
    void cbNeedDesClick();
    void cbPublicTopicClick();

    // edtTopic, clcRisk_main_choice, edtRisk_Clinic, cbClinic, clcEffect, cbNeedHN, cbNeedDes,
    // cbPublicTopic and the add button.
    Topics::Fields ui;
    QCheckBox* cbNotChange = nullptr;
    Query* QLastTopic;
    Query* QTopicsSince;
    WriteOnce m_add;
    // The newest topic's key before the attempt: a topic added by it has a higher one, so an
    // equal topic stored earlier on purpose is never taken for it.
    QVariant m_before;
    QVariant m_addedId;
};
