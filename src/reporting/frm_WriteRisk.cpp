#include "frm_WriteRisk.h"

#include "HistoryPage.h"
#include "InboxPage.h"
#include "MatrixPage.h"
#include "TopicPage.h"
#include "WritePage.h"
#include "core/Globals.h"
#include "core/OverviewPage.h"
#include "data/Query.h"
#include "data/Session.h"
#include "data/frm_DataModule.h"
#include "widgets/Dialogs.h"
#include "widgets/Handlers.h"
#include "widgets/Look.h"
#include "widgets/TaskItem.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QShowEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// A department's rows are chosen by its code exactly, as the login makes it the role: the
// site's collation would take "rm" or "RM " for "RM". The first comparison keeps the index
// usable, the second makes it exact.
const char* const isDepartmentSql = "SELECT count(*) AS n FROM risk_department\n"
                                    "WHERE dep_code = :xdep_code AND dep_code = binary :xdep_code";

// What the inbox page lists, counted.
const char* const inboxCountSql
    = "SELECT count(*) AS n FROM risk_report\n"
      "WHERE des_department = :xdep_code AND des_department = binary :xdep_code "
      "AND des_appove = 'N'";

} // namespace

TfrmWriteRisk::TfrmWriteRisk(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmWriteRisk"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("ระบบความเสี่ยง"));
    resize(1082, 656);
    // Opaque: whatever lies under the window (its frame, the document area) is not painted.
    setAutoFillBackground(true);

    auto makeQuery = [this](const char* name, const char* sql) {
        return windowQuery(name, QString::fromUtf8(sql), this);
    };
    m_lookups.mainChoice = makeQuery("QRisk_main_choice", "select * from risk_main_choice");
    m_lookups.secondChoice = makeQuery("QRisk_second_choice", "select * from risk_second_choice");
    m_lookups.effect = makeQuery("QRisk_Effect", "select * from risk_effect");
    m_lookups.department = makeQuery("QDepartment", "select * from risk_department");
    QIsDepartment = makeQuery("QIsDepartment", isDepartmentSql);
    QInboxCount = makeQuery("QInboxCount", inboxCountSql);
    readShowListsAhead();

    RiskPageList = new QStackedWidget(this);
    RiskPageList->setObjectName(QStringLiteral("RiskPageList"));
    writePage = new WritePage(m_lookups, this);
    RiskPageList->addWidget(writePage);
    RiskPageList->setCurrentWidget(writePage);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildTaskPanel());
    layout->addWidget(RiskPageList, 1);

    // Offered by the show step only to a department that keeps its own topics.
    btnAddRiskTopic->setEnabled(false);

    handle(btnAdd, &TaskItem::clicked, this, &TfrmWriteRisk::btnAddClick);
    handle(btnViewRisk, &TaskItem::clicked, this, &TfrmWriteRisk::btnViewRiskClick);
    handle(btnAddRiskTopic, &TaskItem::clicked, this, &TfrmWriteRisk::btnAddRiskTopicClick);
    handle(W7TaskItem1, &TaskItem::clicked, this, &TfrmWriteRisk::W7TaskItem1Click);
    handle(btnInbox, &TaskItem::clicked, this, &TfrmWriteRisk::btnInboxClick);
    handle(btnOverview, &TaskItem::clicked, this, &TfrmWriteRisk::btnOverviewClick);
}

HistoryPage* TfrmWriteRisk::historyPage()
{
    if (!ViewPage) {
        ViewPage = new HistoryPage(m_lookups, RiskPageList);
        RiskPageList->addWidget(ViewPage);
    }
    return ViewPage;
}

TopicPage* TfrmWriteRisk::topicPage()
{
    if (!AddTopicPage) {
        AddTopicPage = new TopicPage(m_lookups, RiskPageList);
        RiskPageList->addWidget(AddTopicPage);
        linkMatrixToTopics();
        // The department's topics are read when the page is first wanted, and after each change.
        if (m_keepsTopics)
            AddTopicPage->loadTopics();
    }
    return AddTopicPage;
}

MatrixPage* TfrmWriteRisk::matrixPage()
{
    if (!MattrixPage) {
        MattrixPage = new MatrixPage(m_lookups, RiskPageList);
        RiskPageList->addWidget(MattrixPage);
        linkMatrixToTopics();
    }
    return MattrixPage;
}

InboxPage* TfrmWriteRisk::inboxPage()
{
    if (!m_inboxPage) {
        m_inboxPage = new InboxPage(RiskPageList);
        RiskPageList->addWidget(m_inboxPage);
        connect(m_inboxPage, &InboxPage::waitingChanged, this, &TfrmWriteRisk::showInboxCount);
    }
    return m_inboxPage;
}

OverviewPage* TfrmWriteRisk::overviewPage()
{
    if (!m_overviewPage) {
        m_overviewPage = new OverviewPage(OverviewPage::Scope::OwnDepartment, RiskPageList);
        RiskPageList->addWidget(m_overviewPage);
    }
    return m_overviewPage;
}

void TfrmWriteRisk::linkMatrixToTopics()
{
    if (MattrixPage && AddTopicPage)
        handle(MattrixPage, &MatrixPage::sharedCellClick, AddTopicPage,
            &TopicPage::cxGrid1DBTableView1CellClick);
}

QWidget* TfrmWriteRisk::buildTaskPanel()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("TaskPanel"));
    panel->setFixedWidth(249);
    panel->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* info = new QWidget(panel);
    info->setObjectName(QStringLiteral("UserInfoPanel"));
    info->setFixedHeight(202);
    auto* grid = new QGridLayout(info);
    grid->setContentsMargins(10, 8, 8, 8);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(2);

    int row = 0;
    auto addLine = [&](const char* iconName, const QString& caption, const char* valueName) {
        auto* picture = new QLabel(info);
        picture->setPixmap(Look::icon(QLatin1String(iconName)).pixmap(24, 24));
        picture->setFixedSize(24, 24);
        auto* captionLabel = Look::noteLabel(caption, info);
        auto* value = Look::valueLabel(QString::fromLatin1(valueName), Look::Green, info);
        grid->addWidget(picture, row, 0, 2, 1, Qt::AlignTop);
        grid->addWidget(captionLabel, row, 1);
        grid->addWidget(value, row + 1, 1);
        row += 2;
        return value;
    };
    lblCid = addLine("info-cid", QStringLiteral("เลขบัตรประจำตัวประชาชน"), "lblCid");
    lblFullname = addLine("info-name", QStringLiteral("ชื่อ  - นามสกุล"), "lblFullname");
    lblPosition = addLine("info-position", QStringLiteral("ตำแหน่ง"), "lblPosition");
    lblLevelRM = addLine("info-level", QStringLiteral("RM LEVEL"), "lblLevelRM");
    grid->setColumnStretch(1, 1);

    layout->addWidget(Look::rule(3, panel));
    layout->addWidget(info);
    layout->addWidget(Look::rule(2, panel));

    auto addItem = [&](const char* name, const char* iconName, const QString& caption,
                       const QString& description, int gapBefore) {
        if (gapBefore > 0)
            layout->addSpacing(gapBefore);
        auto* item = new TaskItem(Look::icon(QLatin1String(iconName)), caption, description, panel);
        item->setObjectName(QString::fromLatin1(name));
        item->setFixedHeight(57);
        layout->addWidget(item);
        return item;
    };
    btnAdd = addItem("btnAdd", "task-write", QStringLiteral("เขียนความเสี่ยง"),
        QStringLiteral("ระบบการเขียนความเสี่ยงแบบดิจิตอล"), 9);
    btnViewRisk = addItem("btnViewRisk", "task-history", QStringLiteral("ดูประวัติการเขียนใบความเสี่ยง"),
        QStringLiteral("ดูรายการเขียนใบความเสี่ยงย้อนหลัง"), 9);
    btnAddRiskTopic = addItem("btnAddRiskTopic", "task-topics", QStringLiteral("เพิ่มหัวข้ออุบัติการ"),
        QStringLiteral("เพิ่มหัวข้อความเสี่ยงสำหรับผู้รับผิดชอบ"), 9);
    W7TaskItem1 = addItem("W7TaskItem1", "task-matrix", QStringLiteral("Matrix"),
        QStringLiteral("การประเมินผลกระทบ และ โอกาส"), 0);
    // Shown to a department's account only (FormShow decides).
    btnInbox = addItem("btnInbox", "task-inbox", QStringLiteral("รายงานถึงหน่วยงาน"),
        QStringLiteral("รับทราบรายงานที่ส่งถึงหน่วยงาน"), 0);
    btnInbox->setVisible(false);
    btnOverview = addItem("btnOverview", "task-matrix", QStringLiteral("ภาพรวมความเสี่ยง"),
        QStringLiteral("กราฟและตารางของหน่วยงาน"), 0);
    layout->addStretch(1);
    return panel;
}

bool TfrmWriteRisk::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        refreshInboxCount();
    return QWidget::event(event);
}

void TfrmWriteRisk::readShowListsAhead()
{
    // In the order FormShow takes them.
    QList<Query*> reads = { frmDataModule->GetSerial };
    if (hasDepartmentRole()) {
        const QString department = Session::role();
        for (Query* query : { frmDataModule->QCheckAccessAddTopic, QIsDepartment, QInboxCount }) {
            query->close();
            query->setParam(QStringLiteral("xdep_code"), department);
            reads << query;
        }
    }
    reads << m_lookups.mainChoice << m_lookups.effect << m_lookups.secondChoice;
    Query::readAhead(reads);
}

bool TfrmWriteRisk::hasDepartmentRole()
{
    return Session::isLoggedIn() && !Session::role().isEmpty() && Session::role() != u"User";
}

bool TfrmWriteRisk::isDepartmentAccount()
{
    if (!hasDepartmentRole())
        return false;
    QIsDepartment->close();
    QIsDepartment->setParam(QStringLiteral("xdep_code"), Session::role());
    QIsDepartment->execute();
    return QIsDepartment->asInt(QStringLiteral("n")) > 0;
}

void TfrmWriteRisk::readInboxCount()
{
    QInboxCount->close();
    QInboxCount->setParam(QStringLiteral("xdep_code"), Session::role());
    try {
        QInboxCount->execute();
    } catch (const DbError&) {
        showInboxCount(-1);
        throw;
    }
    showInboxCount(QInboxCount->asInt(QStringLiteral("n")));
}

void TfrmWriteRisk::refreshInboxCount()
{
    if (!btnInbox->isVisibleTo(this))
        return;
    // Never a second statement while one is under way: the count is read once it has ended.
    if (Connection::isWaiting()) {
        later(this, [this] { refreshInboxCount(); });
        return;
    }
    // Silent: it runs whenever the window comes to the front, and an error box there would come
    // back at every activation. Never a connect of its own: with the server away, every
    // activation would wait for it.
    if (!QInboxCount->connection()->isConnected() || !trap([this] { readInboxCount(); }))
        showInboxCount(-1);
}

void TfrmWriteRisk::showInboxCount(int count)
{
    btnInbox->setText(count < 0 ? QStringLiteral("รายงานถึงหน่วยงาน")
                                : QStringLiteral("รายงานถึงหน่วยงาน (%1)").arg(count));
}

void TfrmWriteRisk::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Once per window: restoring a minimised document is not a new show.
    if (m_shown)
        return;
    m_shown = true;
    // As a document of the main window it is activated among its siblings without a window
    // activation of its own.
    if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()))
        connect(frame, &QMdiSubWindow::aboutToActivate, this, &TfrmWriteRisk::refreshInboxCount);
    guarded([this] { FormShow(); });
    // A report left unsaved when the program ended is offered back (or told saved) here, even
    // when the lists above could not be read.
    guarded([this] { writePage->offerDraft(); });
}

void TfrmWriteRisk::closeEvent(QCloseEvent* event)
{
    if (writePage->hasUnsavedEntry() && !Dialogs::confirm(QStringLiteral("Confirmation"))) {
        event->ignore();
        return;
    }
    // Closed on purpose: the entry is given up, and its draft with it.
    guarded([this] { writePage->discardDraft(); });
    QWidget::closeEvent(event);
}

void TfrmWriteRisk::FormShow()
{
    const SessionUser& user = Session::user();
    lblCid->setText(user.cid);
    lblFullname->setText(user.fullName);
    lblPosition->setText(user.position);
    lblLevelRM->setText(user.role);
    // The matrix is a department's: staff without risk rights are told why it is closed.
    const bool matrixOpen = MatrixPage::isOpenTo(user.role);
    W7TaskItem1->setEnabled(matrixOpen);
    W7TaskItem1->setToolTip(matrixOpen ? QString() : MatrixPage::closedHint());
    const bool overviewOpen = OverviewPage::isOpenTo(user.role);
    btnOverview->setEnabled(overviewOpen);
    btnOverview->setToolTip(overviewOpen ? QString() : OverviewPage::closedHint());

    // In the order they are read ahead, the long list of topics last: what the short reads
    // change is shown and laid out while the topics are still coming.
    writePage->serialRefresh();

    m_keepsTopics = TopicPage::departmentKeepsTopics();
    btnAddRiskTopic->setEnabled(m_keepsTopics);
    // A topic page asked for before the show has no list yet.
    if (m_keepsTopics && AddTopicPage)
        AddTopicPage->loadTopics();

    // The number waiting stands on the inbox's item; the list is read when the page is shown.
    if (isDepartmentAccount()) {
        btnInbox->setVisible(true);
        readInboxCount();
    }

    m_lookups.mainChoice->close();
    m_lookups.mainChoice->execute();
    m_lookups.effect->close();
    m_lookups.effect->execute();
    // What the reads above changed is laid out while the long list is still coming.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    m_lookups.secondChoice->close();
    m_lookups.secondChoice->execute();
}

void TfrmWriteRisk::btnAddClick()
{
    RiskPageList->setCurrentWidget(writePage);
    writePage->serialRefresh();
}

void TfrmWriteRisk::btnViewRiskClick()
{
    RiskPageList->setCurrentWidget(historyPage());
    ViewPage->pageShown();
}

void TfrmWriteRisk::btnAddRiskTopicClick()
{
    // Nothing is read here but the first time: the topic list is read then and after each change.
    RiskPageList->setCurrentWidget(topicPage());
}

void TfrmWriteRisk::W7TaskItem1Click()
{
    RiskPageList->setCurrentWidget(matrixPage());
    MattrixPage->pageShown();
}

void TfrmWriteRisk::btnInboxClick()
{
    RiskPageList->setCurrentWidget(inboxPage());
    m_inboxPage->repaint();
    m_inboxPage->load();
}

void TfrmWriteRisk::btnOverviewClick()
{
    RiskPageList->setCurrentWidget(overviewPage());
    m_overviewPage->pageShown();
}
