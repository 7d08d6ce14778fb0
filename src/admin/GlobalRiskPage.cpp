#include "GlobalRiskPage.h"

#include "PageParts.h"
#include "TopicAddForm.h"
#include "TopicEditGroup.h"
#include "data/Query.h"
#include "data/Values.h"
#include "widgets/DataGrid.h"
#include "widgets/Dialogs.h"
#include "widgets/Handlers.h"
#include "widgets/Look.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

using namespace PageParts;

namespace {

const char* const topicPostSql
    = "INSERT INTO risk_second_choice (detail, risk_main_choice, risk_effect_id, clinic, "
      "risk_department, need_hn,need_des,public_topic,public_dep,risk_clinic)\n"
      "VALUES (:xdetail, :xrisk_main_choice, :xrisk_effect_id, :xclinic, :xrisk_department, "
      ":xneed_hn,:xneed_des,:xpublic_topic,:xpublic_dep,:xrisk_clinic);";

} // namespace

GlobalRiskPage::GlobalRiskPage(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("GlobalRiskPage"));
    setWindowTitle(QStringLiteral("Global Risk"));

    QRiskTOPIC = makeQuery("QRiskTOPIC",
        topicListSql(QStringLiteral("WHERE risk_second_choice.risk_department = 'GLOBAL'")), this);
    QRisk_main_choice
        = makeQuery("QRisk_main_choice", QStringLiteral("select * from risk_main_choice"), this);
    QRisk_Effect = makeQuery("QRisk_Effect", QStringLiteral("select * from risk_effect"), this);
    TopicPost = makeQuery("TopicPost", QString::fromUtf8(topicPostSql), this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);

    scGroupBox9 = Look::group(QStringLiteral(" [ หัวข้อความเสี่ยง ] "), this);
    scGroupBox9->setObjectName(QStringLiteral("scGroupBox9"));
    auto* top = new QVBoxLayout(scGroupBox9);
    top->setContentsMargins(6, 4, 6, 6);
    cxGrid2 = new DataGrid(scGroupBox9);
    cxGrid2->setObjectName(QStringLiteral("cxGrid2"));
    cxGrid2->setViewName(QStringLiteral("cxGridDBTableView1"));
    cxGrid2->setQuery(QRiskTOPIC);
    addTopicColumns(cxGrid2,
        { QStringLiteral("cxGridDBColumn1"), QStringLiteral("cxGridDBColumn2"),
            QStringLiteral("cxGrid1DBTableView1clinic"),
            QStringLiteral("cxGrid1DBTableView1Column2"),
            QStringLiteral("cxGrid1DBTableView1Column3"), QString(),
            QStringLiteral("cxGrid1DBTableView1time_event"),
            QStringLiteral("cxGrid1DBTableView1detail_1"),
            QStringLiteral("cxGrid1DBTableView1detail_2"),
            QStringLiteral("cxGrid1DBTableView1public_dep"),
            QStringLiteral("cxGrid1DBTableView1Column4") });
    top->addWidget(cxGrid2);
    layout->addWidget(scGroupBox9, 1);

    scGroupBox2 = new TopicAddForm(QStringLiteral("cxButton1"), this);
    scGroupBox2->setObjectName(QStringLiteral("scGroupBox2"));
    scGroupBox2->setLists(QRisk_main_choice, QRisk_Effect);
    scGroupBox11
        = new TopicEditGroup(QStringLiteral("cxDBTextEdit3"), QStringLiteral("cxButton3"), this);
    scGroupBox11->setObjectName(QStringLiteral("scGroupBox11"));
    scGroupBox11->setLists(QRisk_main_choice, QRisk_Effect);
    scGroupBox11->setTopics(QRiskTOPIC);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(scGroupBox2, 1);
    bottom->addWidget(scGroupBox11, 1);
    layout->addLayout(bottom);

    handle(scGroupBox2, &TopicAddForm::addClicked, this, &GlobalRiskPage::cxButton1Click);
    handle(scGroupBox11, &TopicEditGroup::saveClicked, this, &GlobalRiskPage::cxButton3Click);
}

void GlobalRiskPage::pageShown()
{
    QRiskTOPIC->close();
    QRiskTOPIC->execute();
    QRisk_main_choice->close();
    QRisk_main_choice->execute();
    QRisk_Effect->close();
    QRisk_Effect->execute();
}

void GlobalRiskPage::cxButton1Click()
{
    if (!scGroupBox2->check())
        return;
    const TopicInput in = scGroupBox2->input();

    TopicPost->close();
    TopicPost->setParam(QStringLiteral("xdetail"), in.detail + QStringLiteral("  (GLOBAL)"));
    TopicPost->setParam(QStringLiteral("xrisk_main_choice"), in.mainChoice);
    TopicPost->setParam(QStringLiteral("xrisk_effect_id"), in.effectId);
    TopicPost->setParam(QStringLiteral("xclinic"), in.clinic);
    TopicPost->setParam(QStringLiteral("xrisk_department"), QStringLiteral("GLOBAL"));
    TopicPost->setParam(QStringLiteral("xneed_hn"), in.needHn);
    TopicPost->setParam(QStringLiteral("xneed_des"), in.needDes);
    // Every department sees a global topic: it is never "public" on behalf of one department.
    TopicPost->setParam(QStringLiteral("xpublic_topic"), false);
    TopicPost->setParam(QStringLiteral("xpublic_dep"), QString());
    TopicPost->setParam(QStringLiteral("xrisk_clinic"), in.riskClinic);
    try {
        TopicPost->execute();
    } catch (const DbError& e) {
        // Nothing was stored: the form keeps what the user typed.
        Dialogs::error(QStringLiteral("บันทึกข้อมูลไม่สำเร็จ\n") + e.message());
        return;
    }
    const QVariant newKey = TopicPost->lastInsertId();

    QRisk_main_choice->close();
    QRisk_main_choice->execute();
    QRisk_Effect->close();
    QRisk_Effect->execute();
    QRiskTOPIC->close();
    QRiskTOPIC->execute();
    // The new topic is the focused one.
    for (int row = 0; row < QRiskTOPIC->recordCount(); ++row) {
        if (Values::sameKey(
                QRiskTOPIC->value(row, QStringLiteral("risk_second_choice_id")), newKey))
            QRiskTOPIC->setCurrentRow(row);
    }
    scGroupBox2->resetAfterAdd();
}

void GlobalRiskPage::cxButton3Click()
{
    if (scGroupBox11->save())
        refreshKeepingRow(QRiskTOPIC, QStringLiteral("risk_second_choice_id"));
}
