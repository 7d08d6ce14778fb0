#include "frm_Main.h"

#include "Globals.h"
#include "admin/frm_RiskMange.h"
#include "app/frm_Login.h"
#include "reporting/frm_WriteRisk.h"
#include "widgets/Handlers.h"
#include "widgets/Ribbon.h"
#include "widgets/RibbonStatusBar.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QShowEvent>
#include <QTimer>
#include <QToolButton>

namespace {

QIcon icon(const char* name)
{
    return QIcon(QStringLiteral(":/resources/icons/%1.svg").arg(QLatin1String(name)));
}

} // namespace

void TfrmMainfrom::prepareApplication()
{
    // No display name: the platform would append it to every window caption.
    QApplication::setApplicationName(QStringLiteral("TavrikDesk"));
    QApplication::setOrganizationName(QStringLiteral("TavrikDesk"));
    QApplication::setWindowIcon(icon("app"));
    // Thai month and day names for the dates the windows write.
    QLocale::setDefault(QLocale(QLocale::Thai, QLocale::Thailand));
    // The windows were drawn for Tahoma; where it is missing, a Thai font of the same build.
    QFont::insertSubstitutions(QStringLiteral("Tahoma"),
        { QStringLiteral("Loma"), QStringLiteral("Garuda"), QStringLiteral("Tlwg Typo") });
    QApplication::setFont(QFont(QStringLiteral("Tahoma"), 9));
}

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
            QStringLiteral("เขียน ประชุมอบรม"), icon("ribbon-training"));
    dxBarManager1Bar1
        = dxRibbon1->addGroup(tab1, QStringLiteral("dxBarManager1Bar1"), QStringLiteral("RISK"));
    dxBarLargeButton3
        = dxRibbon1->addLargeButton(dxBarManager1Bar1, QStringLiteral("dxBarLargeButton3"),
            QStringLiteral("เขียน ความเสี่ยง"), icon("ribbon-write-risk"));
    dxBarManager1Bar3 = dxRibbon1->addGroup(
        tab3, QStringLiteral("dxBarManager1Bar3"), QStringLiteral("RISK MANGE"));
    dxBarLargeButton4
        = dxRibbon1->addLargeButton(dxBarManager1Bar3, QStringLiteral("dxBarLargeButton4"),
            QStringLiteral("จัดการ ความเสี่ยง"), icon("ribbon-manage-risk"));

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

    handle(Timer1, &QTimer::timeout, this, &TfrmMainfrom::Timer1Timer);
    handle(dxBarLargeButton3, &QToolButton::clicked, this, &TfrmMainfrom::dxBarLargeButton3Click);
    handle(dxBarLargeButton4, &QToolButton::clicked, this, &TfrmMainfrom::dxBarLargeButton4Click);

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
    auto* window = new TfrmWriteRisk();
    frmWriteRisk = window;
    QMdiSubWindow* frame = mdiArea->addSubWindow(window);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    // A window that closes itself frees only itself: its empty frame must not stay behind.
    // Queued, so a frame that is going away already is left alone.
    connect(window, &QObject::destroyed, frame, &QMdiSubWindow::close, Qt::QueuedConnection);
    frame->showMaximized();
    dxRibbon1->setMinimized(true);
}

void TfrmMainfrom::dxBarLargeButton4Click()
{
    auto* window = new TfrmRiskMange();
    frmRiskMange = window;
    window->showMaximized();
    dxRibbon1->setMinimized(true);
}
