// The risk overview: its figures against counts made here from the fixture's own rows, who may
// see what, the reports behind a click, and the saved PDF and Excel files.
#include "admin/frm_RiskMange.h"
#include "core/OverviewPage.h"
#include "data/Query.h"
#include "data/ThaiDate.h"
#include "data/Values.h"
#include "db/TestDb.h"
#include "db/XlsxReadBack.h"
#include "reporting/frm_WriteRisk.h"
#include "ui/AppFixture.h"
#include "ui/Controls.h"
#include "widgets/DataGrid.h"
#include "widgets/MaskedEdit.h"
#include "widgets/TaskItem.h"

#include <QBarSet>
#include <QChart>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QStackedBarSeries>
#include <QStackedWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The period runs from the fifteenth of January to the tenth of March, so it touches three
// calendar months; the fixture puts reports on both end days and on the days just before and
// after, which checks that both bounds are inclusive.
const QDate periodStart(2026, 1, 15);
const QDate periodEnd(2026, 3, 10);

// One report as the fixture inserts it and as the expected figures read it; level and topic stay
// QVariant so a null one reaches the table as NULL, while an empty addressedTo is written as ''
// and an empty acknowledged as NULL.
struct Report {
    int id;
    QString department;
    QDate eventDate;
    QVariant level; // null: NULL
    QVariant topic; // null: NULL
    QString addressedTo;
    QString acknowledged; // "N", "Y" or ""
    QString serial;
};

// Filled once by loadFixture from initTestCase and only read afterwards; every expected figure is
// computed from these rows, so a row added in loadFixture changes the expectations of all tests at
// once.
QList<Report> fixture;

// The harm group of a level, as the committee reads it: -1 for none of them.
int harmOf(const QVariant& level)
{
    // Only a level of exactly one character counts, and its group is the index of the string
    // holding it: "B" gives 0, "H" gives 3 and "2" gives 4. "X", a null level (empty text) or a
    // longer text give Overview::HarmNone, which the tests also use as an index into the month
    // counts and into the chart's bar sets.
    static const QStringList groups { QStringLiteral("AB"), QStringLiteral("CD"),
        QStringLiteral("EF"), QStringLiteral("GHI"), QStringLiteral("12"), QStringLiteral("34") };
    const QString l = level.toString();
    for (int g = 0; g < groups.size(); ++g)
        if (l.size() == 1 && groups.at(g).contains(l))
            return g;
    return Overview::HarmNone;
}

// Writes a moment as day, month, four-digit year, hours, minutes and seconds with no separators;
// verifyFigures parses serials with the same pattern to learn when an addressed report was
// written.
QString serialAt(const QDateTime& moment)
{
    return moment.toString(QStringLiteral("ddMMyyyyHHmmss"));
}

// Reports of every kind the figures must tell apart: both ends of the period and the days just
// outside, every harm group, no level, an unknown level, a topic that is gone, reports of a
// staff member without a department ("User"), and reports addressed to departments, written
// long ago or lately, with a serial that is no date.
void loadFixture()
{
    // The database is emptied and the list cleared together, so the running id that starts at 1
    // matches the id column of the inserted rows.
    TestDb::reset();
    fixture.clear();
    // Serials are set relative to the clock at load time: twenty days back lies well beyond the
    // one-week line of the overdue count and one day back well inside it, so the split holds even
    // if the tests run for a while.
    const QDateTime now = QDateTime::currentDateTime();
    const QString old = serialAt(now.addDays(-20));
    const QString recent = serialAt(now.addDays(-1));
    int id = 0;
    // Appends one report with the next id; without a given serial it gets "0" followed by the id,
    // e.g. "03" for id 3, which does not parse as a serial moment.
    auto add = [&](const char* dep, QDate day, QVariant level, QVariant topic, const char* to = "",
                   const char* ack = "", QString serial = {}) {
        ++id;
        fixture << Report { id, QString::fromLatin1(dep), day, level, topic,
            QString::fromLatin1(to), QString::fromLatin1(ack),
            serial.isEmpty() ? QStringLiteral("0%1").arg(id) : serial };
    };
    // A default QVariant, which the literal helper in the insert loop turns into the bare NULL
    // keyword.
    const QVariant none;
    add("ER", periodStart, "A", 1);
    // One day before periodStart: outside the period everywhere except in
    // longestPeriodKeepsItsLastMonth, whose period starts earlier.
    add("ER", periodStart.addDays(-1), "A", 1); // outside
    add("ER", periodEnd, "E", 2, "IPD1", "N", old);
    // One day after periodEnd, so it stays outside even for the longest period, which also ends at
    // periodEnd.
    add("ER", periodEnd.addDays(1), "E", 2, "IPD1", "N", old); // outside
    // Unacknowledged and written a day ago: waiting for IPD1 but not overdue.
    add("ER", QDate(2026, 1, 31), "B", 1, "IPD1", "N", recent);
    add("ER", QDate(2026, 2, 1), "C", 2, "IPD1", "Y", old);
    // A serial that is no date: the overdue check falls back to the start of the event day.
    add("ER", QDate(2026, 2, 2), "D", 2, "IPD1", "N", QStringLiteral("ไม่ใช่วันที่"));
    add("ER", QDate(2026, 2, 3), "G", 1);
    add("ER", QDate(2026, 2, 28), "I", 1, "OPD", "N", old);
    // No level here and an unknown one on the next line: both count as HarmNone.
    add("ER", QDate(2026, 2, 10), none, 1);
    add("ER", QDate(2026, 2, 11), "X", 1);
    add("IPD1", QDate(2026, 1, 20), "1", 3, "ER", "Y", old);
    add("IPD1", QDate(2026, 2, 20), "2", 3, "ER", "N", old);
    add("IPD1", QDate(2026, 3, 1), "3", 4);
    // Topic 99 still forms a topics row of its own, with a count of one.
    add("IPD1", QDate(2026, 3, 2), "4", 99); // its topic is gone
    add("IPD1", QDate(2026, 3, 3), "F", none);
    // "User" shows up as a department of its own in the per-department figures.
    add("User", QDate(2026, 2, 14), "H", 5);
    add("User", QDate(2026, 2, 14), "2", 6, "ER", "N", recent);
    // Twelve topics with one report each beyond the top ones: only ten make the list.
    for (int t = 0; t < 12; ++t)
        add("User", QDate(2026, 3, 5), "A", 200 + t);
    // Departments OPD, RM and IT write nothing in the period.

    QStringList rows;
    // Builds one values tuple per report; cid, the weekday text, hn "0001234" and the event time
    // are the same in every row, which is why the register export expects exactly one HN cell per
    // listed report.
    for (const Report& r : std::as_const(fixture)) {
        // Quotes a value for SQL, or writes NULL for a null QVariant: topic 1 becomes '1'.
        auto literal = [](const QVariant& v) {
            return v.isNull() ? QStringLiteral("NULL") : u'\'' + v.toString() + u'\'';
        };
        rows << QStringLiteral("(%1, '%2', '1100000000013', 'วันพุธ', '0001234', %3, %4, '%5', "
                               "'08:30:00', '%6', %7, %8)")
                    .arg(r.id)
                    .arg(r.serial, literal(r.topic), literal(r.level),
                        r.eventDate.toString(Qt::ISODate), r.department,
                        r.addressedTo.isEmpty() ? QStringLiteral("''") : literal(r.addressedTo),
                        r.acknowledged.isEmpty() ? QStringLiteral("NULL")
                                                 : literal(r.acknowledged));
    }
    // All rows go in one multi-row insert; the column list must stay in the order of the tuple's
    // fixed literals and its placeholders %1 to %8.
    TestDb::exec(QStringLiteral("insert into risk_report (id, serial, cid, write_date_thai, hn, "
                                "risk_second_choice, risk_level, event_date, event_time, "
                                "department, des_department, des_appove) values ")
        + rows.join(u','));
}

// Both bounds are inclusive; the defaults are the shared period, so reportsOf and the
// acknowledgement count use the same window.
bool inPeriod(const Report& r, const QDate& from = periodStart, const QDate& to = periodEnd)
{
    return r.eventDate >= from && r.eventDate <= to;
}

// Reports of the shared period written by one department, or by all when the name is empty; with
// this fixture that gives 28 of the 30 rows, ids 2 and 4 being outside.
QList<Report> reportsOf(const QString& department)
{
    QList<Report> out;
    for (const Report& r : std::as_const(fixture))
        if (inPeriod(r) && (department.isEmpty() || r.department == department))
            out << r;
    return out;
}

// The same test person every time, with only the role changing, so what a test may see depends on
// the role alone.
void loginAs(const QString& role)
{
    AppFixture::login(QStringLiteral("1100000000099"), QStringLiteral("ทดสอบ บทบาท"),
        QStringLiteral("พยาบาลวิชาชีพ"), role);
}

// Sets the two masked date edits directly; the run reads its period from them.
void setPeriod(OverviewPage* page, const QDate& from, const QDate& to)
{
    child<MaskedEdit>(page, QStringLiteral("dsOverview1"))->setDate(from);
    child<MaskedEdit>(page, QStringLiteral("dsOverview2"))->setDate(to);
}

// Chooses by item data, not by text; a QVERIFY2 failure here returns from this helper only, so the
// test is marked failed but the caller goes on.
void chooseDepartment(OverviewPage* page, const QString& code)
{
    auto* box = child<QComboBox>(page, QStringLiteral("cbOverviewDepartment"));
    const int index = box->findData(code);
    QVERIFY2(index >= 0, qPrintable(code));
    box->setCurrentIndex(index);
}

// The ids the report list holds, every page read.
QSet<int> listedIds(OverviewPage* page)
{
    // Fetches all rows before counting, and the result is a set, so the comparison covers every
    // listed report whatever the list's order.
    Query* q = child<DataGrid>(page, QStringLiteral("cxGridOverviewReports"))->query();
    q->fetchAllRows();
    QSet<int> ids;
    for (int r = 0; r < q->recordCount(); ++r)
        ids << Values::toInt(q->value(r, QStringLiteral("id")));
    return ids;
}

// A set drops order and duplicates, so the comparisons with listedIds do not depend on how the
// list is sorted.
QSet<int> idsOf(const QList<Report>& reports)
{
    QSet<int> ids;
    for (const Report& r : reports)
        ids << r.id;
    return ids;
}

} // namespace

// The slots run in declaration order against the one fixture loaded in initTestCase; cleanup fails
// any test after which dialogs reports unexpected entries.
class TestOverview : public QObject {
    Q_OBJECT

    ScriptedDialogs* dialogs = nullptr;

    // Every figure of the page against the fixture's rows of the department (empty: all).
    void verifyFigures(OverviewPage* page, const QString& department)
    {
        // Reports of the period filtered by writer; the acknowledgement part below filters by
        // addressee instead.
        const QList<Report> reports = reportsOf(department);

        // Months: every month of the period, also an empty one; the groups add up.
        const QList<Overview::Month> months = page->months();
        // January, February and March: every month the period touches, whatever its count.
        QCOMPARE(months.size(), 3);
        const QLocale thai(QLocale::Thai, QLocale::Thailand);
        for (int i = 0; i < months.size(); ++i) {
            // i = 0, 1 and 2 give the first of January, February and March.
            const QDate start = QDate(2026, 1 + i, 1);
            QCOMPARE(months.at(i).start, start);
            QCOMPARE(months.at(i).label,
                FormatThaiDate(QStringLiteral("mmm eeee"), QDateTime(start, QTime(0, 0)), thai));
            // One counter per harm group, indexed by harmOf; for all departments January holds ids
            // 1, 5 and 12, two in group 0 and one in group 4, total 3, while February totals 9 and
            // March 16, together 28.
            std::array<int, Overview::HarmGroups> counts {};
            int total = 0;
            for (const Report& r : reports) {
                if (r.eventDate.year() == start.year() && r.eventDate.month() == start.month()) {
                    ++counts[harmOf(r.level)];
                    ++total;
                }
            }
            QCOMPARE(months.at(i).counts, counts);
            QCOMPARE(months.at(i).total, total);
        }
        auto* monthsGrid = child<DataGrid>(page, QStringLiteral("cxGridOverviewMonths"));
        // The grid mirrors months(): the first row's label and the second row's total are
        // spot-checked.
        QCOMPARE(monthsGrid->rowCount(), 3);
        QCOMPARE(monthsGrid->cellText(0, QStringLiteral("colMonth")), months.at(0).label);
        QCOMPARE(monthsGrid->cellText(1, QStringLiteral("colTotal")),
            QString::number(months.at(1).total));

        // Topics: by count, then by key; a gone topic and a null one are rows of their own.
        QMap<QString, int> perTopic;
        for (const Report& r : reports)
            perTopic[r.topic.isNull() ? QString() : r.topic.toString()]++;
        // For all departments the expected list is topic 1 with 6, topic 2 with 3 and topic 3 with
        // 2, then the single ones, NULL first: NULL, 4, 5, 6, 99, 200, 201; the cut at ten drops
        // topics 202 to 211.
        QList<QPair<QString, int>> expected;
        for (auto it = perTopic.cbegin(); it != perTopic.cend(); ++it)
            expected << qMakePair(it.key(), it.value());
        // Keys compare as numbers, so 99 comes before 200 even though the map ordered them as
        // text.
        std::sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) {
            if (a.second != b.second)
                return a.second > b.second;
            // NULL first, then by number.
            return a.first.isEmpty() != b.first.isEmpty() ? a.first.isEmpty()
                                                          : a.first.toInt() < b.first.toInt();
        });
        expected = expected.mid(0, 10);
        QList<QPair<QString, int>> shown;
        for (const Overview::Count& t : page->topics())
            shown << qMakePair(t.key.isNull() ? QString() : t.key.toString(), t.count);
        QCOMPARE(shown, expected);

        // Acknowledgement of reports addressed to departments (to this one only when chosen).
        QMap<QString, std::array<int, 3>> ack;
        // Taken when the check runs; the fixture's serials sit far enough from this line that a
        // small time gap between the page's run and this check changes nothing.
        const QDateTime weekAgo = QDateTime::currentDateTime().addDays(-7);
        for (const Report& r : std::as_const(fixture)) {
            if (!inPeriod(r) || r.addressedTo.isEmpty()
                || (!department.isEmpty() && r.addressedTo != department))
                continue;
            // Grouped by addressee: index 0 waiting, 1 acknowledged, 2 overdue; for all
            // departments IPD1 gets ids 3, 5, 6 and 7, ER ids 12, 13 and 18, and OPD id 9.
            auto& a = ack[r.addressedTo];
            const QDateTime written
                = QDateTime::fromString(r.serial, QStringLiteral("ddMMyyyyHHmmss"));
            // Only "N" waits, and it is overdue once its written moment is over a week old: id 3,
            // written twenty days ago, is waiting and overdue, id 5, written a day ago, is only
            // waiting.
            if (r.acknowledged == u"N") {
                ++a[0];
                if ((written.isValid() ? written : r.eventDate.startOfDay()) < weekAgo)
                    ++a[2];
            } else if (r.acknowledged == u"Y") {
                ++a[1];
            }
        }
        // A chosen department that nothing is addressed to still shows one row of zeros.
        if (!department.isEmpty() && !ack.contains(department))
            ack[department] = {};
        QMap<QString, std::array<int, 3>> ackShown;
        // Keyed by department so row order does not matter; the row-count check below catches a
        // department listed twice.
        for (const Overview::Ack& a : page->acknowledgements())
            ackShown[a.department] = { a.waiting, a.acknowledged, a.overdue };
        QCOMPARE(ackShown, ack);
        QCOMPARE(child<DataGrid>(page, QStringLiteral("cxGridOverviewAck"))->rowCount(),
            int(ack.size()));
    }

private slots:
    void initTestCase()
    {
        // Starts the application fixture, whose scripted dialogs collect the messages the tests
        // check, then loads the rows once for all tests.
        dialogs = AppFixture::start();
        loadFixture();
    }

    void cleanup() { QVERIFY(dialogs->unexpected().isEmpty()); }

    void figuresOfTheHospitalAndOfOneDepartment_data()
    {
        QTest::addColumn<QString>("department");
        QTest::newRow("every department") << QString();
        QTest::newRow("ER") << QStringLiteral("ER");
        QTest::newRow("IPD1") << QStringLiteral("IPD1");
        // OPD writes nothing in the period, yet id 9 is addressed to it, so its acknowledgement
        // row is not empty.
        QTest::newRow("OPD (none)") << QStringLiteral("OPD");
    }

    void figuresOfTheHospitalAndOfOneDepartment()
    {
        QFETCH(QString, department);
        // RM is a role that may open the hospital page.
        loginAs(QStringLiteral("RM"));
        OverviewPage page(OverviewPage::Scope::Hospital, nullptr);
        page.pageShown();
        setPeriod(&page, periodStart, periodEnd);
        if (!department.isEmpty())
            chooseDepartment(&page, department);
        page.btnOverviewRunClick();
        // A valid run shows no message.
        QCOMPARE(dialogs->takeTexts(), QStringList());
        verifyFigures(&page, department);

        // Per department: every code written with, and the departments without a report at 0.
        QMap<QString, int> perDepartment;
        for (const Report& r : reportsOf(department))
            perDepartment[r.department]++;
        // For all departments: ER 9, IPD1 5, User 14, and OPD, RM and IT at 0.
        if (department.isEmpty()) {
            for (const char* quiet : { "OPD", "RM", "IT" })
                perDepartment[QString::fromLatin1(quiet)] = 0;
        } else {
            // operator[] inserts the chosen department at zero when it wrote nothing, as for OPD;
            // for ER or IPD1 the count is unchanged.
            perDepartment[department] += 0;
        }
        QMap<QString, int> shown;
        // Only a non-increasing order is checked, so departments with equal counts may come in any
        // order.
        int previous = INT_MAX;
        for (const Overview::Count& d : page.departments()) {
            shown[d.label] = d.count;
            QVERIFY(d.count <= previous); // most first
            previous = d.count;
        }
        QCOMPARE(shown, perDepartment);
    }

    // A department's risk person: the own department's figures, whatever else exists.
    void riskPersonSeesTheOwnDepartment()
    {
        loginAs(QStringLiteral("IPD1"));
        OverviewPage page(OverviewPage::Scope::OwnDepartment, nullptr);
        // This scope builds neither the department chooser nor the departments grid.
        QCOMPARE(page.findChild<QComboBox*>(QStringLiteral("cbOverviewDepartment")), nullptr);
        QCOMPARE(page.findChild<DataGrid*>(QStringLiteral("cxGridOverviewDepartments")), nullptr);
        page.pageShown();
        setPeriod(&page, periodStart, periodEnd);
        page.btnOverviewRunClick();
        verifyFigures(&page, QStringLiteral("IPD1"));

        // A click on a month lists the own department's reports of that month only.
        child<DataGrid>(&page, QStringLiteral("cxGridOverviewMonths"))
            ->clickCell(2, QStringLiteral("colMonth"));
        // The clicked row 2 is March; IPD1's March reports are ids 14, 15 and 16.
        QList<Report> march;
        for (const Report& r : reportsOf(QStringLiteral("IPD1")))
            if (r.eventDate.month() == 3)
                march << r;
        QCOMPARE(listedIds(&page), idsOf(march));
    }

    void windowsOfferThePageByRole_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("open");
        // User has no risk rights; ER has.
        QTest::newRow("User") << "User" << false;
        QTest::newRow("ER") << "ER" << true;
    }

    // Staff without risk rights find the item disabled and the page refuses before any
    // statement; the administration window's page refuses anyone but RM and IT.
    void windowsOfferThePageByRole()
    {
        QFETCH(QString, role);
        QFETCH(bool, open);
        loginAs(role);
        QScopedPointer<TfrmWriteRisk> window(new TfrmWriteRisk());
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.data()));
        auto* item = child<TaskItem>(window.data(), QStringLiteral("btnOverview"));
        // A disabled item carries the closed hint as its tooltip, an enabled one no tooltip.
        QCOMPARE(item->isEnabled(), open);
        QCOMPARE(item->toolTip(), open ? QString() : OverviewPage::closedHint());
        // A click on the disabled item must not bring up the page.
        QTest::mouseClick(item, Qt::LeftButton);
        QCOMPARE(window->findChild<OverviewPage*>() != nullptr, open);
        // For both roles the page is run directly, so for User the page itself must refuse, with
        // the tooltip text as its one message.
        OverviewPage* page = window->overviewPage();
        QCOMPARE(page->scope(), OverviewPage::Scope::OwnDepartment);
        setPeriod(page, periodStart, periodEnd);
        page->btnOverviewRunClick();
        QCOMPARE(dialogs->takeTexts(), open ? QStringList() : QStringList { item->toolTip() });
        if (open)
            QVERIFY(child<Query>(page, QStringLiteral("QOverviewMonthsDep"))->isOpen());
        // After a refused run no query may be open.
        for (const Query* q : page->findChildren<Query*>())
            QVERIFY2(open || !q->isOpen(), qPrintable(q->objectName()));

        // The whole hospital's page is RM's and IT's only, whatever opened it.
        OverviewPage hospital(OverviewPage::Scope::Hospital, nullptr);
        hospital.pageShown();
        setPeriod(&hospital, periodStart, periodEnd);
        hospital.btnOverviewRunClick();
        QCOMPARE(dialogs->takeTexts().size(), 2);
        for (const Query* q : hospital.findChildren<Query*>())
            QVERIFY2(!q->isOpen(), qPrintable(q->objectName()));
    }

    void administrationWindowHasTheItem()
    {
        loginAs(QStringLiteral("IT"));
        // A raw pointer, so it is closed and deleted by hand at the end.
        auto* window = new TfrmRiskMange();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QTest::mouseClick(child<TaskItem>(window, QStringLiteral("btnOverview")), Qt::LeftButton);
        auto* pages = child<QStackedWidget>(window, QStringLiteral("JvPageList1"));
        QCOMPARE(pages->currentWidget(), window->overviewPage());
        QCOMPARE(window->overviewPage()->scope(), OverviewPage::Scope::Hospital);
        // Every department to choose from, after "every department".
        auto* box = child<QComboBox>(window, QStringLiteral("cbOverviewDepartment"));
        // Six entries, the first with empty data standing for every department.
        QCOMPARE(box->count(), 6);
        QCOMPARE(box->itemData(0).toString(), QString());
        // Drops whatever messages the window raised while opening.
        dialogs->takeTexts();
        window->close();
        delete window;
    }

    void badPeriodsRunNothing_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("message");
        // Each row holds the masked start and end texts, as day/month/year, and the single message
        // the run must show.
        QTest::newRow("blank start") << ""
                                     << "10/03/2026"
                                     << "กรุณาใส่วันที่เริ่มต้นของช่วงเวลา";
        QTest::newRow("no such day") << "15/01/2026"
                                     << "31/02/2026"
                                     << "วันที่สิ้นสุดของช่วงเวลาไม่ถูกต้อง";
        QTest::newRow("reversed") << "10/03/2026"
                                  << "15/01/2026"
                                  << "วันที่เริ่มต้นต้องไม่เกินวันที่สิ้นสุดของช่วงเวลา";
    }

    void badPeriodsRunNothing()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, message);
        loginAs(QStringLiteral("RM"));
        OverviewPage page(OverviewPage::Scope::Hospital, nullptr);
        auto* ds1 = child<MaskedEdit>(&page, QStringLiteral("dsOverview1"));
        auto* ds2 = child<MaskedEdit>(&page, QStringLiteral("dsOverview2"));
        // The last twelve months until the user chooses.
        const QDate today = QDate::currentDate();
        // Before any choice the start is the first of the month eleven months back and the end is
        // today: with today in month 6, the start is the first of month 7 a year earlier, twelve
        // calendar months in all.
        QCOMPARE(ds1->date(), QDate(today.year(), today.month(), 1).addMonths(-11));
        QCOMPARE(ds2->date(), today);
        ds1->setMaskedText(from);
        ds2->setMaskedText(to);
        page.btnOverviewRunClick();
        // Exactly one message and nothing run: no query open, and the PDF export stays disabled.
        QCOMPARE(dialogs->takeTexts(), QStringList { message });
        for (const Query* q : page.findChildren<Query*>())
            QVERIFY2(!q->isOpen(), qPrintable(q->objectName()));
        QVERIFY(!child<QPushButton>(&page, QStringLiteral("btnExportPdf"))->isEnabled());
    }

    // The longest period still ends with its own last month.
    void longestPeriodKeepsItsLastMonth()
    {
        loginAs(QStringLiteral("RM"));
        OverviewPage page(OverviewPage::Scope::Hospital, nullptr);
        // Starting MaxMonths - 1 months before the tenth of March, the months from the start's
        // month through March number exactly MaxMonths.
        const QDate from = QDate(2026, 3, 10).addMonths(-(OverviewPage::MaxMonths - 1));
        setPeriod(&page, from, periodEnd);
        page.btnOverviewRunClick();
        QCOMPARE(dialogs->takeTexts(), QStringList());
        const QList<Overview::Month> months = page.months();
        QCOMPARE(months.size(), OverviewPage::MaxMonths);
        // Months start on their first day even when the period starts mid-month.
        QCOMPARE(months.first().start, QDate(from.year(), from.month(), 1));
        QCOMPARE(months.last().start, QDate(2026, 3, 1));
        int total = 0;
        for (const Overview::Month& m : months)
            total += m.total;
        // The earlier start pulls in id 2, the day before periodStart; id 4, after periodEnd,
        // stays out: 28 + 1.
        QCOMPARE(total, int(reportsOf({}).size()) + 1); // and the day before the period
    }

    // A bar or a grid row lists exactly its reports; with a department chosen, that
    // department's only.
    void clicksListTheirReports()
    {
        loginAs(QStringLiteral("RM"));
        OverviewPage page(OverviewPage::Scope::Hospital, nullptr);
        page.pageShown();
        setPeriod(&page, periodStart, periodEnd);
        page.btnOverviewRunClick();

        // A bar of February in the stacked chart (any harm group's set).
        QChart* chart = page.monthsChartShown();
        auto* series = qobject_cast<QStackedBarSeries*>(chart->series().value(0));
        QVERIFY(series);
        // Category 1 is February; whichever set is clicked, the list holds the whole month, 9
        // reports.
        emit series->barSets().at(Overview::HarmNone)->clicked(1);
        QList<Report> february;
        for (const Report& r : reportsOf({}))
            if (r.eventDate.month() == 2)
                february << r;
        QCOMPARE(listedIds(&page), idsOf(february));

        // Topic 1, the most reported.
        auto* topics = child<DataGrid>(&page, QStringLiteral("cxGridOverviewTopics"));
        // Topic 1, with 6 reports, heads the list.
        QCOMPARE(topics->cellText(0, QStringLiteral("colTopicId")), QStringLiteral("1"));
        // The click lists ids 1, 5, 8, 9, 10 and 11; id 2 shares the topic but lies outside the
        // period.
        topics->clickCell(0, QStringLiteral("colTopic"));
        QList<Report> topicOne;
        for (const Report& r : reportsOf({}))
            if (r.topic == QVariant(1))
                topicOne << r;
        QCOMPARE(listedIds(&page), idsOf(topicOne));

        // A department's row.
        auto* departments = child<DataGrid>(&page, QStringLiteral("cxGridOverviewDepartments"));
        // The row is found by its label, as the grid orders rows by count.
        int ipd = -1;
        for (int r = 0; r < departments->rowCount(); ++r)
            if (departments->cellText(r, QStringLiteral("colDepartment")) == u"IPD1")
                ipd = r;
        departments->clickCell(ipd, QStringLiteral("colDepartment"));
        QCOMPARE(listedIds(&page), idsOf(reportsOf(QStringLiteral("IPD1"))));

        // The first month with ER chosen: ER's reports from the period's first day on.
        chooseDepartment(&page, QStringLiteral("ER"));
        // Run again after choosing ER; the January click then lists ids 1 and 5 only, not id 2 of
        // the day before.
        page.btnOverviewRunClick();
        child<DataGrid>(&page, QStringLiteral("cxGridOverviewMonths"))
            ->clickCell(0, QStringLiteral("colMonth"));
        QList<Report> january;
        for (const Report& r : reportsOf(QStringLiteral("ER")))
            if (r.eventDate.month() == 1)
                january << r;
        QCOMPARE(listedIds(&page), idsOf(january));
        // None of the clicks or runs showed a message.
        QCOMPARE(dialogs->takeTexts(), QStringList());
    }

    // The files as the committee gets them: the PDF with its Thai text and the picked topic's
    // matrix, and the register with the HN as text.
    void exportsWriteTheFiles()
    {
        QTemporaryDir dir;
        loginAs(QStringLiteral("RM"));
        OverviewPage page(OverviewPage::Scope::Hospital, nullptr);
        // A fixed size for the page before anything is exported.
        page.resize(900, 600);
        page.pageShown();
        setPeriod(&page, periodStart, periodEnd);
        chooseDepartment(&page, QStringLiteral("ER"));
        page.btnOverviewRunClick();
        QString path;
        // The lambda captures path by reference and returns it as it stands when called, so each
        // later assignment names the next file.
        page.setSaveFileChooser(
            [&path](const QString&, const QString&, const QString&) { return path; });

        // Pick topic 1 for its matrix.
        auto* topics = child<DataGrid>(&page, QStringLiteral("cxGridOverviewTopics"));
        // Selecting row 0, topic 1, picks the topic whose matrix goes into the PDF.
        topics->view()->selectionModel()->select(topics->view()->model()->index(0, 0),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        path = dir.filePath(QStringLiteral("overview"));
        child<QPushButton>(&page, QStringLiteral("btnExportPdf"))->click();
        // Given without a suffix, the file is saved with ".pdf" appended, and the message names
        // that full path.
        const QString pdf = path + QStringLiteral(".pdf");
        QCOMPARE(dialogs->takeTexts(), QStringList { QStringLiteral("บันทึกไฟล์เรียบร้อย\n") + pdf });
        QProcess text;
        // With -layout and "-" as output, pdftotext writes the page text to standard output.
        text.start(
            QStringLiteral("pdftotext"), { QStringLiteral("-layout"), pdf, QStringLiteral("-") });
        QVERIFY(text.waitForFinished(60000));
        const QString content = QString::fromUtf8(text.readAllStandardOutput());
        QVERIFY2(content.contains(QStringLiteral("ภาพรวมความเสี่ยง")), qPrintable(content.left(400)));
        QVERIFY(content.contains(QStringLiteral("หน่วยงาน ER")));
        QVERIFY(content.contains(QStringLiteral("ผู้ป่วยพลัดตกหกล้มในห้องฉุกเฉิน")));
        QVERIFY(content.contains(QStringLiteral("Matrix")));
        // pdftotext ends each page with a form feed, so two or more mean at least two pages.
        QVERIFY(content.count(u'\f') >= 2);

        // The whole hospital has no matrix, and says so.
        chooseDepartment(&page, QString());
        page.btnOverviewRunClick();
        topics->view()->selectionModel()->select(topics->view()->model()->index(0, 0),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        path = dir.filePath(QStringLiteral("all.pdf"));
        page.btnExportPdfClick();
        // The export with every department and a topic picked must leave exactly one message,
        // carrying the expected matrix text.
        const QStringList told = dialogs->takeTexts();
        QCOMPARE(told.size(), 1);
        QVERIFY(told.first().contains(QStringLiteral("Matrix คำนวณได้เมื่อเลือกหน่วยงานเดียว")));

        // The register of ER's period: HN "0001234" stays text.
        chooseDepartment(&page, QStringLiteral("ER"));
        page.btnOverviewRunClick();
        // This path already has its suffix, and the message names it unchanged.
        path = dir.filePath(QStringLiteral("register.xlsx"));
        page.btnExportXlsxClick();
        QCOMPARE(dialogs->takeTexts(), QStringList { QStringLiteral("บันทึกไฟล์เรียบร้อย\n") + path });
        // Read back as JSON: one sheet, rows of cells, each with a value and a type.
        const QJsonArray sheets = XlsxReadBack::sheets(path);
        QCOMPARE(sheets.size(), 1);
        int hn = 0;
        for (const QJsonValue& row :
            sheets.at(0).toObject().value(QStringLiteral("rows")).toArray())
            for (const QJsonValue& cell : row.toArray())
                if (cell.toObject().value(QStringLiteral("value")).toString() == u"0001234") {
                    QCOMPARE(cell.toObject().value(QStringLiteral("type")).toString(),
                        QStringLiteral("str"));
                    ++hn;
                }
        // Every report of ER in the period has HN "0001234", so the text cells number nine, one
        // per row.
        QCOMPARE(hn, int(reportsOf(QStringLiteral("ER")).size()));
    }
};

// QTEST_MAIN creates the application and runs the private slots in declaration order.
QTEST_MAIN(TestOverview)
#include "tst_overview.moc"
