#include "TopicPage.h"

#include "TopicBandsTab.h"
#include "core/Globals.h"
#include "data/Query.h"
#include "data/Session.h"
#include "data/Values.h"
#include "data/frm_DataModule.h"
#include "widgets/DataGrid.h"
#include "widgets/Handlers.h"
#include "widgets/Look.h"
#include "widgets/LookupComboBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const char* const topicSql
    = "SELECT DISTINCT(risk_second_choice.risk_second_choice_id),risk_second_choice.detail,"
      "risk_second_choice.clinic,risk_second_choice.risk_department,risk_second_choice.time_event,"
      "risk_main_choice.detail,risk_effect.detail,\n"
      "main_id,risk_main_choice,risk_effect_id,risk_second_choice_id,need_hn,need_des,"
      "public_topic,public_dep,risk_clinic\n"
      "FROM risk_second_choice\n"
      "LEFT JOIN risk_main_choice on risk_second_choice.risk_main_choice  = "
      "risk_main_choice.main_id\n"
      "LEFT JOIN risk_effect on risk_second_choice.risk_effect_id = risk_effect.effect_id\n"
      "WHERE risk_second_choice.risk_department = :xrisk_department";

const char* const topicPostSql
    = "INSERT INTO risk_second_choice (detail, risk_main_choice, risk_effect_id, clinic, "
      "risk_department, need_hn,need_des,public_topic,public_dep,risk_clinic)\n"
      "VALUES (:xdetail, :xrisk_main_choice, :xrisk_effect_id, :xclinic, :xrisk_department, "
      ":xneed_hn,:xneed_des,:xpublic_topic,:xpublic_dep,:xrisk_clinic);";

const char* const postClinicSql = "UPDATE risk_second_choice set clinic = :xclinic where "
                                  "risk_second_choice_id = :xrisk_second_choice_id";

// Global topics are stored as "GLOBAL"; the comparison with 'Global' ignores case.
const char* const overviewSql
    = "SELECT DISTINCT(risk_second_choice.risk_second_choice_id),risk_second_choice.detail,"
      "risk_second_choice.clinic,risk_second_choice.risk_department,risk_second_choice.time_event,"
      "risk_main_choice.detail,risk_effect.detail,\n"
      "main_id,risk_main_choice,risk_effect_id,risk_second_choice_id,need_hn,need_des,"
      "public_topic,public_dep,risk_clinic,\n"
      "(\n"
      "CASE\n"
      "WHEN risk_department = 'GLOBAL' THEN 'Global'\n"
      "WHEN risk_second_choice.risk_department = :xrisk_department && "
      "risk_second_choice.public_topic = false THEN 'Private'\n"
      "WHEN risk_second_choice.risk_department <> :xrisk_department && "
      "risk_second_choice.public_topic = true THEN 'Public'\n"
      "ELSE 'Unknow'\n"
      "END) AS total,risk_department.detail\n"
      "FROM risk_second_choice\n"
      "LEFT JOIN risk_main_choice on risk_second_choice.risk_main_choice  = "
      "risk_main_choice.main_id\n"
      "LEFT JOIN risk_effect on risk_second_choice.risk_effect_id = risk_effect.effect_id\n"
      "LEFT JOIN risk_department on risk_second_choice.risk_department = "
      "risk_department.dep_code\n"
      "WHERE (risk_second_choice.risk_department <> :xrisk_department and "
      "risk_second_choice.public_topic = true) or (risk_second_choice.risk_department = "
      "'Global')";

GridColumn column(const char* name, const char* field, int width,
    GridColumn::Kind kind = GridColumn::Text, const QString& caption = QString())
{
    GridColumn c = GridColumn::text(QLatin1String(name), QLatin1String(field), width, caption);
    c.kind = kind;
    return c;
}

GridColumn rowNumber(const char* name)
{
    return column(name, "", 40, GridColumn::RowNumber, QStringLiteral("[ID]"));
}

QComboBox* typeBox(const char* name, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    const QString prompt = QStringLiteral("----- โปรดเลือกประเภท CLINIC ------");
    box->addItems({ prompt, QStringLiteral("CLINIC"), QStringLiteral("NON CLINIC") });
    // Nothing chosen still shows the prompt line.
    box->setPlaceholderText(prompt);
    box->setCurrentIndex(-1);
    return box;
}

QCheckBox* checkBox(const char* name, const QString& caption, QWidget* parent)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

LookupComboBox* lookup(const char* name, Query* source, const char* key, QWidget* parent)
{
    auto* box = new LookupComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setListSource(source, QString::fromLatin1(key), QStringLiteral("detail"));
    return box;
}

} // namespace

TopicPage::TopicPage(const RiskLookups& lookups, QWidget* parent)
    : QWidget(parent)
    , m_lookups(lookups)
{
    setObjectName(QStringLiteral("AddTopicPage"));

    auto makeQuery = [this](const char* name, const char* sql) {
        return windowQuery(name, QString::fromUtf8(sql), this);
    };
    QRiskTOPIC = makeQuery("QRiskTOPIC", topicSql);
    QRiskTOPIC->setUpdateTable(
        QStringLiteral("risk_second_choice"), QStringLiteral("risk_second_choice_id"));
    TopicPost = makeQuery("TopicPost", topicPostSql);
    QPostClinic = makeQuery("QPostClinic", postClinicSql);
    QRiskGlobal = makeQuery("QRiskGlobal", overviewSql);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 0, 6, 4);
    layout->setSpacing(0);
    auto* Panel42 = new QWidget(this);
    Panel42->setObjectName(QStringLiteral("Panel42"));
    Panel42->setFixedHeight(9);
    layout->addWidget(Panel42);

    scPageControl1 = new QTabWidget(this);
    scPageControl1->setObjectName(QStringLiteral("scPageControl1"));
    scPageControl1->setDocumentMode(true);
    scTabSheet1 = buildTopicTab();
    scTabSheet2 = buildOverviewTab();
    scTabSheet3 = new TopicBandsTab(m_lookups, scPageControl1);
    if (scTabSheet3->objectName().isEmpty())
        scTabSheet3->setObjectName(QStringLiteral("scTabSheet3"));
    scPageControl1->addTab(scTabSheet1, QStringLiteral(":: [ เพิ่มหัวข้อความเสี่ยง ] ::"));
    scPageControl1->addTab(scTabSheet2, QStringLiteral(":: [ หัวข้อความเสี่ยงภาพรวม ] ::"));
    scPageControl1->addTab(scTabSheet3, QStringLiteral(":: [ Maxttrix ] ::"));
    scPageControl1->setCurrentWidget(scTabSheet1);
    layout->addWidget(scPageControl1, 1);

    bindEditGroup();
    showCurrentTopic();

    handle(scPageControl1, &QTabWidget::currentChanged, this, &TopicPage::scPageControl1Change);
    handle(btnAddTopic, &QPushButton::clicked, this, &TopicPage::btnAddTopicClick);
    handle(cbNeedDes, &QCheckBox::clicked, this, &TopicPage::cbNeedDesClick);
    handle(cbPublicTopic, &QCheckBox::clicked, this, &TopicPage::cbPublicTopicClick);
    handle(cxButton2, &QPushButton::clicked, this, &TopicPage::cxButton2Click);
    // The overview and the band list of the third tab keep the edit group's type in step too.
    for (DataGrid* grid : { cxGrid1, cxGrid3 })
        handle(grid, &DataGrid::cellClicked, this, &TopicPage::cxGrid1DBTableView1CellClick);
    handle(scTabSheet3, &TopicBandsTab::sharedCellClick, this,
        &TopicPage::cxGrid1DBTableView1CellClick);
}

QWidget* TopicPage::buildTopicTab()
{
    auto* tab = new QWidget(scPageControl1);
    tab->setObjectName(QStringLiteral("scTabSheet1"));
    auto* layout = new QVBoxLayout(tab);
    layout->setContentsMargins(0, 6, 0, 0);
    layout->setSpacing(4);

    auto* top = Look::group(QStringLiteral("   [ หัวข้อความเสี่ยง ]   "), tab);
    top->setObjectName(QStringLiteral("scGroupBox9"));
    // The list takes what the two groups below leave, so the page fits the window's size.
    top->setMinimumHeight(200);
    auto* topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(4, 4, 4, 4);
    cxGrid1 = new DataGrid(top);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setViewName(QStringLiteral("cxGrid1DBTableView1"));
    cxGrid1->addColumn(rowNumber("cxGrid1DBTableView1Column1"));
    cxGrid1->addColumn(column("cxGrid1DBTableView1detail", "detail", 279));
    cxGrid1->addColumn(column("cxGrid1DBTableView1clinic", "clinic", 90));
    cxGrid1->addColumn(column(
        "cxGrid1DBTableView1Column2", "need_hn", 33, GridColumn::Check, QStringLiteral("HN")));
    cxGrid1->addColumn(column(
        "cxGrid1DBTableView1Column3", "need_des", 37, GridColumn::Check, QStringLiteral("DES")));
    cxGrid1->addColumn(
        column("cxGrid1DBTableView1public_topic", "public_topic", 85, GridColumn::Check));
    cxGrid1->addColumn(column("cxGrid1DBTableView1time_event", "time_event", 100));
    cxGrid1->addColumn(column("cxGrid1DBTableView1detail_1", "detail_1", 210));
    cxGrid1->addColumn(column("cxGrid1DBTableView1detail_2", "detail_2", 108));
    cxGrid1->addColumn(column("cxGrid1DBTableView1public_dep", "public_dep", 100));
    cxGrid1->addColumn(column("cxGrid1DBTableView1Column4", "risk_clinic", 151));
    cxGrid1->setQuery(QRiskTOPIC);
    topLayout->addWidget(cxGrid1);
    layout->addWidget(top, 1);

    auto* lower = new QHBoxLayout;
    lower->setSpacing(6);
    lower->addWidget(buildAddGroup(tab), 1);
    lower->addWidget(buildEditGroup(tab), 1);
    layout->addLayout(lower);
    return tab;
}

QWidget* TopicPage::buildAddGroup(QWidget* parent)
{
    auto* box = Look::group(QStringLiteral("   [ เพิ่มหัวข้อความเสี่ยง ]   "), parent);
    box->setObjectName(QStringLiteral("scGroupBox10"));
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(8, 4, 8, 4);
    v->setSpacing(3);

    edtTopic = new QLineEdit(box);
    edtTopic->setObjectName(QStringLiteral("edtTopic"));
    edtTopic->setPlaceholderText(QStringLiteral("หัวข้อความเสี่ยงในหน่วยงาน"));
    clcRisk_main_choice = lookup("clcRisk_main_choice", m_lookups.mainChoice, "main_id", box);
    clcRisk_main_choice->setPlaceholderText(QStringLiteral("เลือกโปรแกรมความเสี่ยง"));
    edtRisk_Clinic = new QLineEdit(box);
    edtRisk_Clinic->setObjectName(QStringLiteral("edtRisk_Clinic"));
    edtRisk_Clinic->setPlaceholderText(QStringLiteral("ระบุโรค"));
    cbClinic = typeBox("cbClinic", box);
    clcEffect = lookup("clcEffect", m_lookups.effect, "effect_id", box);
    clcEffect->setPlaceholderText(QStringLiteral("เลือกผลกระทบ"));
    cbNeedHN = checkBox("cbNeedHN", QStringLiteral("ต้องระบุ HN ทุกครั้งที่มีการเลือกหัวข้อนี้"), box);
    cbNeedDes = checkBox("cbNeedDes", QStringLiteral("ต้องระบุปลายทางทุกครั้ง"), box);
    cbPublicTopic = checkBox("cbPublicTopic",
        QStringLiteral("เป็นความเสี่ยงแบบ Public Topic หน่วยงานอื่นสามารถมองเห็นได้"), box);
    btnAddTopic = new QPushButton(QStringLiteral("เพิ่มหัวข้อ"), box);
    btnAddTopic->setObjectName(QStringLiteral("btnAddTopic"));
    btnAddTopic->setIcon(Look::icon(QStringLiteral("topic-add")));
    btnAddTopic->setMinimumHeight(30);
    cbNotChange = checkBox("cbNotChange", QStringLiteral("ไม่เปลี่ยนค่า"), box);

    for (QWidget* w : std::initializer_list<QWidget*> { edtTopic, clcRisk_main_choice,
             edtRisk_Clinic, cbClinic, clcEffect, cbNeedHN, cbNeedDes, cbPublicTopic })
        v->addWidget(w);
    v->addStretch(1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(cbNotChange);
    bottom->addStretch(1);
    bottom->addWidget(btnAddTopic);
    v->addLayout(bottom);
    return box;
}

QWidget* TopicPage::buildEditGroup(QWidget* parent)
{
    auto* box = Look::group(QStringLiteral("   [ แก้ไขหัวข้อความเสี่ยง ]   "), parent);
    box->setObjectName(QStringLiteral("scGroupBox11"));
    scGroupBox11 = box;
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(8, 4, 8, 4);
    v->setSpacing(3);

    edtDBTopic = new QLineEdit(box);
    edtDBTopic->setObjectName(QStringLiteral("edtDBTopic"));
    cDBlcRisk_main_choice = lookup("cDBlcRisk_main_choice", m_lookups.mainChoice, "main_id", box);
    cxDBTextEdit1 = new QLineEdit(box);
    cxDBTextEdit1->setObjectName(QStringLiteral("cxDBTextEdit1"));
    cbDBClinic = typeBox("cbDBClinic", box);
    cDBlcEffect = lookup("cDBlcEffect", m_lookups.effect, "effect_id", box);
    cxDBCheckBox1 = checkBox("cxDBCheckBox1", QStringLiteral("ต้องระบุ HN ทุกครั้งที่มีการเลือกหัวข้อนี้"), box);
    cxDBCheckBox2 = checkBox("cxDBCheckBox2", QStringLiteral("ต้องระบุปลายทางทุกครั้ง"), box);
    cxDBCheckBox3 = checkBox("cxDBCheckBox3",
        QStringLiteral("เป็นความเสี่ยงแบบ Public Topic หน่วยงานอื่นสามารถมองเห็นได้"), box);
    cxButton2 = new QPushButton(QStringLiteral("แก้ไขหัวข้อ"), box);
    cxButton2->setObjectName(QStringLiteral("cxButton2"));
    cxButton2->setIcon(Look::icon(QStringLiteral("topic-edit")));
    cxButton2->setMinimumHeight(30);

    for (QWidget* w : std::initializer_list<QWidget*> { edtDBTopic, cDBlcRisk_main_choice,
             cxDBTextEdit1, cbDBClinic, cDBlcEffect, cxDBCheckBox1, cxDBCheckBox2, cxDBCheckBox3 })
        v->addWidget(w);
    v->addStretch(1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(cxButton2);
    v->addLayout(bottom);
    return box;
}

QWidget* TopicPage::buildOverviewTab()
{
    auto* tab = new QWidget(scPageControl1);
    tab->setObjectName(QStringLiteral("scTabSheet2"));
    auto* layout = new QVBoxLayout(tab);
    layout->setContentsMargins(0, 6, 0, 0);
    auto* box = Look::group(QStringLiteral("   [ หัวข้อความเสี่ยง ]   "), tab);
    box->setObjectName(QStringLiteral("scGroupBox14"));
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(4, 4, 4, 4);

    cxGrid3 = new DataGrid(box);
    cxGrid3->setObjectName(QStringLiteral("cxGrid3"));
    cxGrid3->setViewName(QStringLiteral("cxGridDBTableView1"));
    cxGrid3->setSearchBoxVisible(true);
    cxGrid3->addColumn(rowNumber("cxGridDBColumn1"));
    GridColumn scope = column("cxGridDBTableView1Column2", "total", 80, GridColumn::PictureText);
    scope.pictures.insert(QStringLiteral("Global"),
        { Look::icon(QStringLiteral("kind-global")), QStringLiteral("Global") });
    scope.pictures.insert(QStringLiteral("Public"),
        { Look::icon(QStringLiteral("kind-public")), QStringLiteral("Public") });
    cxGrid3->addColumn(scope);
    cxGrid3->addColumn(column("cxGridDBTableView1Column1", "detail_3", 189));
    cxGrid3->addColumn(column("cxGridDBColumn10", "public_dep", 70));
    cxGrid3->addColumn(column("cxGridDBColumn2", "detail", 279));
    cxGrid3->addColumn(column("cxGridDBColumn3", "clinic", 90));
    cxGrid3->addColumn(
        column("cxGridDBColumn4", "need_hn", 33, GridColumn::Check, QStringLiteral("HN")));
    cxGrid3->addColumn(column("cxGridDBColumn7", "time_event", 100));
    cxGrid3->addColumn(column("cxGridDBColumn8", "detail_1", 210));
    cxGrid3->addColumn(column("cxGridDBColumn9", "detail_2", 108));
    cxGrid3->addColumn(column("cxGridDBColumn11", "risk_clinic", 151));
    cxGrid3->setQuery(QRiskGlobal);
    boxLayout->addWidget(cxGrid3);
    layout->addWidget(box);
    return tab;
}

bool TopicPage::checkAccessAddTopic()
{
    const QString department = Session::role();
    // Staff without risk rights keep no topics (and must not own those of a department
    // that happens to be called "User").
    if (department == u"User")
        return false;
    Query* access = frmDataModule->QCheckAccessAddTopic;
    access->close();
    access->setParam(QStringLiteral("xdep_code"), department);
    access->execute();
    // No row for the department counts as no.
    if (access->isEmpty() || !access->asBool(QStringLiteral("status_add_topic")))
        return false;
    loadTopics();
    return true;
}

void TopicPage::scPageControl1Change()
{
    QWidget* tab = scPageControl1->currentWidget();
    if (tab == scTabSheet2) {
        QRiskGlobal->close();
        QRiskGlobal->setParam(QStringLiteral("xrisk_department"), Session::role());
        QRiskGlobal->execute();
    } else if (tab == scTabSheet3) {
        scTabSheet3->load();
    }
}

void TopicPage::cxGrid1DBTableView1CellClick()
{
    // The other grids that share this click may be used while the topic list was never read.
    if (QRiskTOPIC->currentRow() < 0)
        return;
    showTopicType();
}
