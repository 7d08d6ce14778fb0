#pragma once

#include "TopicForms.h"
#include "Topics.h"

#include <QGroupBox>
#include <QPointer>

class Query;

// Shows and edits the current topic of a topic list: text, programme, disease text, type,
// effect and flags. A change is kept in the list's row until save() writes it to the topic's
// risk_second_choice row, or another row becomes current (which posts it, under the same check).
// A row changed meanwhile by someone else is not overwritten: the user is told and the list is
// read again.
class TopicEditGroup : public QGroupBox {
    Q_OBJECT
public:
    // Named and captioned as names[2] and titles[1] of the setup say.
    TopicEditGroup(const TopicFormsSetup& setup, QWidget* parent);

    // The list whose current row is edited; its rows are written to risk_second_choice.
    void setTopics(Query* topics);

    // Whether the current topic has a change not written yet.
    bool hasPendingEdit() const;

    // Writes the current topic's pending change; the list is then read again, the topic staying
    // current. True when nothing is left pending (nothing changed, or written). False when the
    // check refused the change (its message shown, the change kept in the boxes). A failing
    // write throws, the change staying pending; a row changed by someone else meanwhile throws
    // PostConflict and the list is read again once the error has been shown.
    // Every step that reads the list again runs this first and stops when it is not true.
    bool save();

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
    // Why the pending change cannot be written, or empty.
    QString refusal() const;
    // After a conflict: the others' change is shown, the user's dropped (he was told).
    void readAgain();

    bool m_checkText;
    QPointer<Query> m_topics;
    bool m_showing = false;

    // edtDBTopic, cDBlcRisk_main_choice, the disease text box, cbDBClinic, cDBlcEffect,
    // cxDBCheckBox1, cxDBCheckBox2, cxDBCheckBox3 and the save button.
    Topics::Fields ui;
};
