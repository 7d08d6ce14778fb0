#include "frm_Main.h"

#include "admin/frm_RiskMange.h"
#include "app/frm_About.h"
#include "app/frm_Login.h"
#include "core/Globals.h"
#include "data/Session.h"
#include "reporting/frm_WriteRisk.h"
#include "widgets/Dialogs.h"
#include "widgets/Handlers.h"
#include "widgets/Look.h"
#include "widgets/Ribbon.h"
#include "widgets/RibbonStatusBar.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFont>
#include <QIcon>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QShowEvent>
#include <QTimer>
#include <QToolButton>

void TfrmMainfrom::prepareApplication() { Look::applyToApplication(); }

TfrmMainfrom::TfrmMainfrom(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMainfrom"));
    setWindowTitle(QStringLiteral("| [ TavrikDesk ] |  [ Dev by Kesi] | [ beta 21-12-2563 ]"));
    setAttribute(Qt::WA_DeleteOnClose);

    dxRibbon1 = new Ribbon(this);
    dxRibbon1->setObjectName(QStringLiteral("dxRibbon1"));

    const int tab1
        = dxRibbon1->addTab(QStringLiteral("dxRibbon1Tab1"), QStringLiteral("   เขียนคำร้อง   "));
    dxRibbon1->addTab(QStringLiteral("dxRibbon1Tab2"), QStringLiteral("   ส่วนบุคคล   "));
    const int tab3
        = dxRibbon1->addTab(QStringLiteral("dxRibbon1Tab3"), QStringLiteral("  ระบบงาน   "));
    dxRibbon1Tab1 = dxRibbon1->findChild<QWidget*>(QStringLiteral("dxRibbon1Tab1"));
    dxRibbon1Tab2 = dxRibbon1->findChild<QWidget*>(QStringLiteral("dxRibbon1Tab2"));
    dxRibbon1Tab3 = dxRibbon1->findChild<QWidget*>(QStringLiteral("dxRibbon1Tab3"));

    dxBarManager1Bar2
        = dxRibbon1->addGroup(tab1, QStringLiteral("dxBarManager1Bar2"), QStringLiteral("HRD"));
    dxBarLargeButton2
        = dxRibbon1->addLargeButton(dxBarManager1Bar2, QStringLiteral("dxBarLargeButton2"),
            QStringLiteral("เขียน ประชุมอบรม"), Look::icon(QStringLiteral("ribbon-training")));
    dxBarManager1Bar1
        = dxRibbon1->addGroup(tab1, QStringLiteral("dxBarManager1Bar1"), QStringLiteral("RISK"));
    dxBarLargeButton3
        = dxRibbon1->addLargeButton(dxBarManager1Bar1, QStringLiteral("dxBarLargeButton3"),
            QStringLiteral("เขียน ความเสี่ยง"), Look::icon(QStringLiteral("ribbon-write-risk")));
    dxBarManager1Bar3 = dxRibbon1->addGroup(
        tab3, QStringLiteral("dxBarManager1Bar3"), QStringLiteral("RISK MANGE"));
    dxBarLargeButton4
        = dxRibbon1->addLargeButton(dxBarManager1Bar3, QStringLiteral("dxBarLargeButton4"),
            QStringLiteral("จัดการ ความเสี่ยง"), Look::icon(QStringLiteral("ribbon-manage-risk")));
    dxBarManager1Bar4
        = dxRibbon1->addGroup(tab3, QStringLiteral("dxBarManager1Bar4"), QStringLiteral("SYSTEM"));
    dxBarLargeButton5
        = dxRibbon1->addLargeButton(dxBarManager1Bar4, QStringLiteral("dxBarLargeButton5"),
            QStringLiteral("เกี่ยวกับ"), Look::icon(QStringLiteral("app")));

    // Training records are not part of this program: the button only marks the place.
    dxBarLargeButton2->setEnabled(false);
    dxBarLargeButton3->setEnabled(true);
    // Enabled by the login for the roles that administer risks.
    dxBarLargeButton4->setEnabled(false);
    dxRibbon1->setCurrentTab(tab1);
    setMenuWidget(dxRibbon1);

    mdiArea = new QMdiArea(this);
    mdiArea->setObjectName(QStringLiteral("mdiArea"));
    mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(mdiArea);

    dxRibbonStatusBar1 = new RibbonStatusBar(5, this);
    dxRibbonStatusBar1->setObjectName(QStringLiteral("dxRibbonStatusBar1"));
    for (int panel = 1; panel <= 3; ++panel)
        dxRibbonStatusBar1->setPanelWidth(panel, 110, 110);
    dxRibbonStatusBar1->setPanelWidth(4, 0, 0);
    setStatusBar(dxRibbonStatusBar1);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    Timer1->setSingleShot(true);

    loginRunner = [] {
        frmLogin = new TfrmLogin();
        return frmLogin->exec();
    };

    // The status bar shows who is logged in; the administration button follows the role.
    connect(&Session::instance(), &Session::changed, this, &TfrmMainfrom::showSession);
    showSession();

    handle(Timer1, &QTimer::timeout, this, &TfrmMainfrom::Timer1Timer);
    handle(dxBarLargeButton3, &QToolButton::clicked, this, &TfrmMainfrom::dxBarLargeButton3Click);
    handle(dxBarLargeButton4, &QToolButton::clicked, this, &TfrmMainfrom::dxBarLargeButton4Click);
    handle(dxBarLargeButton5, &QToolButton::clicked, this, &TfrmMainfrom::dxBarLargeButton5Click);

    resize(1053, 681);
}

void TfrmMainfrom::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // The gate counts its second from the moment the frame is on screen, once per run.
    if (!m_gateArmed) {
        m_gateArmed = true;
        Timer1->start();
    }
}

void TfrmMainfrom::showSession()
{
    const SessionUser& user = Session::user();
    const bool in = Session::isLoggedIn();
    setPanelText(1, user.cid);
    setPanelText(2, user.fullName);
    setPanelText(3, user.position);
    setPanelText(4, in ? QStringLiteral("RISK [ ") + user.role + QStringLiteral(" ]") : QString());
    dxBarLargeButton4->setEnabled(Session::isRiskManager());
}

void TfrmMainfrom::closeEvent(QCloseEvent* event)
{
    mdiArea->closeAllSubWindows();
    if (!mdiArea->subWindowList().isEmpty()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

QString TfrmMainfrom::panelText(int panel) const { return dxRibbonStatusBar1->panelText(panel); }

void TfrmMainfrom::setPanelText(int panel, const QString& text)
{
    dxRibbonStatusBar1->setPanelText(panel, text);
}

void TfrmMainfrom::Timer1Timer()
{
    Timer1->stop();
    int result = QDialog::Rejected;
    // A login window that fails to open counts as giving up: nobody gets in unchecked.
    guarded([&] { result = loginRunner ? loginRunner() : QDialog::Rejected; });
    if (result == QDialog::Accepted) {
        if (frmLogin)
            frmLogin->hide();
        return;
    }
    close();
}

void TfrmMainfrom::dxBarLargeButton3Click()
{
    // Reports carry the writer's citizen id and department: nobody writes before the login.
    if (!Session::isLoggedIn()) {
        Dialogs::message(QStringLiteral("กรุณาเข้าสู่ระบบก่อน"));
        return;
    }
    auto* window = new TfrmWriteRisk();
    frmWriteRisk = window;
    // The frame is settled in the area before it takes the window's title and shows the window,
    // both before the first paint: each step of settling it (taking the window in, its size,
    // maximising, which shows, hides and shows the frame again) would otherwise measure and
    // elide the Thai title once more, and show and hide the whole window with it.
    const QString title = window->windowTitle();
    window->setWindowTitle(QString());
    window->hide();
    QMdiSubWindow* frame = mdiArea->addSubWindow(window);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    // A window that closes itself frees only itself: its empty frame must not stay behind.
    // Queued, so a frame that is going away already is left alone.
    connect(window, &QObject::destroyed, frame, &QMdiSubWindow::close, Qt::QueuedConnection);
    frame->showMaximized();
    window->show();
    window->setWindowTitle(title);
    dxRibbon1->setMinimized(true);
}

void TfrmMainfrom::dxBarLargeButton4Click()
{
    auto* window = new TfrmRiskMange();
    frmRiskMange = window;
    window->showMaximized();
    dxRibbon1->setMinimized(true);
}

void TfrmMainfrom::dxBarLargeButton5Click()
{
    // Window-modal, so the handler returns at once; the box frees itself.
    (new TfrmAbout(this))->open();
}
