// Closing the loop: a department's inbox of reports addressed to it, the acknowledgement, and
// the writer seeing it in the history.
#include "db/TestDb.h"
#include "reporting/frm_WriteRisk.h"
#include "ui/AppFixture.h"
#include "ui/Controls.h"
#include "widgets/DataGrid.h"
#include "widgets/TaskItem.h"

#include <QPushButton>
#include <QTest>

namespace {

const char* const staff = "1100000000014";

// One report by ordinary staff, addressed to a department (or to none); the HN names it.
void addReport(const QString& hn, const QString& addressedTo, const QString& appove,
    const QString& date = QStringLiteral("2026-03-01"))
{
    TestDb::exec(QStringLiteral(
        "insert into risk_report (serial, cid, write_date_thai, hn, effect, clinic_choice, "
        "risk_main_choice, risk_second_choice, risk_level, event, event_date, event_time, "
        "des_department, department, des_appove) values ('01032026080000', '%1', '', '%2', 1, "
        "'CLINIC', 1, 2, 'C', 'เหตุการณ์ %2', '%3', '08:00:00', %4, 'User', '%5')")
                     .arg(QLatin1String(staff), hn, date,
                         addressedTo.isEmpty() ? QStringLiteral("''") : u'\'' + addressedTo + u'\'',
                         appove));
}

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
    QPointer<TfrmWriteRisk> window;

    void openWindow()
    {
        window = new TfrmWriteRisk();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
    }
    TaskItem* inboxItem() { return child<TaskItem>(window, "btnInbox"); }
    DataGrid* inbox() { return child<DataGrid>(window, "cxGridInbox"); }
    QStringList listed()
    {
        QStringList serials;
        for (int r = 0; r < inbox()->rowCount(); ++r)
            serials << inbox()->cellText(r, "cxGridInboxDBTableView1event");
        return serials;
    }

private slots:
    void initTestCase() { dialogs = AppFixture::start(); }

    void init()
    {
        TestDb::reset();
        addReport("E1", "ER", "N", "2026-03-01");
        addReport("E2", "ER", "N", "2026-03-05");
        addReport("E3", "ER", "Y"); // already acknowledged
        addReport("I1", "IPD1", "N"); // another department's
        addReport("U1", "", "Y"); // named no department
    }

    void cleanup()
    {
        QCOMPARE(dialogs->unexpected(), QStringList());
        dialogs->take();
        delete window;
    }

    void onlyDepartmentAccountsGetTheInbox_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("shown");
        QTest::newRow("department") << "ER" << true;
        QTest::newRow("risk manager's department") << "RM" << true;
        QTest::newRow("ordinary staff") << "User" << false;
        QTest::newRow("no such department") << "WARD9" << false;
    }

    void onlyDepartmentAccountsGetTheInbox()
    {
        QFETCH(QString, role);
        QFETCH(bool, shown);
        AppFixture::login("1100000000099", "ทดสอบ", "พยาบาล", role);
        openWindow();
        QCOMPARE(inboxItem()->isVisible(), shown);
    }

    void listsExactlyTheDepartmentsWaitingReportsNewestFirst()
    {
        AppFixture::loginAsErNurse();
        openWindow();
        QCOMPARE(inboxItem()->caption(), QStringLiteral("รายงานถึงหน่วยงาน (2)"));
        QTest::mouseClick(inboxItem(), Qt::LeftButton);
        QCOMPARE(listed(), (QStringList { "เหตุการณ์ E2", "เหตุการณ์ E1" }));
        // The writer's department is shown, not the writer.
        QCOMPARE(inbox()->columnIndex("cxGridInboxDBTableView1cid"), -1);
    }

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

    void writerSeesBothStatesInTheHistory()
    {
        TestDb::exec("update risk_report set des_appove = 'X' where hn = 'E3'"); // a site's own
        AppFixture::login(staff, "มานะ ขยันยิ่ง", "ผู้ช่วยเหลือคนไข้", "User");
        openWindow();
        QTest::mouseClick(child<TaskItem>(window, "btnViewRisk"), Qt::LeftButton);
        auto* grid = child<DataGrid>(window, "cxGrid2");
        QHash<QString, QString> state;
        for (int r = 0; r < grid->rowCount(); ++r)
            state.insert(grid->cellText(r, "cxGrid2DBTableView1hn"),
                grid->cellText(r, "cxGrid2DBTableView1ack_state"));
        QCOMPARE(state.value("E1"), QStringLiteral("รอรับทราบ"));
        QCOMPARE(state.value("E3"), QStringLiteral("X"));
        QCOMPARE(state.value("U1"), QString());
        const int e1 = [&] {
            for (int r = 0; r < grid->rowCount(); ++r)
                if (grid->cellText(r, "cxGrid2DBTableView1hn") == "E1")
                    return r;
            return -1;
        }();
        QVERIFY(grid->cellHasPicture(e1, "cxGrid2DBTableView1ack_state"));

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
