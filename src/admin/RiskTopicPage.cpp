#include "RiskTopicPage.h"

#include "PageParts.h"
#include "data/Query.h"
#include "widgets/DataGrid.h"
#include "widgets/Handlers.h"

#include <QHBoxLayout>

using namespace PageParts;

namespace {

// Global topics are stored with public_topic false, so they count as private under "GLOBAL".
// Codes are told apart exactly, as the list of one code's topics selects them: topics stored
// under "rm" or "RM " are not RM's, and are counted (and named) on rows of their own.
const char* const countsSql
    = "select risk_department,risk_department.detail,\n"
      "COUNT(case when public_topic = false then 1  end) as PrivateTopic,\n"
      "  COUNT(case when public_topic = true then 1  end) as PublicTopic\n"
      " \n"
      "from risk_second_choice\n"
      "LEFT JOIN risk_department on risk_department.dep_code = risk_second_choice.risk_department\n"
      "and risk_department.dep_code = binary risk_second_choice.risk_department\n"
      "group by binary risk_second_choice.risk_department";

} // namespace

RiskTopicPage::RiskTopicPage(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("RiskTopicPage"));

    QTopic = makeQuery("QTopic", QString::fromUtf8(countsSql), this);
    QTopicDetail = makeQuery("QTopicDetail",
        topicListSql(
            QStringLiteral("WHERE risk_second_choice.risk_department = :xrisk_department\n"
                           "and risk_second_choice.risk_department = binary :xrisk_department")),
        this);

    cxGrid4 = new DataGrid(this);
    cxGrid4->setObjectName(QStringLiteral("cxGrid4"));
    cxGrid4->setViewName(QStringLiteral("cxGridDBTableView2"));
    cxGrid4->setQuery(QTopic);
    cxGrid4->addColumn(textColumn(QStringLiteral("cxGridDBTableView2risk_department"),
        QStringLiteral("risk_department"), QStringLiteral("Dep"), 64));
    cxGrid4->addColumn(textColumn(
        QStringLiteral("cxGridDBTableView2detail"), QStringLiteral("detail"), QString(), 150));
    cxGrid4->addColumn(textColumn(QStringLiteral("cxGridDBTableView2PrivateTopic"),
        QStringLiteral("PrivateTopic"), QStringLiteral("Pri"), 34));
    cxGrid4->addColumn(textColumn(QStringLiteral("cxGridDBTableView2PublicTopic"),
        QStringLiteral("PublicTopic"), QStringLiteral("Pub"), 32));
    cxGrid4->setFixedWidth(300);

    cxGrid3 = new DataGrid(this);
    cxGrid3->setObjectName(QStringLiteral("cxGrid3"));
    cxGrid3->setViewName(QStringLiteral("cxGridDBTableView3"));
    cxGrid3->setQuery(QTopicDetail);
    addTopicColumns(cxGrid3,
        { QStringLiteral("cxGridDBColumn3"), QStringLiteral("cxGridDBColumn4"),
            QStringLiteral("cxGridDBColumn5"), QStringLiteral("cxGridDBColumn6"),
            QStringLiteral("cxGridDBColumn7"), QStringLiteral("cxGrid1DBTableView1public_topic"),
            QStringLiteral("cxGridDBColumn8"), QStringLiteral("cxGridDBColumn9"),
            QStringLiteral("cxGridDBColumn10"), QStringLiteral("cxGridDBColumn11"),
            QStringLiteral("cxGridDBColumn12") });

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(cxGrid4);
    layout->addWidget(cxGrid3, 1);

    handle(cxGrid4, &DataGrid::cellClicked, this, &RiskTopicPage::cxGridDBTableView2CellClick);
}

void RiskTopicPage::pageShown()
{
    QTopic->close();
    QTopic->execute();
}

void RiskTopicPage::cxGridDBTableView2CellClick()
{
    QTopicDetail->close();
    QTopicDetail->setParam(
        QStringLiteral("xrisk_department"), QTopic->asText(QStringLiteral("risk_department")));
    QTopicDetail->execute();
}
