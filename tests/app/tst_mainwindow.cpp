/*
 * Drives the main frame through Qt Test: its designed ribbon and status bar, the panel texts, the
 * delayed login gate, the windows its buttons open, the minimized ribbon and the keyboard state
 * panel. Each test builds a fresh frame with makeMain, which swaps the modal login for a lambda
 * that counts its calls and returns a chosen result. Message boxes go through the ScriptedDialogs
 * installed once in initTestCase. init clears the session before each test, and cleanup deletes
 * the frame and the risk manager window, then fails the test if any box was left untaken or
 * unexpected.
 */
#include "admin/frm_RiskMange.h"
#include "app/frm_About.h"
#include "app/frm_Main.h"
#include "core/Globals.h"
#include "data/ConfigFile.h"
#include "data/Session.h"
#include "data/frm_DataModule.h"
#include "db/TestDb.h"
#include "reporting/frm_Search.h"
#include "reporting/frm_WriteRisk.h"
#include "ui/AppFixture.h"
#include "ui/Controls.h"
#include "ui/ScriptedDialogs.h"
#include "widgets/Ribbon.h"
#include "widgets/RibbonStatusBar.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <mysql.h>

#include <stdexcept>

// One frame per test; the members below carry it and its login count from makeMain to the checks
// and to cleanup.
class tst_MainWindow : public QObject {
    Q_OBJECT

private:
    // Installed once for the whole run; it records the text of every box shown, and cleanup
    // expects each test to have taken its own.
    ScriptedDialogs* dialogs = nullptr;
    // A QPointer, so it turns null when the frame deletes itself on close (WA_DeleteOnClose);
    // cleanup's delete of a null pointer then does nothing.
    QPointer<TfrmMainfrom> main;
    // Calls of the login runner since the last makeMain, so a test can tell whether and how often
    // the gate ran.
    int logins = 0;

    // A frame whose login gate answers with `result` instead of a modal window.
    TfrmMainfrom* makeMain(int result = QDialog::Accepted)
    {
        main = new TfrmMainfrom();
        // The global is set too, so code that reaches the frame through frmMainfrom sees this one.
        frmMainfrom = main;
        logins = 0;
        // `result` is captured by value, so every call of the gate returns the same answer.
        main->loginRunner = [this, result] {
            ++logins;
            return result;
        };
        return main;
    }

    // A risk manager may administer risks: the login enables the button.
    static void loginAsRiskManager()
    {
        AppFixture::login(QStringLiteral("1100000000011"), QStringLiteral("สมศรี ใจดี"),
            QStringLiteral("พยาบาลวิชาชีพชำนาญการ"), QStringLiteral("RM"));
    }

    QWidget* ribbonPages() const
    {
        // Found by object name inside the ribbon; null if the ribbon has no child of that name.
        return main->dxRibbon1->findChild<QStackedWidget*>("ribbonPages");
    }

private slots:
    void initTestCase()
    {
        dialogs = ScriptedDialogs::install();
        // The data module is parented to the test object, so it lives for the whole run; its
        // connection is then pointed at the test database.
        frmDataModule = new TfrmDataModule(this);
        TestDb::configure(*frmDataModule->TavrikConnect);
    }

    // Every test starts before any login.
    void init() { Session::clearForTests(); }

    void cleanup()
    {
        // The risk manager window is top-level with no parent, so deleting the frame would not
        // remove it; it is deleted on its own.
        delete main.data();
        delete frmRiskMange.data();
        // Unexpected dialogs are checked first, then takeTexts drains what is left; a test that
        // expects a box must take it itself, or this fails.
        QVERIFY2(dialogs->unexpected().isEmpty(), qPrintable(dialogs->unexpected().join('\n')));
        const QStringList shown = dialogs->takeTexts();
        QVERIFY2(shown.isEmpty(), qPrintable(shown.join('\n')));
    }

    // Before any login: titles, tabs, groups, buttons, status panels and the gate timer as the
    // frame builds them.
    void frameAsDesigned()
    {
        makeMain();
        QCOMPARE(main->windowTitle(),
            QStringLiteral("| [ TavrikDesk ] |  [ Dev by Kesi] | [ beta 21-12-2563 ]"));
        QVERIFY(main->testAttribute(Qt::WA_DeleteOnClose));

        Ribbon* ribbon = main->dxRibbon1;
        QCOMPARE(ribbon->tabCount(), 3);
        QCOMPARE(ribbon->tabCaption(0), QStringLiteral("   เขียนคำร้อง   "));
        QCOMPARE(ribbon->tabCaption(1), QStringLiteral("   ส่วนบุคคล   "));
        QCOMPARE(ribbon->tabCaption(2), QStringLiteral("  ระบบงาน   "));
        QCOMPARE(ribbon->currentTab(), 0);
        QVERIFY(!ribbon->isMinimized());
        QCOMPARE(main->dxRibbon1Tab1->objectName(), QStringLiteral("dxRibbon1Tab1"));
        QCOMPARE(main->dxRibbon1Tab2->objectName(), QStringLiteral("dxRibbon1Tab2"));
        QCOMPARE(main->dxRibbon1Tab3->objectName(), QStringLiteral("dxRibbon1Tab3"));
        // The personal tab is built empty, with no buttons at all.
        QVERIFY(main->dxRibbon1Tab2->findChildren<QToolButton*>().isEmpty());

        struct Expected {
            QWidget* tab;
            QWidget* group;
            const char* groupName;
            QString groupCaption;
            QToolButton* button;
            const char* buttonName;
            QString caption;
            bool enabled;
        };
        // The four groups with their tab, caption, button and enabled state; buttons 2 and 4 start
        // disabled, and 4 is enabled later by a risk manager login.
        const Expected expected[] = {
            { main->dxRibbon1Tab1, main->dxBarManager1Bar2, "dxBarManager1Bar2", "HRD",
                main->dxBarLargeButton2, "dxBarLargeButton2", "เขียน ประชุมอบรม", false },
            { main->dxRibbon1Tab1, main->dxBarManager1Bar1, "dxBarManager1Bar1", "RISK",
                main->dxBarLargeButton3, "dxBarLargeButton3", "เขียน ความเสี่ยง", true },
            { main->dxRibbon1Tab3, main->dxBarManager1Bar3, "dxBarManager1Bar3", "RISK MANGE",
                main->dxBarLargeButton4, "dxBarLargeButton4", "จัดการ ความเสี่ยง", false },
            { main->dxRibbon1Tab3, main->dxBarManager1Bar4, "dxBarManager1Bar4", "SYSTEM",
                main->dxBarLargeButton5, "dxBarLargeButton5", "เกี่ยวกับ", true },
        };
        for (const Expected& e : expected) {
            QCOMPARE(e.group->objectName(), QString::fromLatin1(e.groupName));
            QCOMPARE(e.group->parentWidget(), e.tab);
            QCOMPARE(ribbon->groupCaption(e.group), e.groupCaption);
            QCOMPARE(e.button->objectName(), QString::fromLatin1(e.buttonName));
            QCOMPARE(e.button->parentWidget(), e.group);
            QCOMPARE(e.button->text(), e.caption);
            // The tooltip repeats the caption exactly.
            QCOMPARE(e.button->toolTip(), e.caption);
            QCOMPARE(e.button->isEnabled(), e.enabled);
            QCOMPARE(e.button->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        }
        // The groups of the first tab in the designed order: HRD, then RISK.
        QLayout* row = main->dxRibbon1Tab1->layout();
        // indexOf gives -1 for a widget outside the layout, so this check keeps the order
        // comparison below from passing with both missing.
        QVERIFY(row->indexOf(main->dxBarManager1Bar2) >= 0);
        QVERIFY(row->indexOf(main->dxBarManager1Bar2) < row->indexOf(main->dxBarManager1Bar1));

        RibbonStatusBar* bar = main->dxRibbonStatusBar1;
        // Panel 0 holds the keyboard state ("INS" at start), panels 1 to 3 are fixed at 110 pixels
        // and empty, and panel 4 may grow wider.
        QCOMPARE(bar->panelCount(), 5);
        QCOMPARE(bar->panelText(0), QStringLiteral("INS"));
        for (int p = 1; p <= 3; ++p) {
            QCOMPARE(bar->panel(p)->minimumWidth(), 110);
            QCOMPARE(bar->panel(p)->maximumWidth(), 110);
            QCOMPARE(bar->panelText(p), QString());
        }
        QVERIFY(bar->panel(4)->maximumWidth() > 110);
        // The gate timer: one shot one second after the frame is shown (see
        // gateRunsOnceAfterShow).
        QCOMPARE(main->Timer1->interval(), 1000);
        QVERIFY(main->Timer1->isSingleShot());
    }

    void panelsKeepTexts()
    {
        makeMain();
        // The loops run p from 1 to 4, so panel p gets texts[p].
        const QString texts[]
            = { "", "3100600123450", "พิมพ์ชนก ศรีสวัสดิ์", "พยาบาลวิชาชีพชำนาญการพิเศษ", "RISK [ RM ]" };
        for (int p = 1; p <= 4; ++p)
            main->setPanelText(p, texts[p]);
        for (int p = 1; p <= 4; ++p) {
            QCOMPARE(main->panelText(p), texts[p]);
            QCOMPARE(main->dxRibbonStatusBar1->panel(p)->text(), texts[p]);
        }

        // A text longer than its 110 pixels widens the panel instead of being cut; a short
        // one gives the panel its width back.
        QLabel* position = main->dxRibbonStatusBar1->panel(3);
        // Panel 3 now holds the long position text, whose size hint passes 110; the panel's
        // minimum and maximum stay equal and at least the hint.
        QVERIFY(position->sizeHint().width() > 110);
        QCOMPARE(position->minimumWidth(), position->maximumWidth());
        QVERIFY(position->maximumWidth() >= position->sizeHint().width());
        // A short text brings both limits back to exactly 110.
        main->setPanelText(3, "พยาบาล");
        QCOMPARE(position->maximumWidth(), 110);
        QCOMPARE(position->minimumWidth(), 110);
    }

    void gateRunsOnceAfterShow()
    {
        makeMain(QDialog::Accepted);
        // Building the frame does not start the timer; showing it does.
        QVERIFY(!main->Timer1->isActive()); // not before the frame is on screen
        main->show();
        QVERIFY(main->Timer1->isActive());
        QCOMPARE(logins, 0);
        // The one-second timer fires well within the 3000 ms allowed, and being single-shot it
        // stops after firing.
        QTRY_COMPARE_WITH_TIMEOUT(logins, 1, 3000);
        QVERIFY(!main->Timer1->isActive());
        // Shown again (e.g. restored): the gate stays done.
        main->hide();
        main->show();
        // 1500 ms is longer than the timer's 1000, so a gate restarted by the second show would
        // have raised the count.
        QTest::qWait(1500);
        QCOMPARE(logins, 1);
        QVERIFY(main->isVisible());
    }

    // Three ways the gate ends without a login: rejected, an unknown result (7), or the login
    // window throwing; each must close the frame.
    void gateClosesFrameUnlessLoggedIn_data()
    {
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("throws");
        QTest::newRow("closed by its cross") << int(QDialog::Rejected) << false;
        QTest::newRow("other result") << 7 << false;
        // Accepted is never returned here, since the runner throws first.
        QTest::newRow("login window fails to open") << int(QDialog::Accepted) << true;
    }

    void gateClosesFrameUnlessLoggedIn()
    {
        QFETCH(int, result);
        QFETCH(bool, throws);
        makeMain();
        // Captures by reference the fetched locals, which outlive every call of the runner within
        // this test.
        main->loginRunner = [&] {
            ++logins;
            if (throws)
                throw std::runtime_error("no login window");
            return result;
        };
        main->show();
        // The closed frame deletes itself, and the QPointer turns null.
        QTRY_VERIFY_WITH_TIMEOUT(main.isNull(), 3000);
        QCOMPARE(logins, 1);
        if (throws)
            QCOMPARE(dialogs->takeTexts(), QStringList { "no login window" });
    }

    // A report carries its writer's citizen id and department: there is none before the login.
    void writeRiskNeedsALogin()
    {
        makeMain();
        main->show();
        // Waiting for exposure lets the mouse click below reach the button.
        QVERIFY(QTest::qWaitForWindowExposed(main));
        auto* write = child<QToolButton>(main, "dxBarLargeButton3");
        QVERIFY(write->isEnabled());

        QTest::mouseClick(write, Qt::LeftButton);
        QCOMPARE(dialogs->takeTexts(), QStringList { QStringLiteral("กรุณาเข้าสู่ระบบก่อน") });
        QVERIFY(frmWriteRisk.isNull());
        QVERIFY(main->findChildren<TfrmWriteRisk*>().isEmpty());
        QVERIFY(main->mdiArea->subWindowList().isEmpty());
        // Without a window opened the ribbon is not minimized, unlike a successful press.
        QVERIFY(!main->dxRibbon1->isMinimized()); // nothing happened

        // The login comes after the frame is shown; the panels change without the frame being
        // shown again.
        AppFixture::login(QStringLiteral("1100000000013"), QStringLiteral("วิภา แสงทอง"),
            QStringLiteral("พยาบาลวิชาชีพ"), QStringLiteral("ER"));
        // The status bar follows the session at once.
        QCOMPARE(main->panelText(1), QStringLiteral("1100000000013"));
        QCOMPARE(main->panelText(2), QStringLiteral("วิภา แสงทอง"));
        QCOMPARE(main->panelText(3), QStringLiteral("พยาบาลวิชาชีพ"));
        QCOMPARE(main->panelText(4), QStringLiteral("RISK [ ER ]"));
        // An "ER" login leaves the manage button disabled; only the "RM" login in
        // manageRiskOpensTopLevelWindow enables it.
        QVERIFY(!child<QToolButton>(main, "dxBarLargeButton4")->isEnabled());

        QTest::mouseClick(write, Qt::LeftButton);
        QCOMPARE(dialogs->takeTexts(), QStringList());
        // The click sets the global frmWriteRisk to the window it made.
        QPointer<TfrmWriteRisk> opened = frmWriteRisk;
        QVERIFY(opened);
        QCOMPARE(main->mdiArea->subWindowList().size(), 1);
        QCOMPARE(main->mdiArea->subWindowList().first()->widget(), opened.data());
        QTRY_VERIFY(opened->isVisible());
        QCOMPARE(main->mdiArea->activeSubWindow(), main->mdiArea->subWindowList().first());
        // The keyboard is in the new window, ready for its first control.
        QTRY_COMPARE(QApplication::focusWidget(), child<QWidget>(opened, "btnHelper"));
        // Restored from maximised, the frame keeps the window at the size it was made with, as
        // far as the area allows (1082 x 656 in a frame of 1053 x 681), not a bare title bar.
        QMdiSubWindow* frame = main->mdiArea->subWindowList().first();
        frame->showNormal();
        // Lower bounds rather than exact sizes, since the area may clip the window.
        QVERIFY(opened->width() >= 900 && opened->height() >= 450);
        frame->showMaximized();
        QVERIFY(frame->isMaximized());
        // The window shows who writes.
        QCOMPARE(child<QLabel>(opened, "lblCid")->text(), QStringLiteral("1100000000013"));
        QCOMPARE(child<QLabel>(opened, "lblFullname")->text(), QStringLiteral("วิภา แสงทอง"));
        QCOMPARE(child<QLabel>(opened, "lblPosition")->text(), QStringLiteral("พยาบาลวิชาชีพ"));
        QCOMPARE(child<QLabel>(opened, "lblLevelRM")->text(), QStringLiteral("ER"));
    }

    // The topic search serves the risk window that opened it: closing that window in the frame
    // closes its search too, instead of leaving a search whose choice goes nowhere.
    void searchGoesWithItsRiskWindow()
    {
        makeMain();
        // The login is made before the frame is shown, so the delayed gate is not needed for the
        // press below.
        AppFixture::loginAsErNurse();
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main));
        child<QToolButton>(main, "dxBarLargeButton3")->click();
        QPointer<TfrmWriteRisk> risk = frmWriteRisk;
        QVERIFY(risk);
        QTRY_VERIFY(risk->isVisible());
        child<QPushButton>(risk, "btnHelper")->click();
        QPointer<TfrmSearch> search = frmSearch;
        QVERIFY(search);
        QVERIFY(search->isVisible());

        // Closing the sub-window frame, not the risk window itself.
        main->mdiArea->subWindowList().first()->close();
        QTRY_VERIFY(risk.isNull());
        // Runs pending deleteLater calls at once, so a search removed that way is gone before the
        // check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(search.isNull());
    }

    void writeRiskOpensOneChildPerPress()
    {
        makeMain();
        AppFixture::loginAsErNurse();
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main));
        QTest::mouseClick(main->dxBarLargeButton3, Qt::LeftButton);
        QPointer<TfrmWriteRisk> first = frmWriteRisk;
        QVERIFY(first);
        // Opening a window minimizes the ribbon and hides its pages.
        QVERIFY(main->dxRibbon1->isMinimized());
        QVERIFY(!ribbonPages()->isVisible());

        // A second press via click(), which opens a second window rather than raising the first.
        main->dxBarLargeButton3->click();
        QPointer<TfrmWriteRisk> second = frmWriteRisk;
        QVERIFY(second && second != first);

        const QList<QMdiSubWindow*> children = main->mdiArea->subWindowList();
        QCOMPARE(children.size(), 2);
        QCOMPARE(children.at(0)->widget(), first.data());
        QCOMPARE(children.at(1)->widget(), second.data());
        // The newest child is maximized.
        QVERIFY(children.at(1)->isMaximized());
        // The frame carries the window's title from the start.
        for (QMdiSubWindow* frame : children) {
            QCOMPARE(frame->windowTitle(), QStringLiteral("ระบบความเสี่ยง"));
            QCOMPARE(frame->widget()->windowTitle(), QStringLiteral("ระบบความเสี่ยง"));
        }
        QVERIFY(second->isVisible());
        // Both stay open: the newer one did not replace the older.
        QVERIFY(first);

        // A child closed in the frame is gone, and the reference with it.
        children.at(1)->close();
        QTRY_VERIFY(second.isNull());
        // The global followed the newest window and is null now that it is gone.
        QVERIFY(frmWriteRisk.isNull());
        QCOMPARE(main->mdiArea->subWindowList().size(), 1);
        QVERIFY(main->dxRibbon1->isMinimized()); // nothing opens the groups again
        // Closed from inside (its own close), its frame goes with it.
        first->close();
        QTRY_VERIFY(first.isNull());
        QTRY_VERIFY(main->mdiArea->subWindowList().isEmpty());

        // The login still comes after its second.
        QTRY_COMPARE_WITH_TIMEOUT(logins, 1, 3000);
    }

    // The risk manager window opens top-level and maximized, outside the MDI area, and outlives
    // neither the test nor cleanup's delete.
    void manageRiskOpensTopLevelWindow()
    {
        makeMain();
        QVERIFY(!main->dxBarLargeButton4->isEnabled());
        loginAsRiskManager();
        QVERIFY(main->dxBarLargeButton4->isEnabled());
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main));
        main->dxBarLargeButton4->click();
        QPointer<TfrmRiskMange> admin = frmRiskMange;
        QVERIFY(admin);
        QVERIFY(admin->isWindow());
        QCOMPARE(admin->parentWidget(), nullptr);
        QVERIFY(admin->isVisible());
        QVERIFY(admin->windowState().testFlag(Qt::WindowMaximized));
        QCOMPARE(admin->windowTitle(), QStringLiteral("frmRiskMange"));
        QVERIFY(main->mdiArea->subWindowList().isEmpty());
        QVERIFY(main->dxRibbon1->isMinimized());

        admin->close();
        QTRY_VERIFY(admin.isNull());
        // Closing the admin window leaves the frame open.
        QVERIFY(main->isVisible());
    }

    // Minimized, the ribbon still reaches every button: a tab click drops its groups down.
    // Before any login: the version is the one the build sets, the libraries those loaded, and
    // the settings file both as the program names it and where its link leads (the package
    // keeps it under /etc).
    void aboutBoxTellsVersionLibrariesLicenceAndSettingsFile()
    {
        // The directory and its contents are removed when `dir` goes out of scope.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString target = dir.filePath("etc/DBConfig.ini");
        const QString link = dir.filePath("lib/DBConfig.ini");
        QVERIFY(QDir(dir.path()).mkpath("etc") && QDir(dir.path()).mkpath("lib"));
        createDefaultConfigFile(target);
        // The settings path the program is given is a link into "etc"; the about box must show
        // both the link and the file it leads to.
        QVERIFY(QFile::link(target, link));
        setConfigFilePathOverride(link);
        // The destructor clears the override even when a failed check returns from the test early.
        struct Restore {
            ~Restore() { setConfigFilePathOverride(QString()); }
        } restore;

        // The build supplies the source directory; the expression captures the project version,
        // digits and dots, from the CMake file.
        QFile cmake(QStringLiteral(TAVRIK_SOURCE_DIR "/CMakeLists.txt"));
        QVERIFY(cmake.open(QIODevice::ReadOnly));
        const QRegularExpressionMatch project
            = QRegularExpression(R"(project\(TavrikDesk VERSION ([0-9.]+))")
                  .match(QString::fromUtf8(cmake.readAll()));
        QVERIFY(project.hasMatch());

        makeMain();
        main->show();
        main->dxBarLargeButton5->click();
        // The about box is a child of the frame, found by its object name.
        auto* about = main->findChild<TfrmAbout*>("frmAbout");
        QVERIFY(about);
        QVERIFY(about->isVisible());
        QCOMPARE(about->lblProgram->text(), QStringLiteral("TavrikDesk"));
        QCOMPARE(about->lblVersion->text(), "เวอร์ชัน " + project.captured(1));
        QCOMPARE(about->lblQt->text(), "Qt " + QString::fromLatin1(qVersion()));
        QCOMPARE(about->lblConnector->text(),
            "MariaDB Connector/C " + QString::fromLatin1(mysql_get_client_info()));
        // The licence line must hold more than the bare template with at least five characters of
        // content.
        QVERIFY2(about->lblLicence->text().contains("สัญญาอนุญาต: ")
                && about->lblLicence->text().size() > QStringLiteral("© \nสัญญาอนุญาต: ").size() + 4,
            qPrintable(about->lblLicence->text()));
        const QString settings = about->lblSettings->text();
        QVERIFY2(settings.startsWith("ไฟล์ตั้งค่า: " + QDir::toNativeSeparators(link)),
            qPrintable(settings));
        // canonicalFilePath resolves the link and any links in the temporary path itself.
        QVERIFY2(settings.endsWith(QFileInfo(target).canonicalFilePath()), qPrintable(settings));

        about->btnOK->click();
        // OK closes the box and it is removed from the frame.
        QTRY_VERIFY(!main->findChild<TfrmAbout*>("frmAbout"));
    }

    void minimizedRibbonDropsGroupsDown()
    {
        makeMain();
        loginAsRiskManager();
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main));
        main->dxRibbon1->setMinimized(true);
        QVERIFY(!main->dxBarLargeButton4->isVisible());
        // Kept to show that dropping the groups down does not change the ribbon's own height.
        const int minimizedHeight = main->dxRibbon1->sizeHint().height();

        auto* tabs = main->dxRibbon1->findChild<QTabBar*>("ribbonTabs");
        // A click in the middle of the third tab's rectangle.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
        QTRY_VERIFY(main->dxBarLargeButton4->isVisible());
        QCOMPARE(main->dxRibbon1->currentTab(), 2);
        QCOMPARE(main->dxRibbon1->sizeHint().height(), minimizedHeight);

        main->dxBarLargeButton4->click();
        QVERIFY(frmRiskMange);
        // Pressing a button in the dropped groups folds them up again, leaving the ribbon
        // minimized.
        QTRY_VERIFY(!main->dxBarLargeButton4->isVisible());
        QVERIFY(main->dxRibbon1->isMinimized());

        main->dxRibbon1->setMinimized(false);
        QVERIFY(main->dxBarLargeButton4->isVisible());
        QVERIFY(main->dxRibbon1->sizeHint().height() > minimizedHeight);
    }

    void keyboardPanel_data()
    {
        // Each key is a triple: key code, modifiers, and a character code or 0 for no text.
        QTest::addColumn<QList<int>>("keys"); // key, modifiers, text code (0: none)
        QTest::addColumn<QString>("expected");
        const int none = int(Qt::NoModifier);
        const int shift = int(Qt::ShiftModifier);
        const int keypad = int(Qt::KeypadModifier);
        QTest::newRow("start") << QList<int> {} << "INS";
        QTest::newRow("insert") << QList<int> { Qt::Key_Insert, none, 0 } << "OVR";
        QTest::newRow("insert twice")
            << QList<int> { Qt::Key_Insert, none, 0, Qt::Key_Insert, none, 0 } << "INS";
        QTest::newRow("shift+insert pastes") << QList<int> { Qt::Key_Insert, shift, 0 } << "INS";
        QTest::newRow("lower case letter") << QList<int> { Qt::Key_A, none, 'a' } << "INS";
        // Case versus Shift infers Caps Lock: an upper case letter without Shift, or a lower case
        // one with it, means it is on.
        QTest::newRow("upper case without shift")
            << QList<int> { Qt::Key_A, none, 'A' } << "CAPS INS";
        QTest::newRow("lower case with shift")
            << QList<int> { Qt::Key_A, shift, 'a' } << "CAPS INS";
        QTest::newRow("upper case with shift") << QList<int> { Qt::Key_A, shift, 'A' } << "INS";
        QTest::newRow("caps lock after a known state")
            << QList<int> { Qt::Key_A, none, 'a', Qt::Key_CapsLock, none, 0 } << "CAPS INS";
        // Caps Lock toggles the state only once a letter has shown what the state was.
        QTest::newRow("caps lock alone proves nothing")
            << QList<int> { Qt::Key_CapsLock, none, 0 } << "INS";
        QTest::newRow("keypad digit") << QList<int> { Qt::Key_5, keypad, '5' } << "NUM INS";
        // Home arriving with the keypad modifier means the keypad is not typing digits, so NUM
        // goes.
        QTest::newRow("keypad movement")
            << QList<int> { Qt::Key_5, keypad, '5', Qt::Key_Home, keypad, 0 } << "INS";
        QTest::newRow("keypad insert") << QList<int> { Qt::Key_Insert, keypad, 0 } << "OVR";
        // A Thai letter has no case, so it leaves the CAPS found from the earlier 'A' as it was.
        QTest::newRow("thai letter has no case")
            << QList<int> { Qt::Key_A, none, 'A', Qt::Key_unknown, none, 0x0E01 } << "CAPS INS";
        QTest::newRow("everything")
            << QList<int> { Qt::Key_A, none, 'A', Qt::Key_7, keypad, '7', Qt::Key_Insert, none, 0 }
            << "CAPS NUM OVR";
    }

    void keyboardPanel()
    {
        QFETCH(QList<int>, keys);
        QFETCH(QString, expected);
        makeMain();
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main));
        QWindow* window = main->windowHandle();
        // The bound skips a trailing incomplete triple; the empty "start" row sends no key at all.
        for (qsizetype i = 0; i + 2 < keys.size(); i += 3) {
            // A code of 0 sends the key with empty text, as for Insert or Caps Lock.
            const QString text = keys[i + 2] ? QString(QChar(keys[i + 2])) : QString();
            QTest::sendKeyEvent(
                QTest::Click, window, Qt::Key(keys[i]), text, Qt::KeyboardModifiers(keys[i + 1]));
        }
        // Panel 0 joins the states found: CAPS, NUM, then INS or OVR.
        QCOMPARE(main->panelText(0), expected);
    }
};

// Builds the QApplication and runs every private slot; the moc include is needed because the class
// is declared in this .cpp.
QTEST_MAIN(tst_MainWindow)
#include "tst_mainwindow.moc"
