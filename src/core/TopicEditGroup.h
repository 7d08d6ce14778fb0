#pragma once

#include "TopicForms.h"
#include "Topics.h"

#include <QGroupBox>
#include <QPointer>

class Query;

// Shows and edits the current topic of a topic list: text, programme, disease text, type,
// effect and flags. A change is kept in the list's row until save() writes it to the topic's
// risk_second_choice row (or another row becomes current, which posts it).
class TopicEditGroup : public QGroupBox {
    Q_OBJECT
public:
    // Named and captioned as names[2] and titles[1] of the setup say.
    TopicEditGroup(const TopicFormsSetup& setup, QWidget* parent);

    // The list whose current row is edited; its rows are written to risk_second_choice.
    void setTopics(Query* topics);

    // Writes the current topic's pending change, then (with a type statement) its type when the
    // type box shows another one. The list is read again after each write, the topic staying
    // current. Nothing changed: nothing written. A failing write throws, the change staying
    // pending.
    void save();

    // The type box shows the current topic's type when it is one of the box's; any other type
    // leaves the box as it is.
    void showTopicType();

signals:
    void saveClicked();

private:
    bool hasRow() const;
    void showCurrentRow();
    void edit(const QString& field, const QVariant& value);
    void bindEdits();

    Query* m_typeUpdate;
    bool m_checkText;
    QPointer<Query> m_topics;
    bool m_showing = false;

    // edtDBTopic, cDBlcRisk_main_choice, the disease text box, cbDBClinic, cDBlcEffect,
    // cxDBCheckBox1, cxDBCheckBox2, cxDBCheckBox3 and the save button.
    Topics::Fields ui;
};
