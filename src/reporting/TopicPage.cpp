#include "TopicPage.h"

#include "TopicBandsTab.h"
#include "core/Globals.h"
#include "core/ListRows.h"
#include "core/TopicAddForm.h"
#include "core/TopicEditGroup.h"
#include "core/TopicForms.h"
#include "core/Topics.h"
#include "data/Query.h"
#include "data/Session.h"
#include "data/frm_DataModule.h"
#include "widgets/DataGrid.h"
#include "widgets/Handlers.h"
#include "widgets/Look.h"

#include <QGroupBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <tuple>

namespace {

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
    return GridColumn::rowNumber(QLatin1String(name), QStringLiteral("[ID]"), 40);
}

} // namespace

TopicPage::TopicPage(const RiskLookups& lookups, QWidget* parent)
    : QWidget(parent)
    , m_lookups(lookups)
{
    setObjectName(QStringLiteral("AddTopicPage"));

    // The department's own topics, its code compared exactly: the site's collation would take
    // "er" or "ER " for "ER".
    QRiskTOPIC = windowQuery("QRiskTOPIC",
        Topics::listSql(
            QStringLiteral("WHERE risk_second_choice.risk_department = :xrisk_department\n"
                           "and risk_second_choice.risk_department = binary :xrisk_department")),
        this);
    TopicPost = windowQuery("TopicPost", Topics::insertSql(), this);
    QRiskGlobal = windowQuery("QRiskGlobal", QString::fromUtf8(overviewSql), this);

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
    m_shownTab = scTabSheet1;
    layout->addWidget(scPageControl1, 1);

    handle(scPageControl1, &QTabWidget::currentChanged, this, &TopicPage::scPageControl1Change);
    handle(scGroupBox10, &TopicAddForm::addClicked, this, &TopicPage::btnAddTopicClick);
    handle(scGroupBox11, &TopicEditGroup::saveClicked, this, &TopicPage::cxButton2Click);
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
    Topics::addListColumns(cxGrid1,
        { QStringLiteral("cxGrid1DBTableView1Column1"), QStringLiteral("cxGrid1DBTableView1detail"),
            QStringLiteral("cxGrid1DBTableView1clinic"),
            QStringLiteral("cxGrid1DBTableView1Column2"),
            QStringLiteral("cxGrid1DBTableView1Column3"),
            QStringLiteral("cxGrid1DBTableView1public_topic"),
            QStringLiteral("cxGrid1DBTableView1time_event"),
            QStringLiteral("cxGrid1DBTableView1detail_1"),
            QStringLiteral("cxGrid1DBTableView1detail_2"),
            QStringLiteral("cxGrid1DBTableView1public_dep"),
            QStringLiteral("cxGrid1DBTableView1Column4") });
    cxGrid1->setQuery(QRiskTOPIC);
    topLayout->addWidget(cxGrid1);
    layout->addWidget(top, 1);

    std::tie(scGroupBox10, scGroupBox11) = buildTopicForms(QRiskTOPIC,
        {
            .names
            = { "scGroupBox10", "btnAddTopic", "scGroupBox11", "cxDBTextEdit1", "cxButton2" },
            .titles = { "   [ เพิ่มหัวข้อความเสี่ยง ]   ", "   [ แก้ไขหัวข้อความเสี่ยง ]   " },
            .mainChoice = m_lookups.mainChoice,
            .effect = m_lookups.effect,
            .publicTopics = true,
            .keepInputsBox = true,
        },
        layout);
    return tab;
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

bool TopicPage::departmentKeepsTopics()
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
    return !access->isEmpty() && access->asBool(QStringLiteral("status_add_topic"));
}

void TopicPage::scPageControl1Change()
{
    QWidget* tab = scPageControl1->currentWidget();
    QWidget* left = m_shownTab;
    m_shownTab = tab;
    // The other tabs show the department's topics as stored: a change waiting in the edit group
    // is written first. When it cannot be, the topics stay in front with the change in the boxes.
    if (left == scTabSheet1 && tab != scTabSheet1 && scGroupBox11->hasPendingEdit()) {
        bool saved = false;
        guarded([&] { saved = scGroupBox11->save(); });
        if (!saved) {
            scPageControl1->setCurrentWidget(scTabSheet1);
            return;
        }
    }
    if (tab == scTabSheet2) {
        QRiskGlobal->close();
        QRiskGlobal->setParam(QStringLiteral("xrisk_department"), Session::role());
        QRiskGlobal->execute();
    } else if (tab == scTabSheet3) {
        scTabSheet3->load();
    }
}

void TopicPage::btnAddTopicClick()
{
    // The list is read again after the add: a change waiting in the edit group goes first.
    if (!scGroupBox11->save())
        return;
    if (!scGroupBox10->add(TopicPost, Session::role()))
        return;
    const QVariant newTopic = scGroupBox10->addedId();
    // The entry page offers the new topic at once.
    m_lookups.mainChoice->close();
    m_lookups.mainChoice->execute();
    m_lookups.secondChoice->close();
    m_lookups.secondChoice->execute();
    loadTopics(newTopic);
    scGroupBox10->resetAfterAdd();
}

void TopicPage::loadTopics(const QVariant& currentTopic)
{
    QRiskTOPIC->close();
    QRiskTOPIC->setParam(QStringLiteral("xrisk_department"), Session::role());
    QRiskTOPIC->execute();
    ListRows::selectKey(QRiskTOPIC, QStringLiteral("risk_second_choice_id"), currentTopic);
}

void TopicPage::cxButton2Click() { scGroupBox11->save(); }

void TopicPage::cxGrid1DBTableView1CellClick() { scGroupBox11->showTopicType(); }
