// Closing the loop: a department's inbox of reports addressed to it, the acknowledgement, and
// the writer seeing it in the history.
#include "app/frm_Main.h"
#include "core/Globals.h"
#include "data/frm_DataModule.h"
#include "db/FaultProxy.h"
#include "db/TestDb.h"
#include "reporting/frm_WriteRisk.h"
#include "ui/AppFixture.h"
#include "ui/Controls.h"
#include "widgets/DataGrid.h"
#include "widgets/TaskItem.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// Citizen id written into the cid of every report that addReport inserts;
// writerSeesBothStatesInTheHistory logs in with it so that account's history lists these reports.
const char* const staff = "1100000000014";

// One report by ordinary staff, addressed to a department (or to none); the HN names it.
void addReport(const QString& hn, const QString& addressedTo, const QString& appove,
    const QString& date = QStringLiteral("2026-03-01"))
{
    // Every row gets the same serial, so rows are told apart by hn. The event text is the event
    // prefix plus hn, which is what listed() and focusReport match on, and the solution text is
    // likewise built from hn. Arguments are spliced in unescaped, so hn and addressedTo must not
    // contain a quote.
    TestDb::exec(QStringLiteral(
        "insert into risk_report (serial, cid, write_date_thai, hn, effect, clinic_choice, "
        "risk_main_choice, risk_second_choice, risk_level, event, problem_solving, event_date, "
        "event_time, des_department, department, des_appove) values ('01032026080000', '%1', "
        "'', '%2', 1, 'CLINIC', 1, 2, 'C', 'เหตุการณ์ %2', 'แก้ไข %2', '%3', '08:00:00', %4, "
        "'User', '%5')")
                     .arg(QLatin1String(staff), hn, date,
                         addressedTo.isEmpty() ? QStringLiteral("''") : u'\'' + addressedTo + u'\'',
                         appove));
}

// Each test gives each hn to a single row, so the scalar is that one report's acknowledgement flag
// ('N' waiting, 'Y' acknowledged).
QString appoveOf(const QString& hn)
{
    return TestDb::scalar(
        QStringLiteral("select des_appove from risk_report where hn = '%1'").arg(hn))
        .toString();
}

} // namespace

class TestInbox : public QObject {
    Q_OBJECT

    ScriptedDialogs* dialogs = nullptr;
    // Created once for the whole run. Only acknowledgeUnderFault points the connection at it, and
    // cleanup restarts its server and reconfigures the connection so that redirection does not
    // carry into the next test.
    std::unique_ptr<FaultProxy> proxy;
    // QPointer goes null when the window is destroyed elsewhere, such as by closing MDI documents.
    // This lets cleanup delete it unconditionally and lets the document case wait for isNull.
    QPointer<TfrmWriteRisk> window;

    void openWindow()
    {
        window = new TfrmWriteRisk();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
    }
    TaskItem* inboxItem() { return child<TaskItem>(window, "btnInbox"); }
    DataGrid* inbox() { return child<DataGrid>(window, "cxGridInbox"); }
    // Collects the event column, not the serial column, in displayed row order, so comparisons
    // check both membership and sort order.
    QStringList listed()
    {
        QStringList serials;
        for (int r = 0; r < inbox()->rowCount(); ++r)
            serials << inbox()->cellText(r, "cxGridInboxDBTableView1event");
        return serials;
    }

    QPlainTextEdit* eventPane() { return child<QPlainTextEdit>(window, "mmInboxEvent"); }
    QPlainTextEdit* solutionPane()
    {
        return child<QPlainTextEdit>(window, "mmInboxProblem_solving");
    }
    QPushButton* acknowledgeButton() { return child<QPushButton>(window, "btnAcknowledge"); }
    void focusReport(const QString& hn)
    {
        // indexOf gives -1 when no row carries that event text; the QVERIFY2 then records a
        // failure naming the hn.
        const int row = int(listed().indexOf(QStringLiteral("เหตุการณ์ ") + hn));
        QVERIFY2(row >= 0, qPrintable(hn));
        inbox()->clickCell(row, "cxGridInboxDBTableView1serial");
    }
    // Acknowledges the focused report, confirming: the boxes shown after the confirmation.
    QList<ScriptedDialogs::Shown> acknowledge()
    {
        // Scripts a yes to the confirmation box, presses the button and returns only the boxes
        // shown after it. An empty list therefore means the acknowledgement went through silently.
        return dialogs->takeAfterYes(QStringLiteral("confirm"),
            [this] { QTest::mouseClick(acknowledgeButton(), Qt::LeftButton); });
    }

private slots:
    void initTestCase()
    {
        // Starts the application fixture and keeps its scripted-dialog recorder, which every test
        // uses to answer and inspect message boxes.
        dialogs = AppFixture::start();
        const TestDb::Info db = TestDb::info();
        proxy = std::make_unique<FaultProxy>(db.host, db.port);
    }

    void cleanupTestCase() { proxy.reset(); }

    void init()
    {
        // Each test starts from the same five rows. ER has two waiting reports, E1 dated 03-01 and
        // the newer E2 dated 03-05, so an ER login expects a count of 2.
        TestDb::reset();
        addReport("E1", "ER", "N", "2026-03-01");
        addReport("E2", "ER", "N", "2026-03-05");
        addReport("E3", "ER", "Y"); // already acknowledged
        addReport("I1", "IPD1", "N"); // another department's
        addReport("U1", "", "Y"); // named no department
    }

    void cleanup()
    {
        // Any box nobody scripted, or any scripted answer left unused, fails the test that caused
        // it rather than a later one.
        QCOMPARE(dialogs->unexpected(), QStringList());
        QVERIFY(!dialogs->pendingAnswers());
        dialogs->take();
        proxy->disarm();
        proxy->startServer();
        // Restores the connection settings after acknowledgeUnderFault moved its port to the
        // proxy.
        TestDb::configure(*frmDataModule->TavrikConnect);
        // Deleting a null QPointer is a no-op, so tests that never opened the window are fine.
        delete window;
    }

    void onlyDepartmentAccountsGetTheInbox_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("shown");
        // The inbox depends on the role matching a department code exactly; RM counts as a
        // department.
        QTest::newRow("department") << "ER" << true;
        QTest::newRow("risk manager's department") << "RM" << true;
        QTest::newRow("ordinary staff") << "User" << false;
        QTest::newRow("no such department") << "WARD9" << false;
        // The site's collation would take these for RM and ER.
        QTest::newRow("lower case") << "rm" << false;
        QTest::newRow("trailing blank") << "ER " << false;
    }

    void onlyDepartmentAccountsGetTheInbox()
    {
        QFETCH(QString, role);
        QFETCH(bool, shown);
        AppFixture::login("1100000000099", "ทดสอบ", "พยาบาล", role);
        openWindow();
        QCOMPARE(inboxItem()->isVisible(), shown);
    }

    // The count must exclude E3 (already acknowledged), I1 (another department), U1 (no
    // department) and the near-miss codes 'er' and 'ER '. That leaves E1 and E2, listed newest
    // event date first.
    void listsExactlyTheDepartmentsWaitingReportsNewestFirst()
    {
        // Addressed to near-misses of ER's code (not a department's): not ER's.
        addReport("L1", "er", "N");
        addReport("L2", "ER ", "N");
        AppFixture::loginAsErNurse();
        openWindow();
        QCOMPARE(inboxItem()->caption(), QStringLiteral("รายงานถึงหน่วยงาน (2)"));
        QTest::mouseClick(inboxItem(), Qt::LeftButton);
        QCOMPARE(listed(), (QStringList { "เหตุการณ์ E2", "เหตุการณ์ E1" }));
        // The writer's department is shown, not the writer.
        QCOMPARE(inbox()->columnIndex("cxGridInboxDBTableView1cid"), -1);
    }

    // First a cancelled confirmation leaves the row untouched, then a confirmed one flips only E1.
    // Finally, a stale row already acknowledged by someone else must not be flipped again.
    void acknowledgingFlipsOneRowOnlyWhileItIsStillWaiting()
    {
        AppFixture::loginAsErNurse();
        openWindow();
        QTest::mouseClick(inboxItem(), Qt::LeftButton);
        inbox()->clickCell(listed().indexOf("เหตุการณ์ E1"), "cxGridInboxDBTableView1event");

        // Cancel changes nothing.
        dialogs->answer(false);
        child<QPushButton>(window, "btnAcknowledge")->click();
        QCOMPARE(appoveOf("E1"), QString("N"));

        dialogs->answer(true);
        child<QPushButton>(window, "btnAcknowledge")->click();
        QCOMPARE(appoveOf("E1"), QString("Y"));
        QCOMPARE(appoveOf("E2"), QString("N"));
        QCOMPARE(listed(), QStringList { "เหตุการณ์ E2" });
        QCOMPARE(inboxItem()->caption(), QStringLiteral("รายงานถึงหน่วยงาน (1)"));

        // Someone else acknowledged E2 meanwhile: nothing happens to it and the user is told.
        dialogs->take();
        // After this update the only listed row is already 'Y' in the database. The press then
        // shows the confirmation plus one message, and the list becomes empty on reread. The final
        // count is 4 (E1, E2, E3, U1), proving nothing else was changed.
        TestDb::exec("update risk_report set des_appove = 'Y' where hn = 'E2'");
        inbox()->clickCell(0, "cxGridInboxDBTableView1event");
        dialogs->answer(true);
        child<QPushButton>(window, "btnAcknowledge")->click();
        const auto shown = dialogs->take();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown.at(1).kind, QString("message"));
        QCOMPARE(listed(), QStringList());
        QCOMPARE(
            TestDb::scalar("select count(*) from risk_report where des_appove = 'Y'").toInt(), 4);
    }

    // The acknowledgement must recheck the address at write time; a row re-addressed to IPD1 after
    // the list was read stays 'N'.
    void refusesAReportAddressedElsewhere()
    {
        AppFixture::loginAsErNurse();
        openWindow();
        QTest::mouseClick(inboxItem(), Qt::LeftButton);
        inbox()->clickCell(listed().indexOf("เหตุการณ์ E1"), "cxGridInboxDBTableView1event");
        // Re-addressed to another department after the list was read.
        TestDb::exec("update risk_report set des_department = 'IPD1' where hn = 'E1'");
        dialogs->answer(true);
        child<QPushButton>(window, "btnAcknowledge")->click();
        QCOMPARE(appoveOf("E1"), QString("N"));
    }

    // The focused report's whole texts are there to read, and only its own.
    void readingPaneFollowsTheFocus()
    {
        // A multi-line text of more than 300 characters shows that the pane carries the whole
        // stored text, line breaks included.
        const QString longEvent = QStringLiteral("ผู้ป่วยได้รับยาผิดชนิด\nพบหลังรับประทาน 10 นาที, ")
            + QString(300, u'ก') + QStringLiteral("\nแจ้งแพทย์เวรแล้ว");
        TestDb::exec(
            QStringLiteral("update risk_report set event = '%1' where hn = 'E1'").arg(longEvent));
        AppFixture::loginAsErNurse();
        openWindow();
        QTest::mouseClick(inboxItem(), Qt::LeftButton);
        QVERIFY(eventPane()->isReadOnly());
        QVERIFY(solutionPane()->isReadOnly());
        // The newest is focused when the list is read.
        QCOMPARE(eventPane()->toPlainText(), QStringLiteral("เหตุการณ์ E2"));
        QCOMPARE(solutionPane()->toPlainText(), QStringLiteral("แก้ไข E2"));

        inbox()->clickCell(1, "cxGridInboxDBTableView1serial"); // E1, the older
        QCOMPARE(eventPane()->toPlainText(), longEvent);
        QCOMPARE(solutionPane()->toPlainText(), QStringLiteral("แก้ไข E1"));

        // Acknowledged, the report leaves the list and the pane shows the one focused now.
        QVERIFY(acknowledge().isEmpty());
        // Once E1 is removed, E2 is the only row and becomes focused, so the pane switches to it.
        QCOMPARE(appoveOf("E1"), QString("Y"));
        QCOMPARE(eventPane()->toPlainText(), QStringLiteral("เหตุการณ์ E2"));
        QVERIFY(acknowledge().isEmpty());
        QCOMPARE(listed(), QStringList());
        // With the list empty both panes clear, and the button is disabled so nothing can be
        // acknowledged.
        QCOMPARE(eventPane()->toPlainText(), QString());
        QCOMPARE(solutionPane()->toPlainText(), QString());
        QVERIFY(!acknowledgeButton()->isEnabled());
    }

    // Another PC acknowledges: the count on the task item follows when the window comes to the
    // front (as a window, or as one of the main window's documents) or the page is shown.
    void countFollowsAcknowledgementsMadeElsewhere_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("window activated") << "window";
        QTest::newRow("document activated") << "document";
        QTest::newRow("page shown") << "page";
    }

    // The count is read once per trigger, not polled, so database changes alone must leave the
    // caption unchanged until the window, document or page is brought forward.
    void countFollowsAcknowledgementsMadeElsewhere()
    {
        QFETCH(QString, how);
        AppFixture::loginAsErNurse();
        QMdiArea* documents = child<QMdiArea>(frmMainfrom, "mdiArea");
        // A separate top-level widget takes activation so the write-risk window is inactive before
        // the change and its later activation is a real transition.
        QWidget other;
        if (how == u"document") {
            frmMainfrom->show();
            frmMainfrom->Timer1->stop(); // no login gate: the session is there
            frmMainfrom->dxBarLargeButton3Click();
            window = frmWriteRisk;
            frmMainfrom->dxBarLargeButton3Click();
            // Making the last subwindow active puts the write-risk document behind another one;
            // activating the first later must bring it forward, which the check after that
            // activation asserts.
            documents->setActiveSubWindow(documents->subWindowList().constLast());
        } else {
            openWindow();
            other.show();
            other.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&other));
        }
        QCOMPARE(inboxItem()->caption(), QStringLiteral("รายงานถึงหน่วยงาน (2)"));

        // After these changes ER waits on E2, E4 and E5, so the refreshed caption should read 3
        // while the stale one still reads 2.
        TestDb::exec("update risk_report set des_appove = 'Y' where hn = 'E1'");
        addReport("E4", "ER", "N");
        addReport("E5", "ER", "N");
        QCOMPARE(inboxItem()->caption(), QStringLiteral("รายงานถึงหน่วยงาน (2)"));
        if (how == u"window") {
            window->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(window));
        } else if (how == u"document") {
            documents->setActiveSubWindow(documents->subWindowList().constFirst());
            QCOMPARE(documents->activeSubWindow()->widget(), window.data());
        } else {
            QTest::mouseClick(inboxItem(), Qt::LeftButton);
        }
        QCOMPARE(inboxItem()->caption(), QStringLiteral("รายงานถึงหน่วยงาน (3)"));

        if (how == u"document") {
            // Closing the documents destroys the window asynchronously, hence QTRY_VERIFY waits
            // for the QPointer to clear before cleanup.
            documents->closeAllSubWindows();
            frmMainfrom->hide();
            QTRY_VERIFY(window.isNull());
        }
    }

    // The acknowledgement's statement meets a fault on the wire: acknowledged once or not at
    // all, the user told the truth, and the list read again.
    void acknowledgeUnderFault_data()
    {
        QTest::addColumn<FaultProxy::Fault>("fault");
        QTest::addColumn<bool>("done"); // the server ran it
        QTest::addColumn<bool>("toldDone"); // ... and the first press can tell
        using F = FaultProxy::Fault;
        // Each row gives whether the update reached the database and whether the app can report
        // success on the first press. A lost reply still leaves the row acknowledged.
        QTest::newRow("reply lost") << F::DropReply << true << true;
        QTest::newRow("request lost") << F::DropRequest << false << false;
        QTest::newRow("server runs it and stops") << F::ServerDownAfterRun << true << false;
    }

    void acknowledgeUnderFault()
    {
        QFETCH(FaultProxy::Fault, fault);
        QFETCH(bool, done);
        QFETCH(bool, toldDone);
        AppFixture::loginAsErNurse();
        frmDataModule->TavrikConnect->setPort(proxy->port());
        openWindow();
        QTest::mouseClick(inboxItem(), Qt::LeftButton);
        focusReport("E1");
        // The proxy lives across tests, so firings are counted relative to this baseline.
        const int fired = proxy->firedCount();
        // The fault applies only to the statement starting with this text, so reading the list and
        // focusing rows pass through untouched.
        proxy->arm(fault, "UPDATE risk_report SET des_appove");

        QList<ScriptedDialogs::Shown> shown = acknowledge();
        QCOMPARE(proxy->firedCount(), fired + 1);
        QCOMPARE(appoveOf("E1"), QString(done ? "Y" : "N"));
        if (toldDone) {
            QVERIFY2(shown.isEmpty(), qPrintable(shown.value(0).text));
            QCOMPARE(listed(), QStringList { "เหตุการณ์ E2" });
            QCOMPARE(inboxItem()->caption(), QStringLiteral("รายงานถึงหน่วยงาน (1)"));
            return;
        }
        // When success cannot be confirmed, exactly one error box appears, starting with the fixed
        // save-failure prefix.
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().kind, QStringLiteral("error"));
        QVERIFY2(shown.first().text.startsWith(QStringLiteral("บันทึกข้อมูลไม่สำเร็จ")),
            qPrintable(shown.first().text));
        // The server is gone after running the update. Rereading fails, so the list is empty and
        // the caption drops its count rather than show a stale one.
        if (fault == FaultProxy::Fault::ServerDownAfterRun) {
            // Read again, the list cannot be had: it is empty, and the count not pretended.
            QCOMPARE(listed(), QStringList());
            QCOMPARE(inboxItem()->caption(), QStringLiteral("รายงานถึงหน่วยงาน"));
            // With the server back, clicking the item rereads: E1 was in fact acknowledged,
            // leaving only E2 and a count of 1.
            proxy->startServer();
            QTest::mouseClick(inboxItem(), Qt::LeftButton);
            QCOMPARE(listed(), QStringList { "เหตุการณ์ E2" });
            QCOMPARE(inboxItem()->caption(), QStringLiteral("รายงานถึงหน่วยงาน (1)"));
            return;
        }
        // Read again: still waiting, still focused; the next press acknowledges it once.
        QCOMPARE(listed(), (QStringList { "เหตุการณ์ E2", "เหตุการณ์ E1" }));
        // Only a lost request reaches here; E1 is still 'N', and a second press must flip it
        // exactly once.
        focusReport("E1");
        shown = acknowledge();
        QVERIFY2(shown.isEmpty(), qPrintable(shown.value(0).text));
        QCOMPARE(appoveOf("E1"), QString("Y"));
        QCOMPARE(listed(), QStringList { "เหตุการณ์ E2" });
    }

    void writerSeesBothStatesInTheHistory()
    {
        // An unknown flag value is shown as stored rather than mapped to a label.
        TestDb::exec("update risk_report set des_appove = 'X' where hn = 'E3'"); // a site's own
        AppFixture::login(staff, "มานะ ขยันยิ่ง", "ผู้ช่วยเหลือคนไข้", "User");
        openWindow();
        QTest::mouseClick(child<TaskItem>(window, "btnViewRisk"), Qt::LeftButton);
        auto* grid = child<DataGrid>(window, "cxGrid2");
        QHash<QString, QString> state;
        for (int r = 0; r < grid->rowCount(); ++r)
            state.insert(grid->cellText(r, "cxGrid2DBTableView1hn"),
                grid->cellText(r, "cxGrid2DBTableView1ack_state"));
        // E1 waits and shows the waiting label. E3 shows its raw 'X'. U1 shows nothing because it
        // was addressed to no department.
        QCOMPARE(state.value("E1"), QStringLiteral("รอรับทราบ"));
        QCOMPARE(state.value("E3"), QStringLiteral("X"));
        QCOMPARE(state.value("U1"), QString());
        // Row index of E1 in the history grid, or -1 if absent, so its status cell can be checked
        // for the picture.
        const int e1 = [&] {
            for (int r = 0; r < grid->rowCount(); ++r)
                if (grid->cellText(r, "cxGrid2DBTableView1hn") == "E1")
                    return r;
            return -1;
        }();
        QVERIFY(grid->cellHasPicture(e1, "cxGrid2DBTableView1ack_state"));

        // After E1 is acknowledged, clicking the history item again rereads the grid and the row
        // must carry the acknowledged label.
        TestDb::exec("update risk_report set des_appove = 'Y' where hn = 'E1'");
        QTest::mouseClick(child<TaskItem>(window, "btnViewRisk"), Qt::LeftButton);
        for (int r = 0; r < grid->rowCount(); ++r)
            if (grid->cellText(r, "cxGrid2DBTableView1hn") == "E1")
                QCOMPARE(
                    grid->cellText(r, "cxGrid2DBTableView1ack_state"), QStringLiteral("รับทราบแล้ว"));
    }
};

QTEST_MAIN(TestInbox)
#include "tst_inbox.moc"
