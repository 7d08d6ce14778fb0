#include "Topics.h"

#include "widgets/DataGrid.h"
#include "widgets/Look.h"
#include "widgets/LookupComboBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace Topics {

namespace {

    const QString clinic = QStringLiteral("CLINIC");
    const QString nonClinic = QStringLiteral("NON CLINIC");

    GridColumn checkColumn(
        const QString& name, const QString& field, const QString& caption, int width)
    {
        GridColumn c = GridColumn::text(name, field, width, caption);
        c.kind = GridColumn::Check;
        return c;
    }

    QCheckBox* checkBox(const QString& name, const QString& caption, QWidget* parent)
    {
        auto* box = new QCheckBox(caption, parent);
        box->setObjectName(name);
        return box;
    }

    LookupComboBox* lookup(const QString& name, Query* list, const QString& key,
        const QString& placeholder, QWidget* parent)
    {
        auto* box = new LookupComboBox(parent);
        box->setObjectName(name);
        box->setListSource(list, key, QStringLiteral("detail"));
        // Shown while nothing is chosen, as after an add.
        box->setPlaceholderText(placeholder);
        return box;
    }

    QLineEdit* lineEdit(const QString& name, QWidget* parent)
    {
        auto* edit = new QLineEdit(parent);
        edit->setObjectName(name);
        return edit;
    }

} // namespace

QString listSql(const QString& where)
{
    return QStringLiteral(
               "SELECT "
               "DISTINCT(risk_second_choice.risk_second_choice_id),risk_second_choice.detail,"
               "risk_second_choice.clinic,risk_second_choice.risk_department,"
               "risk_second_choice.time_event,risk_main_choice.detail,risk_effect.detail,\n"
               "main_id,risk_main_choice,risk_effect_id,risk_second_choice_id,need_hn,need_des,"
               "public_topic,public_dep,risk_clinic \n"
               "FROM risk_second_choice \n"
               "LEFT JOIN risk_main_choice on risk_second_choice.risk_main_choice  = "
               "risk_main_choice.main_id\n"
               "LEFT JOIN risk_effect on risk_second_choice.risk_effect_id = "
               "risk_effect.effect_id\n")
        + where;
}

QString insertSql()
{
    return QStringLiteral(
        "INSERT INTO risk_second_choice (detail, risk_main_choice, risk_effect_id, clinic, "
        "risk_department, need_hn,need_des,public_topic,public_dep,risk_clinic)\n"
        "VALUES (:xdetail, :xrisk_main_choice, :xrisk_effect_id, :xclinic, :xrisk_department, "
        ":xneed_hn,:xneed_des,:xpublic_topic,:xpublic_dep,:xrisk_clinic);");
}

QString lastIdSql()
{
    return QStringLiteral(
        "select coalesce(max(risk_second_choice_id), 0) as last_id from risk_second_choice");
}

QString addedSinceSql()
{
    return QStringLiteral(
        "select * from risk_second_choice where risk_second_choice_id > :xafter and "
        "risk_department = :xrisk_department and risk_department = binary :xrisk_department "
        "order by risk_second_choice_id");
}

QString missingTextMessage() { return QStringLiteral("กรุณาเพิ่มข้อมูลในช่อง หัวข้อความเสี่ยงในหน่วยงาน"); }

void addListColumns(DataGrid* grid, const QStringList& n)
{
    Q_ASSERT(n.size() == 11);
    grid->addColumn(GridColumn::rowNumber(n[0], QStringLiteral("[ID]"), 40));
    grid->addColumn(GridColumn::text(n[1], QStringLiteral("detail"), 279));
    // Wider than the old screens' widths: the headers and "NON CLINIC" show whole in the
    // program's font.
    grid->addColumn(GridColumn::text(n[2], QStringLiteral("clinic"), 90));
    grid->addColumn(checkColumn(n[3], QStringLiteral("need_hn"), QStringLiteral("HN"), 33));
    grid->addColumn(checkColumn(n[4], QStringLiteral("need_des"), QStringLiteral("DES"), 37));
    if (!n[5].isEmpty())
        grid->addColumn(checkColumn(n[5], QStringLiteral("public_topic"), QString(), 85));
    grid->addColumn(GridColumn::text(n[6], QStringLiteral("time_event"), 100));
    grid->addColumn(GridColumn::text(n[7], QStringLiteral("detail_1"), 210));
    grid->addColumn(GridColumn::text(n[8], QStringLiteral("detail_2"), 170));
    grid->addColumn(GridColumn::text(n[9], QStringLiteral("public_dep"), 100));
    grid->addColumn(GridColumn::text(n[10], QStringLiteral("risk_clinic"), 151));
}

QComboBox* typeBox(const QString& name, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    const QString prompt = QStringLiteral("----- โปรดเลือกประเภท CLINIC ------");
    box->addItems({ prompt, clinic, nonClinic });
    // Nothing chosen still shows the prompt line.
    box->setPlaceholderText(prompt);
    box->setCurrentIndex(-1);
    return box;
}

QString chosenType(const QComboBox* box)
{
    return box->currentIndex() >= 1 ? box->currentText() : QString();
}

int typeIndex(const QString& type)
{
    // Compared exactly, as stored.
    if (type == clinic)
        return 1;
    if (type == nonClinic)
        return 2;
    return -1;
}

QList<QWidget*> Fields::controls() const
{
    QList<QWidget*> list { text, programme, disease, type, effect, needHn, needDes };
    if (isPublic)
        list << isPublic;
    list << button;
    return list;
}

Fields buildFields(QGroupBox* box, const FieldNames& names, const QString& buttonText,
    const QString& buttonIcon, Query* mainChoice, Query* effect)
{
    Fields f;
    f.text = lineEdit(names.text, box);
    f.programme = lookup(names.programme, mainChoice, QStringLiteral("main_id"),
        QStringLiteral("เลือกโปรแกรมความเสี่ยง"), box);
    f.disease = lineEdit(names.disease, box);
    f.type = typeBox(names.type, box);
    f.effect = lookup(
        names.effect, effect, QStringLiteral("effect_id"), QStringLiteral("เลือกผลกระทบ"), box);
    f.needHn = checkBox(names.needHn, QStringLiteral("ต้องระบุ HN ทุกครั้งที่มีการเลือกหัวข้อนี้"), box);
    f.needDes = checkBox(names.needDes, QStringLiteral("ต้องระบุปลายทางทุกครั้ง"), box);
    if (!names.isPublic.isEmpty())
        f.isPublic = checkBox(names.isPublic,
            QStringLiteral("เป็นความเสี่ยงแบบ Public Topic หน่วยงานอื่นสามารถมองเห็นได้"), box);
    f.button = new QPushButton(buttonText, box);
    f.button->setObjectName(names.button);
    f.button->setIcon(Look::icon(buttonIcon));
    f.button->setMinimumSize(120, 30);

    auto* grid = new QGridLayout(box);
    // Compact: the department's page shows both groups beneath its list at the window's first
    // size.
    grid->setContentsMargins(8, 4, 8, 4);
    grid->setVerticalSpacing(3);
    const QList<std::pair<QString, QWidget*>> labelled {
        { QStringLiteral("หัวข้อ :"), f.text },
        { QStringLiteral("โปรแกรม :"), f.programme },
        { QStringLiteral("เสี่ยงเฉพาะโรค :"), f.disease },
        { QStringLiteral("ประเภท :"), f.type },
        { QStringLiteral("ผลกระทบ :"), f.effect },
    };
    int row = 0;
    for (const auto& [caption, input] : labelled) {
        auto* label = new QLabel(caption, box);
        label->setBuddy(input);
        grid->addWidget(label, row, 0);
        grid->addWidget(input, row++, 1);
    }
    // Across the label column too: the public flag's caption is the group's widest line.
    for (QCheckBox* flag : { f.needHn, f.needDes, f.isPublic }) {
        if (flag)
            grid->addWidget(flag, row++, 0, 1, 2);
    }
    grid->setRowStretch(row++, 1);
    f.buttonRow = new QHBoxLayout;
    f.buttonRow->addStretch(1);
    f.buttonRow->addWidget(f.button);
    grid->addLayout(f.buttonRow, row, 0, 1, 2);
    grid->setColumnStretch(1, 1);

    const QList<QWidget*> order = f.controls();
    for (int i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    return f;
}

} // namespace Topics
