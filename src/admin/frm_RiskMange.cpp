#include "frm_RiskMange.h"

#include "AccessPage.h"
#include "FreqPage.h"
#include "GlobalRiskPage.h"
#include "RiskTopicPage.h"
#include "core/OverviewPage.h"
#include "data/Session.h"
#include "widgets/Dialogs.h"
#include "widgets/Handlers.h"
#include "widgets/Look.h"
#include "widgets/TaskItem.h"

#include <QHBoxLayout>
#include <QShowEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

TfrmRiskMange::TfrmRiskMange(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmRiskMange"));
    setWindowTitle(QStringLiteral("frmRiskMange"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(1082, 656);

    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    JvPageList1 = new QStackedWidget(Panel2);
    JvPageList1->setObjectName(QStringLiteral("JvPageList1"));
    accessPage = new AccessPage(JvPageList1);
    globalRiskPage = new GlobalRiskPage(JvPageList1);
    riskTopicPage = new RiskTopicPage(JvPageList1);
    freqPage = new FreqPage(JvPageList1);
    JvPageList1->addWidget(accessPage);
    JvPageList1->addWidget(globalRiskPage);
    JvPageList1->addWidget(riskTopicPage);
    JvPageList1->addWidget(freqPage);
    JvPageList1->setCurrentWidget(freqPage);
    auto* pages = new QVBoxLayout(Panel2);
    pages->setContentsMargins(0, 0, 0, 0);
    pages->addWidget(JvPageList1);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildTaskPanel());
    layout->addWidget(Panel2, 1);

    handle(W7TaskItem1, &TaskItem::clicked, this, &TfrmRiskMange::W7TaskItem1Click);
    handle(W7TaskItem3, &TaskItem::clicked, this, &TfrmRiskMange::W7TaskItem3Click);
    handle(W7TaskItem2, &TaskItem::clicked, this, &TfrmRiskMange::W7TaskItem2Click);
    handle(btnAdd, &TaskItem::clicked, this, &TfrmRiskMange::btnAddClick);
    handle(btnOverview, &TaskItem::clicked, this, &TfrmRiskMange::btnOverviewClick);
}

QWidget* TfrmRiskMange::buildTaskPanel()
{
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedWidth(217);
    auto* layout = new QVBoxLayout(Panel1);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addStretch(1);

    auto addItem = [&](const char* name, const QIcon& icon, const QString& caption,
                       const QString& description) {
        auto* item = new TaskItem(icon, caption, description, Panel1);
        item->setObjectName(QString::fromLatin1(name));
        item->setFixedHeight(57);
        layout->addWidget(item);
        return item;
    };
    W7TaskItem1 = addItem("W7TaskItem1", QIcon(), QStringLiteral("การจัดการความถี่"),
        QStringLiteral("Frequency Management"));
    W7TaskItem3 = addItem(
        "W7TaskItem3", QIcon(), QStringLiteral("หัวข้อความเสี่ยง"), QStringLiteral("RISK TOPIC"));
    W7TaskItem2 = addItem("W7TaskItem2", QIcon(), QStringLiteral("Risk GLOBAL"),
        QStringLiteral("Risk GLOBAL +TOPIC"));
    btnAdd = addItem("btnAdd", Look::icon(QStringLiteral("task-access")),
        QStringLiteral("Risk Access"), QStringLiteral("Risk Access Mange"));
    btnAdd->setIconSize(QSize(48, 48));
    btnOverview = addItem("btnOverview", Look::icon(QStringLiteral("task-matrix")),
        QStringLiteral("ภาพรวมความเสี่ยง"), QStringLiteral("กราฟ ตาราง และรายงานการประชุม"));
    btnOverview->setIconSize(QSize(48, 48));

    Panel4 = new QWidget(Panel1);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->setFixedHeight(14);
    layout->addWidget(Panel4);
    return Panel1;
}

void TfrmRiskMange::setVisible(bool visible)
{
    // The ribbon button is not the only way here: the window checks the role itself.
    if (visible && !Session::isRiskManager()) {
        if (!m_refused) {
            m_refused = true;
            Dialogs::message(QStringLiteral("หน้าจัดการความเสี่ยงใช้ได้เฉพาะผู้ที่มีสิทธิ RM หรือ IT เท่านั้น"));
            deleteLater();
        }
        return;
    }
    QWidget::setVisible(visible);
}

void TfrmRiskMange::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Once per window: restoring a minimised window is not a new show.
    if (m_shown)
        return;
    m_shown = true;
    guarded([this] { FormShow(); });
}

void TfrmRiskMange::FormShow() { accessPage->load(); }

void TfrmRiskMange::W7TaskItem1Click()
{
    JvPageList1->setCurrentWidget(freqPage);
    freqPage->pageShown();
}

void TfrmRiskMange::W7TaskItem3Click()
{
    riskTopicPage->pageShown();
    JvPageList1->setCurrentWidget(riskTopicPage);
}

void TfrmRiskMange::W7TaskItem2Click()
{
    globalRiskPage->pageShown();
    JvPageList1->setCurrentWidget(globalRiskPage);
}

// The access lists were read when the window was shown.
void TfrmRiskMange::btnAddClick() { JvPageList1->setCurrentWidget(accessPage); }

OverviewPage* TfrmRiskMange::overviewPage()
{
    if (!m_overviewPage) {
        m_overviewPage = new OverviewPage(OverviewPage::Scope::Hospital, JvPageList1);
        JvPageList1->addWidget(m_overviewPage);
    }
    return m_overviewPage;
}

void TfrmRiskMange::btnOverviewClick()
{
    JvPageList1->setCurrentWidget(overviewPage());
    m_overviewPage->pageShown();
}
