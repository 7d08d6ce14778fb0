#pragma once

#include <QGroupBox>
#include <QPointer>

class LookupComboBox;
class Query;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// Shows and edits the focused topic of a topic list: text, programme, disease text, type, effect
// and the two "must give" flags. A change is kept in the list's row until save() writes it to
// the topic's risk_second_choice row (or another row becomes current, which posts it).
class TopicEditGroup : public QGroupBox {
    Q_OBJECT
public:
    // The disease text box and the save button are named differently on each page.
    TopicEditGroup(const QString& clinicEditName, const QString& saveButtonName, QWidget* parent);

    // The list whose current row is edited; its rows are written to risk_second_choice.
    void setTopics(Query* topics);
    void setLists(Query* mainChoice, Query* effect);

    // Writes the pending change of the current topic. False (and nothing written) when nothing
    // was changed or a check refused it; a failing write throws, the change staying pending.
    bool save();

signals:
    void saveClicked();

private:
    void showCurrentRow();
    void edit(const QString& field, const QVariant& value);

    QPointer<Query> m_topics;
    bool m_showing = false;

    QLineEdit* edtDBTopic;
    LookupComboBox* cDBlcRisk_main_choice;
    QLineEdit* clinicEdit; // the disease text
    QComboBox* cbDBClinic;
    LookupComboBox* cDBlcEffect;
    QCheckBox* cxDBCheckBox1;
    QCheckBox* cxDBCheckBox2;
    QPushButton* saveButton;
};
