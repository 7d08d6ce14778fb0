#include "GlobalRiskPage.h"

#include "PageParts.h"
#include "core/ListRows.h"
#include "core/TopicAddForm.h"
#include "core/TopicEditGroup.h"
#include "core/TopicForms.h"
#include "core/Topics.h"
#include "data/Query.h"
#include "widgets/DataGrid.h"
#include "widgets/Handlers.h"
#include "widgets/Look.h"

#include <QGroupBox>
#include <QVBoxLayout>

#include <tuple>

using namespace PageParts;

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
    TopicPost = makeQuery("TopicPost", Topics::insertSql(), this);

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

    // Every department is offered a global topic: it is never published on behalf of one.
    std::tie(scGroupBox2, scGroupBox11) = buildTopicForms(QRiskTOPIC,
        {
            .names = { "scGroupBox2", "cxButton1", "scGroupBox11", "cxDBTextEdit3", "cxButton3" },
            .titles = { " [ เพิ่มหัวข้อความเสี่ยง ] ", "[ แก้ไขหัวข้อความเสี่ยง ]" },
            .mainChoice = QRisk_main_choice,
            .effect = QRisk_Effect,
            .checkText = true,
        },
        layout);

    handle(scGroupBox2, &TopicAddForm::addClicked, this, &GlobalRiskPage::cxButton1Click);
    handle(scGroupBox11, &TopicEditGroup::saveClicked, this, &GlobalRiskPage::cxButton3Click);
}

void GlobalRiskPage::pageShown()
{
    // A change left waiting in the edit group is written before the list is read again; when
    // it cannot be, the list stays as it is, with the change in the boxes.
    if (!scGroupBox11->save())
        return;
    QRiskTOPIC->close();
    QRiskTOPIC->execute();
    QRisk_main_choice->close();
    QRisk_main_choice->execute();
    QRisk_Effect->close();
    QRisk_Effect->execute();
}

void GlobalRiskPage::cxButton1Click()
{
    // The list is read again after the add: a change waiting in the edit group goes first.
    if (!scGroupBox11->save())
        return;
    if (!scGroupBox2->add(TopicPost, QStringLiteral("GLOBAL"), QStringLiteral("  (GLOBAL)")))
        return;
    const QVariant newTopic = scGroupBox2->addedId();
    QRisk_main_choice->close();
    QRisk_main_choice->execute();
    QRisk_Effect->close();
    QRisk_Effect->execute();
    QRiskTOPIC->close();
    QRiskTOPIC->execute();
    // The new topic is the focused one.
    ListRows::selectKey(QRiskTOPIC, QStringLiteral("risk_second_choice_id"), newTopic);
    scGroupBox2->resetAfterAdd();
}

void GlobalRiskPage::cxButton3Click() { scGroupBox11->save(); }
