#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class DataGrid;
class LookupComboBox;
class Query;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QWidget;

// What the windows that list, add and edit risk topics (rows of risk_second_choice) share.
namespace Topics {

// The programme whose topics carry a disease-specific risk text.
constexpr int diseaseProgramme = 2;

// The topic lists (global, one department's, the frequency page's) select the same columns:
// detail is the topic, detail_1 the programme and detail_2 the effect. The caller adds its WHERE.
QString listSql(const QString& where);

// Adds one topic (parameters xdetail ... xrisk_clinic).
QString insertSql();
// The newest topic's key (last_id, 0 when there is none): topics added later have higher keys.
QString lastIdSql();
// A department's topics added after a key (parameters xafter, xrisk_department), oldest first.
QString addedSinceSql();

// The message that asks for a topic text.
QString missingTextMessage();

// Declares the columns of a topic list. Names, in order: row number, detail, clinic, HN, DES,
// public_topic (empty: no such column), time_event, detail_1, detail_2, public_dep, risk_clinic.
void addListColumns(DataGrid* grid, const QStringList& names);

// The type box: its prompt line, then "CLINIC" and "NON CLINIC"; nothing chosen at first.
QComboBox* typeBox(const QString& name, QWidget* parent);
// The chosen type, or empty when nothing or the prompt line is chosen: the prompt line is no
// type (a topic stored with it could never be reported on, the entry page finds no type for it).
QString chosenType(const QComboBox* box);
// The item of the type box showing a stored type, -1 for a type the box does not know.
int typeIndex(const QString& clinic);

// The inputs that describe a topic, laid out alike in the add group and the edit group: text,
// programme, disease text, type and effect (each with its label), the "must give" flags, the
// public flag where topics are published, and the group's button at the lower right.
struct Fields {
    QLineEdit* text = nullptr;
    LookupComboBox* programme = nullptr;
    QLineEdit* disease = nullptr;
    QComboBox* type = nullptr;
    LookupComboBox* effect = nullptr;
    QCheckBox* needHn = nullptr;
    QCheckBox* needDes = nullptr;
    QCheckBox* isPublic = nullptr; // null where topics are not published
    QPushButton* button = nullptr;
    // The button's row: a group puts its own controls left of the button here.
    QHBoxLayout* buttonRow = nullptr;

    // Every input and the button, in Tab order.
    QList<QWidget*> controls() const;
};

// The objectNames of the fields; an empty isPublic leaves the public flag out.
struct FieldNames {
    QString text, programme, disease, type, effect, needHn, needDes, isPublic, button;
};

Fields buildFields(QGroupBox* box, const FieldNames& names, const QString& buttonText,
    const QString& buttonIcon, Query* mainChoice, Query* effect);

} // namespace Topics
