// The history page: the logged-in user's own reports, newest first, read afresh at every visit;
// deleting one's own report; failures shown with the server's text.
#include "db/TestDb.h"
#include "reporting/frm_WriteRisk.h"
#include "ui/AppFixture.h"
#include "ui/Controls.h"
#include "ui/Typing.h"
#include "widgets/DataGrid.h"
#include "widgets/TaskItem.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>

namespace {

const char* const erNurse = "1100000000013";
const char* const rmNurse = "1100000000011";
const char* const staff = "1100000000014";

// One report; the HN tells the rows apart.
void addReport(const char* cid, const QString& hn, const QString& date, const QString& time,
    const char* department = "ER")
{
    TestDb::exec(QStringLiteral(
        "insert into risk_report (serial, cid, write_date_thai, hn, effect, clinic_choice, "
        "risk_main_choice, risk_second_choice, risk_level, risk_clinic, event_date, event_time, "
        "department, des_appove) values ('01012026080000', '%1', '', '%2', 1, 'CLINIC', 1, 1, "
        "'B', 'ผู้ป่วยเบาหวาน', '%3', '%4', '%5', 'Y')")
                     .arg(QLatin1String(cid), hn, date, time, QLatin1String(department)));
}

// Reports that differ in each property the filter strip narrows by, written before the
// sixty that follow: every one of them lies beyond the list's first page.
void addFilterFixture()
{
    TestDb::exec("insert into risk_report (serial, cid, hn, clinic_choice, risk_second_choice, "
                 "risk_level, event, event_date, event_time, department, des_appove) "
                 "select '01012026080000', '1100000000013', concat('L', lpad(seq, 2, '0')), "
                 "'CLINIC', 1, 'A', 'ปกติ', date_add('2026-06-01', interval seq day), "
                 "'08:00:00', 'ER', 'Y' from seq_1_to_60");
    TestDb::exec("insert into risk_report (serial, cid, hn, clinic_choice, risk_second_choice, "
                 "risk_level, event, problem_solving, event_date, event_time, des_department, "
                 "department, des_appove) values "
                 "('1', '1100000000013', '100%', 'CLINIC', 4, 'E', 'ผู้ป่วยล้มในห้องน้ำ', NULL, "
                 "'2024-05-05', '10:00:00', 'IPD1', 'ER', 'N'), "
                 "('2', '1100000000013', 'A_1', 'NON CLINIC', 3, '3', NULL, 'แจ้งช่างซ่อมแล้ว', "
                 "'2024-04-04', '10:00:00', 'IPD1', 'ER', 'Y'), "
                 "('3', '1100000000013', 'W3', 'NON CLINIC', 6, NULL, 'ไฟดับ 50 นาที', NULL, "
                 "'2024-03-03', '10:00:00', NULL, 'ER', 'Y'), "
                 "('4', '1100000000013', 'X9', 'CLINIC', 2, '', 'ให้ยา 100 มก.', NULL, "
                 "'2024-02-02', '10:00:00', '', 'ER', 'N'), "
                 "('5', '1100000000013', 'A11', 'NON CLINIC', 3, '1', NULL, NULL, "
                 "'2024-01-01', '10:00:00', 'ER', 'ER', 'N'), "
                 // Another writer's report that matches every filter below is never listed.
                 "('6', '1100000000011', 'A_1', 'NON CLINIC', 3, '3', NULL, 'แจ้งช่างซ่อมแล้ว', "
                 "'2024-04-04', '10:00:00', 'IPD1', 'ER', 'Y')");
}

int reportCount(const QString& where)
{
    return TestDb::scalar(QStringLiteral("select count(*) from risk_report where ") + where)
        .toInt();
}

} // namespace

class TestHistory : public QObject {
    Q_OBJECT

    ScriptedDialogs* dialogs = nullptr;
    QPointer<TfrmWriteRisk> window;

    QWidget* page() { return child<QWidget>(window, "ViewPage"); }
    DataGrid* grid() { return child<DataGrid>(page(), "cxGrid2"); }

    void openHistory()
    {
        QTest::mouseClick(child<TaskItem>(window, "btnViewRisk"), Qt::LeftButton);
    }
    void pressDelete()
    {
        QTest::mouseClick(child<QPushButton>(page(), "btnDeleteReccord"), Qt::LeftButton);
    }

    // The HNs as listed, top to bottom; a row not numbered by its place shows its number too.
    QStringList shownHns()
    {
        QStringList hns;
        for (int r = 0; r < grid()->rowCount(); ++r) {
            const QString hn = grid()->cellText(r, "cxGrid2DBTableView1hn");
            const QString number = grid()->cellText(r, "cxGrid2DBTableView1Column1");
            hns << (number == QString::number(r + 1) ? hn : hn + " numbered " + number);
        }
        return hns;
    }

    // The report the grid shows focused; empty when none is. The grid and the query agree.
    QString focusedHn()
    {
        const QModelIndex current = grid()->view()->currentIndex();
        const int row = grid()->query()->currentRow();
        if (!current.isValid() || row < 0) {
            if (current.isValid() || row >= 0)
                return QStringLiteral("grid and query differ");
            return QString();
        }
        const QString hn = grid()->cellText(current.row(), "cxGrid2DBTableView1hn");
        return hn == grid()->query()->asText("hn") ? hn : QStringLiteral("grid and query differ");
    }

    // Makes a listed report the focused row, as a click on it does.
    void focusReport(const QString& hn)
    {
        const int row = shownHns().indexOf(hn);
        QVERIFY2(row >= 0, qPrintable(hn));
        grid()->clickCell(row, "cxGrid2DBTableView1hn");
    }

private slots:
    void initTestCase() { dialogs = AppFixture::start(); }

    void init()
    {
        TestDb::reset();
        // The nurse's own reports, out of order on purpose, and two of others: a colleague
        // writing for the same department, and ordinary staff.
        addReport(erNurse, "H1", "2026-01-10", "08:00:00");
        addReport(erNurse, "H2", "2026-01-12", "07:00:00");
        addReport(erNurse, "H3", "2026-01-12", "09:30:00");
        addReport(erNurse, "H4", "2026-01-12", "09:30:00"); // same moment, written later
        addReport(erNurse, "H5", "2025-12-31", "23:59:00");
        addReport(rmNurse, "X1", "2026-01-13", "10:00:00", "ER");
        addReport(staff, "X2", "2026-01-13", "11:00:00", "User");
        AppFixture::loginAsErNurse();
        window = new TfrmWriteRisk();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
    }

    void cleanup()
    {
        QCOMPARE(dialogs->unexpected(), QStringList());
        dialogs->take();
        delete window;
    }

    void listsOwnReportsNewestFirstAtEveryVisit()
    {
        // Nothing is built, nor read, before the page is opened.
        QVERIFY(!window->findChild<QWidget*>(QStringLiteral("ViewPage")));
        openHistory();
        QCOMPARE(child<QStackedWidget>(window, "RiskPageList")->currentWidget(), page());
        QCOMPARE(shownHns(), (QStringList { "H4", "H3", "H2", "H1", "H5" }));
        // The joined names: topic, programme and effect.
        QCOMPARE(grid()->cellText(0, "cxGrid2DBTableView1detail_1"),
            QStringLiteral("ผู้ป่วยพลัดตกหกล้มในห้องฉุกเฉิน"));
        QCOMPARE(
            grid()->cellText(0, "cxGrid2DBTableView1detail"), QStringLiteral("ความปลอดภัยด้านยา"));
        QCOMPARE(grid()->cellText(0, "cxGrid2DBTableView1detail_2"), QStringLiteral("ผู้ป่วย"));
        QCOMPARE(
            grid()->cellText(0, "cxGrid2DBTableView1risk_clinic"), QStringLiteral("ผู้ป่วยเบาหวาน"));

        // A report written since shows at the top at the next visit.
        addReport(erNurse, "H6", "2026-02-01", "06:00:00");
        openHistory();
        QCOMPARE(shownHns(), (QStringList { "H6", "H4", "H3", "H2", "H1", "H5" }));
        QCOMPARE(dialogs->takeTexts(), QStringList());
    }

    // A long history is read a page at a time: the first page shows at once and the rest
    // follows by itself, in the same order, each report once.
    void aLongHistoryIsListedWhole()
    {
        TestDb::exec("insert into risk_report (serial, cid, hn, risk_second_choice, event_date, "
                     "event_time, department) select '01012026080000', '1100000000013', "
                     "concat('L', lpad(seq, 4, '0')), 1, date_add('2023-01-01', interval seq "
                     "div 2 day), if(seq mod 2, '20:00:00', '08:00:00'), 'ER' from seq_1_to_450");
        openHistory();
        QVERIFY(grid()->rowCount() >= 20);
        QVERIFY(grid()->rowCount() < 455);
        QTRY_COMPARE(grid()->rowCount(), 455);
        QStringList expected { "H4", "H3", "H2", "H1", "H5" };
        for (int n = 450; n >= 1; --n)
            expected << QStringLiteral("L%1").arg(n, 4, 10, QLatin1Char('0'));
        QCOMPARE(shownHns(), expected);

        // While the list is read: a report deleted is left out, one written that sorts among
        // the rows already shown is listed once, right after them; the others are all there.
        openHistory();
        TestDb::exec("delete from risk_report where hn in ('L0001', 'L0200')");
        addReport(erNurse, "N1", "2026-03-01", "06:00:00");
        QTRY_COMPARE(grid()->rowCount(), 454);
        expected.removeAll("L0001");
        expected.removeAll("L0200");
        expected.insert(50, "N1");
        QCOMPARE(shownHns(), expected);
        QCOMPARE(dialogs->takeTexts(), QStringList());
    }

    // A page that cannot be read is an error, and the list does not stop short unnoticed.
    void aFailedLaterPageEmptiesTheList()
    {
        TestDb::exec("insert into risk_report (serial, cid, hn, risk_second_choice, event_date, "
                     "department) select '01012026080000', '1100000000013', concat('L', seq), "
                     "1, '2023-01-01', 'ER' from seq_1_to_450");
        openHistory();
        QVERIFY(grid()->rowCount() > 0);
        TestDb::exec("rename table risk_effect to risk_effect_away");
        QTRY_VERIFY(dialogs->shownCount() > 0);
        TestDb::exec("rename table risk_effect_away to risk_effect");
        const QList<ScriptedDialogs::Shown> shown = dialogs->take();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().kind, QStringLiteral("error"));
        QVERIFY2(shown.first().text.contains("risk_effect' doesn't exist"),
            qPrintable(shown.first().text));
        QCOMPARE(grid()->rowCount(), 0);

        // The next visit lists them all.
        openHistory();
        QTRY_COMPARE(grid()->rowCount(), 455);
    }

    // Each filter, and several together, narrows the whole history, not only the rows read so
    // far: the matching reports lie beyond the first page. Typed "%" and "_" are literal.
    void filtersNarrowTheWholeHistory_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("ack");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("level");
        QTest::addColumn<QStringList>("listed"); // besides the H and L reports
        QTest::addColumn<int>("total");
        const QString all = "*";
        // Five H reports (CLINIC, B, no department) and sixty L (CLINIC, A, no department).
        QTest::newRow("waiting") << ""
                                 << "N" << all << all << QStringList { "100%", "A11" } << 2;
        QTest::newRow("acknowledged") << ""
                                      << "Y" << all << all << QStringList { "A_1" } << 1;
        QTest::newRow("addressed to none") << ""
                                           << "-" << all << all << QStringList { "W3", "X9" } << 67;
        QTest::newRow("clinical") << "" << all << "CLINIC" << all << QStringList { "100%", "X9" }
                                  << 67;
        QTest::newRow("non-clinical")
            << "" << all << "NON CLINIC" << all << QStringList { "A_1", "W3", "A11" } << 3;
        QTest::newRow("level E") << "" << all << all << "E" << QStringList { "100%" } << 1;
        QTest::newRow("level 3") << "" << all << all << "3" << QStringList { "A_1" } << 1;
        QTest::newRow("level B") << "" << all << all << "B" << QStringList {} << 5;
        QTest::newRow("no level") << "" << all << all << "-" << QStringList { "W3", "X9" } << 2;
        QTest::newRow("HN with a typed %")
            << "100%" << all << all << all << QStringList { "100%" } << 1;
        QTest::newRow("HN with a typed _")
            << "A_1" << all << all << all << QStringList { "A_1" } << 1;
        QTest::newRow("topic") << "สายน้ำเกลือ" << all << all << all << QStringList { "100%" } << 1;
        QTest::newRow("event") << "ไฟดับ" << all << all << all << QStringList { "W3" } << 1;
        QTest::newRow("problem solving")
            << "ช่างซ่อม" << all << all << all << QStringList { "A_1" } << 1;
        QTest::newRow("text of the newest sixty")
            << "ปกติ" << all << all << all << QStringList {} << 60;
        QTest::newRow("found nowhere") << "ลิฟต์ค้าง" << all << all << all << QStringList {} << 0;
        QTest::newRow("waiting and non-clinical")
            << ""
            << "N"
            << "NON CLINIC" << all << QStringList { "A11" } << 1;
        QTest::newRow("search and level") << "A" << all << all << "3" << QStringList { "A_1" } << 1;
        QTest::newRow("all four") << "ล้ม"
                                  << "N"
                                  << "CLINIC"
                                  << "E" << QStringList { "100%" } << 1;
        QTest::newRow("acknowledged and clinical") << ""
                                                   << "Y"
                                                   << "CLINIC" << all << QStringList {} << 0;
    }

    void filtersNarrowTheWholeHistory()
    {
        QFETCH(QString, search);
        QFETCH(QString, ack);
        QFETCH(QString, type);
        QFETCH(QString, level);
        QFETCH(QStringList, listed);
        QFETCH(int, total);
        addFilterFixture();
        openHistory();
        QCOMPARE(grid()->rowCount(), 50); // the first page, without any of them
        QTRY_COMPARE(grid()->rowCount(), 70);

        auto choose = [&](const char* name, const QString& code) {
            auto* box = child<QComboBox>(page(), name);
            const int index = box->findData(code);
            QVERIFY2(index >= 0, qPrintable(code));
            box->setCurrentIndex(index);
        };
        choose("cbHistoryAck", ack);
        choose("cbHistoryType", type);
        choose("cbHistoryLevel", level);
        Typing::type(child<QLineEdit>(page(), "edHistorySearch"), search);
        // Read again with the filter once typing pauses, and read on to the end by itself.
        QTRY_COMPARE(grid()->rowCount(), total);
        QTest::qWait(400);
        QCOMPARE(grid()->rowCount(), total);
        QStringList shown = shownHns();
        shown.removeIf([](const QString& hn) { return hn.startsWith('H') || hn.startsWith('L'); });
        QCOMPARE(shown, listed);
        QCOMPARE(dialogs->takeTexts(), QStringList());

        // The next visit keeps the filter.
        openHistory();
        QTRY_COMPARE(grid()->rowCount(), total);
    }

    // Tab walks the strip from left to right, then into the list.
    void tabFollowsTheFilterStrip()
    {
        openHistory();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        child<QLineEdit>(page(), "edHistorySearch")->setFocus();
        QStringList order;
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            order << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(order,
            (QStringList {
                "cbHistoryAck", "cbHistoryType", "cbHistoryLevel", "cxGrid2DBTableView1" }));
    }

    // With a filter on, a delete keeps it and moves the focus as it does without one: to the
    // report below the deleted one as the list shows it.
    void deleteKeepsTheFilter()
    {
        addFilterFixture();
        openHistory();
        auto* type = child<QComboBox>(page(), "cbHistoryType");
        type->setCurrentIndex(type->findData(QStringLiteral("NON CLINIC")));
        QTRY_COMPARE(shownHns(), (QStringList { "A_1", "W3", "A11" }));
        focusReport("W3");
        dialogs->answer(true);
        pressDelete();
        QCOMPARE(dialogs->take().size(), 1);
        QCOMPARE(reportCount("hn = 'W3'"), 0);
        QCOMPARE(type->currentData().toString(), QString("NON CLINIC"));
        QCOMPARE(shownHns(), (QStringList { "A_1", "A11" }));
        QCOMPARE(focusedHn(), QStringLiteral("A11"));
    }

    void deleteAsksFirst_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<int>("ownLeft");
        // A report written behind the page's back shows whether the list was read again.
        QTest::newRow("OK deletes the focused report and reads the list again")
            << true << QStringList { "H7", "H4", "H2", "H1", "H5" } << 5;
        QTest::newRow("Cancel deletes nothing and reads nothing")
            << false << QStringList { "H4", "H3", "H2", "H1", "H5" } << 6;
    }

    void deleteAsksFirst()
    {
        QFETCH(bool, ok);
        QFETCH(QStringList, shown);
        QFETCH(int, ownLeft);
        openHistory();
        focusReport("H3");
        addReport(erNurse, "H7", "2026-03-01", "06:00:00");
        dialogs->answer(ok);
        pressDelete();
        QCOMPARE(dialogs->take().size(), 1);
        QCOMPARE(shownHns(), shown);
        QCOMPARE(reportCount(QStringLiteral("cid = '%1'").arg(QLatin1String(erNurse))), ownLeft);
        QCOMPARE(reportCount(QStringLiteral("hn = 'H3'")), ok ? 0 : 1);
        QCOMPARE(reportCount(QStringLiteral("cid <> '%1'").arg(QLatin1String(erNurse))), 2);
    }

    // The focus stays where the user was: on the report that came after the deleted one as
    // the list shows it (sorted by a header or not), on the one before when it was the last.
    void deleteKeepsTheUsersPlace_data()
    {
        QTest::addColumn<QString>("sortedBy"); // a column, or none
        QTest::addColumn<QString>("deleted");
        QTest::addColumn<QString>("focused");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("first") << ""
                               << "H4"
                               << "H3" << QStringList { "H3", "H2", "H1", "H5" };
        QTest::newRow("middle") << ""
                                << "H3"
                                << "H2" << QStringList { "H4", "H2", "H1", "H5" };
        QTest::newRow("last") << ""
                              << "H5"
                              << "H1" << QStringList { "H4", "H3", "H2", "H1" };
        // Sorted by HN from the highest: H5, H4, H3, H2, H1.
        QTest::newRow("sorted, middle") << "cxGrid2DBTableView1hn"
                                        << "H3"
                                        << "H2" << QStringList { "H5", "H4", "H2", "H1" };
        QTest::newRow("sorted, last") << "cxGrid2DBTableView1hn"
                                      << "H1"
                                      << "H2" << QStringList { "H5", "H4", "H3", "H2" };
    }

    void deleteKeepsTheUsersPlace()
    {
        QFETCH(QString, sortedBy);
        QFETCH(QString, deleted);
        QFETCH(QString, focused);
        QFETCH(QStringList, left);
        openHistory();
        if (!sortedBy.isEmpty())
            grid()->view()->sortByColumn(grid()->columnIndex(sortedBy), Qt::DescendingOrder);
        focusReport(deleted);
        dialogs->answer(true);
        pressDelete();
        QCOMPARE(dialogs->take().size(), 1);
        QCOMPARE(reportCount(QStringLiteral("hn = '%1'").arg(deleted)), 0);
        QCOMPARE(shownHns(), left);
        QCOMPARE(focusedHn(), focused);
    }

    // The only report deleted: nothing is focused, and another press deletes nothing.
    void deletingTheOnlyReportLeavesNoFocus()
    {
        TestDb::exec(QStringLiteral("delete from risk_report where cid = '%1' and hn <> 'H2'")
                         .arg(QLatin1String(erNurse)));
        openHistory();
        QCOMPARE(focusedHn(), QStringLiteral("H2"));
        dialogs->answer(true);
        pressDelete();
        QCOMPARE(shownHns(), QStringList());
        QCOMPARE(focusedHn(), QString());
        dialogs->take();
        dialogs->answer(true);
        pressDelete();
        QCOMPARE(dialogs->takeTexts(), QStringList { "Confirmation" });
        QCOMPARE(reportCount(QStringLiteral("1")), 2);
    }

    // Far down a long list, on a page the fresh list has not read yet: the focus waits for it.
    void deleteOnALaterPageKeepsThePlace()
    {
        TestDb::exec("insert into risk_report (serial, cid, hn, risk_second_choice, event_date, "
                     "event_time, department) select '01012026080000', '1100000000013', "
                     "concat('L', lpad(seq, 4, '0')), 1, date_add('2023-01-01', interval seq "
                     "div 2 day), if(seq mod 2, '20:00:00', '08:00:00'), 'ER' from seq_1_to_450");
        openHistory();
        QTRY_COMPARE(grid()->rowCount(), 455);
        focusReport("L0100");
        dialogs->answer(true);
        pressDelete();
        QCOMPARE(dialogs->take().size(), 1);
        QCOMPARE(focusedHn(), QStringLiteral("L0099"));
        QCOMPARE(shownHns().indexOf("L0099"), 5 + 350);
        QTRY_COMPARE(grid()->rowCount(), 454);
        QCOMPARE(focusedHn(), QStringLiteral("L0099"));
        QCOMPARE(dialogs->takeTexts(), QStringList());
    }

    // The last report read so far is not the last one: the one below it is read to know it.
    void deleteAtTheEndOfWhatIsReadSoFar()
    {
        TestDb::exec("insert into risk_report (serial, cid, hn, risk_second_choice, event_date, "
                     "event_time, department) select '01012026080000', '1100000000013', "
                     "concat('L', lpad(seq, 4, '0')), 1, date_add('2023-01-01', interval seq "
                     "div 2 day), if(seq mod 2, '20:00:00', '08:00:00'), 'ER' from seq_1_to_450");
        openHistory();
        const int lastRead = grid()->rowCount() - 1;
        QVERIFY(lastRead < 100);
        const QString hn = grid()->cellText(lastRead, "cxGrid2DBTableView1hn");
        focusReport(hn);
        dialogs->answer(true);
        pressDelete();
        QCOMPARE(dialogs->take().size(), 1);
        QCOMPARE(focusedHn(), QStringLiteral("L%1").arg(hn.mid(1).toInt() - 1, 4, 10, QChar(u'0')));
        QTRY_COMPARE(grid()->rowCount(), 454);
    }

    // The question names the report it is about.
    void deleteConfirmationNamesTheReport()
    {
        TestDb::exec("update risk_report set serial = '12012026093000' where hn = 'H3'");
        openHistory();
        focusReport("H3");
        dialogs->answer(false);
        pressDelete();
        QCOMPARE(dialogs->takeTexts(),
            QStringList { QStringLiteral("Confirmation\n\nลบรายงานนี้ออกจากประวัติ\n"
                                         "serial : 12012026093000\nวันที่เกิดเหตุ : 12/01/2026\n"
                                         "หัวข้อ : ผู้ป่วยพลัดตกหกล้มในห้องฉุกเฉิน") });
        QCOMPARE(focusedHn(), QStringLiteral("H3"));
    }

    void deleteNeverRemovesAnotherUsersReport()
    {
        openHistory();
        focusReport("H2");
        // The listed report now belongs to someone else (changed since the list was read).
        TestDb::exec(QStringLiteral("update risk_report set cid = '%1' where hn = 'H2'")
                         .arg(QLatin1String(rmNurse)));
        dialogs->answer(true);
        pressDelete();
        QCOMPARE(reportCount(QStringLiteral("hn = 'H2'")), 1);
        QCOMPARE(shownHns(), (QStringList { "H4", "H3", "H1", "H5" }));
        QCOMPARE(dialogs->take().size(), 1);
    }

    void emptyHistoryDeletesNothing()
    {
        TestDb::exec(
            QStringLiteral("delete from risk_report where cid = '%1'").arg(QLatin1String(erNurse)));
        openHistory();
        QCOMPARE(grid()->rowCount(), 0);
        dialogs->answer(true);
        pressDelete();
        QCOMPARE(dialogs->takeTexts(), QStringList { "Confirmation" }); // and no other box
        QCOMPARE(reportCount(QStringLiteral("1")), 2);
    }

    void failuresShowTheServersText_data()
    {
        QTest::addColumn<QString>("breakSql");
        QTest::addColumn<QString>("mendSql");
        QTest::addColumn<bool>("deleting");
        QTest::addColumn<QString>("serverText");
        QTest::newRow("loading") << "rename table risk_effect to risk_effect_away"
                                 << "rename table risk_effect_away to risk_effect" << false
                                 << "risk_effect' doesn't exist";
        QTest::newRow("deleting")
            << "create trigger keep_reports before delete on risk_report for each row "
               "signal sqlstate '45000' set message_text = 'reports are kept for audit'"
            << "drop trigger keep_reports" << true << "reports are kept for audit";
    }

    void failuresShowTheServersText()
    {
        QFETCH(QString, breakSql);
        QFETCH(QString, mendSql);
        QFETCH(bool, deleting);
        QFETCH(QString, serverText);
        if (deleting) {
            openHistory();
            focusReport("H1");
            dialogs->answer(true);
        }
        TestDb::exec(breakSql);
        deleting ? pressDelete() : openHistory();
        TestDb::exec(mendSql);

        const QList<ScriptedDialogs::Shown> shown = dialogs->take();
        QVERIFY(!shown.isEmpty());
        QCOMPARE(shown.last().kind, QStringLiteral("error"));
        QVERIFY2(shown.last().text.contains(serverText), qPrintable(shown.last().text));
        QCOMPARE(reportCount(QStringLiteral("1")), 7);
        if (!deleting)
            QCOMPARE(grid()->rowCount(), 0);
    }
};

QTEST_MAIN(TestHistory)
#include "tst_history.moc"
