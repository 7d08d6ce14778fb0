// Likelihood bands of a department's topics and the risk matrix of a period: adding and
// deleting bands, processing a period, the likelihood of each severity level, the colours, the
// heat map and the saved files.
#include "app/frm_Main.h"
#include "core/Globals.h"
#include "core/TopicMatrix.h"
#include "data/Query.h"
#include "data/frm_DataModule.h"
#include "db/TestDb.h"
#include "db/XlsxReadBack.h"
#include "reporting/MatrixPage.h"
#include "reporting/TopicBandsTab.h"
#include "reporting/frm_WriteRisk.h"
#include "ui/AppFixture.h"
#include "ui/Controls.h"
#include "widgets/DataGrid.h"
#include "widgets/Look.h"
#include "widgets/MaskedEdit.h"
#include "widgets/RiskHeatMap.h"
#include "widgets/TaskItem.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSet>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The default period that process() types in. Reports on either bound day belong to it; a day
// before or after does not.
const QDate periodStart(2026, 1, 1);
const QDate periodEnd(2026, 1, 31);
// The name tests expect topic 1 to carry, compared with grid cells, heat-map titles and saved
// files.
const QString fallTopic = QStringLiteral("ผู้ป่วยพลัดตกหกล้มในห้องฉุกเฉิน"); // topic 1, ER

// Counter behind the report serials. It is never reset, so serials stay distinct for the whole
// run, across tests as well.
int serialNumber = 0;

// Reports as the entry page writes them, all by the ER nurse; a null level is stored as NULL.
void addReports(int topic, const QString& level, const QDate& day, int count,
    const QString& department = QStringLiteral("ER"))
{
    // A null level becomes the bare SQL keyword NULL, any other text is put between single quotes
    // as it is, so the level must not itself hold a quote; an empty but non-null string is stored
    // as ''.
    const QString levelValue = level.isNull() ? QStringLiteral("NULL") : u'\'' + level + u'\'';
    // Every row of one call shares topic, level, day and department; only the serial differs. For
    // example, three reports after five earlier ones get the serials s6, s7 and s8.
    QStringList rows;
    for (int i = 0; i < count; ++i)
        rows << QStringLiteral("('s%1', '1100000000013', 'วันพุธ', '000000001', %2, %3, '%4', "
                               "'08:30:00', '%5')")
                    .arg(++serialNumber)
                    .arg(topic)
                    .arg(levelValue, day.toString(Qt::ISODate), department);
    // All reports of one call go in a single multi-row insert. The cid, write_date_thai, hn and
    // event_time values are the same fixed texts for every report, which the saved-file tests
    // expect back.
    TestDb::exec(QStringLiteral("insert into risk_report (serial, cid, write_date_thai, hn, "
                                "risk_second_choice, risk_level, event_date, event_time, "
                                "department) values ")
        + rows.join(u','));
}

// Bands of levels 1, 2, ... for a topic: {min, max} each.
void addBands(int topic, const QList<QPair<int, int>>& bands,
    const QString& department = QStringLiteral("ER"))
{
    // Bands are numbered by their place in the list, so bands.at(0) becomes level 1. The pattern
    // is always '4x4'. For example, standardBands gives levels 1 to 4, and standardBands.mid(0, 3)
    // gives only levels 1 to 3.
    for (int level = 1; level <= bands.size(); ++level)
        TestDb::exec(
            QStringLiteral("insert into risk_likelihood (freq_pattern, freq_min, freq_max, "
                           "freq_level, freq_dep, risk_second_choice) values "
                           "('4x4', %1, %2, %3, '%4', %5)")
                .arg(bands.at(level - 1).first)
                .arg(bands.at(level - 1).second)
                .arg(level)
                .arg(department)
                .arg(topic));
}

using Bands = QList<QPair<int, int>>;

// The box the matrix page shows when the department has fewer than four bands for the clicked
// topic, with the department code and the number of bands it does have.
QString bandsMissing(const QString& department, int bands)
{
    return QStringLiteral("หน่วยงาน %1 มี Mattrix Level ของหัวข้อนี้ %2 ระดับ "
                          "ต้องมีครบ 4 ระดับจึงจะคำนวณ Matrix ได้")
        .arg(department)
        .arg(bands);
}

// Logs in with a fixed id, name and position under the given role. Tests use the role as the
// department the page filters by.
void loginAs(const QString& role)
{
    AppFixture::login(QStringLiteral("1100000000099"), QStringLiteral("ทดสอบ บทบาท"),
        QStringLiteral("พยาบาลวิชาชีพ"), role);
}

// Every mark of every cell whole and in order on its lines, each line within its cell at a
// legible size; the same for the marks outside the matrix within the area.
void verifyLegible(const RiskHeatMap* map, const RiskHeatMap::Layout& l, const QRect& area)
{
    // Joining the lines with two spaces gives back the full text only if no mark was cut across
    // lines or reordered, since cellText separates marks with two spaces too. An empty block
    // passes only when the expected text is empty; otherwise the font must be at least the
    // smallest allowed size, the box must lie in its room, and the stacked lines and each line's
    // width must fit the box.
    auto verifyBlock = [](const RiskHeatMap::TextBlock& block, const QString& all,
                           const QRect& room, const QString& where) {
        QCOMPARE(block.lines.join(QStringLiteral("  ")), all);
        if (block.lines.isEmpty())
            return;
        const QFontMetrics metrics(block.font);
        QVERIFY2(block.font.pixelSize() >= RiskHeatMap::SmallestTextPixels, qPrintable(where));
        QVERIFY2(room.contains(block.box), qPrintable(where));
        QVERIFY2(block.lines.size() * metrics.height() <= block.box.height(), qPrintable(where));
        for (const QString& line : block.lines)
            QVERIFY2(metrics.horizontalAdvance(line) <= block.box.width(),
                qPrintable(where + u' ' + line));
    };
    // Checks every one of the Levels x Levels cells against the text the map reports for it.
    for (int likelihood = 1; likelihood <= RiskHeatMap::Levels; ++likelihood) {
        for (int severity = 1; severity <= RiskHeatMap::Levels; ++severity)
            verifyBlock(l.cellMarks(likelihood, severity), map->cellText(likelihood, severity),
                l.cell(likelihood, severity),
                QStringLiteral("cell %1,%2").arg(likelihood).arg(severity));
    }
    // With nothing outside the matrix, the expected text is an empty QString, so the outside block
    // must have no lines at all. Otherwise its text carries the prefix before the marks.
    const QString outside = map->outsideText();
    verifyBlock(l.outside, outside.isEmpty() ? QString() : QStringLiteral("นอกตาราง:  ") + outside,
        area, QStringLiteral("outside"));
}
// Contiguous bands: each count from 0 to 99 falls in exactly one of them; for example, 3 falls in
// level 2 and 10 in level 4.
const Bands standardBands { { 0, 2 }, { 3, 5 }, { 6, 9 }, { 10, 99 } };

// Counts the band rows of a topic across every department, not just the logged-in one.
int bandCount(int topic)
{
    return TestDb::scalar(
        QStringLiteral("select count(*) from risk_likelihood where risk_second_choice = %1")
            .arg(topic))
        .toInt();
}

// Displayed row of a grid whose cell shows the text, or -1.
int rowShowing(DataGrid* grid, const QString& column, const QString& text)
{
    // Exact text match on the displayed cell; the first matching row wins.
    for (int r = 0; r < grid->rowCount(); ++r) {
        if (grid->cellText(r, column) == text)
            return r;
    }
    return -1;
}

// Reads the model's BackgroundRole; a cell without one yields an invalid QColor, which tests
// compare with QColor() for rows that get no colour.
QColor cellBackground(DataGrid* grid, int row, const QString& column)
{
    const QVariant v
        = grid->view()->model()->index(row, grid->columnIndex(column)).data(Qt::BackgroundRole);
    // A set background is taken as a brush and only its colour is compared.
    return v.isValid() ? v.value<QBrush>().color() : QColor();
}

} // namespace

// Each test gets a fresh bands tab and matrix page, built in init() and deleted in cleanup(). The
// scripted dialogs live for the whole run and collect every box a test causes.
class TestMatrix : public QObject {
    Q_OBJECT

    ScriptedDialogs* dialogs = nullptr;
    // Guarded pointers: one that is deleted elsewhere reads as null, and cleanup() may delete them
    // either way.
    QPointer<TopicBandsTab> tab;
    QPointer<MatrixPage> page;
    // Folder for the saved files, checked in initTestCase(); it is removed when the test object
    // goes.
    QTemporaryDir files;

    // Tab 3: loads the department's topics and clicks the one with this key.
    void chooseTopic(int topic)
    {
        // The topics are loaded first, so bands the test added just before are read with them. A
        // failed QVERIFY here returns only from this helper; the failure is still recorded for the
        // test.
        tab->load();
        auto* topics = child<DataGrid>(tab, QStringLiteral("cxGrid4"));
        const int row = rowShowing(topics,
            QStringLiteral("cxGridDBTableView2risk_second_choice_id"), QString::number(topic));
        QVERIFY(row >= 0);
        topics->clickCell(row, QStringLiteral("cxGridDBTableView2detail"));
    }

    void addBand(const QString& level, const QString& min, const QString& max)
    {
        // The level is typed as edit text, so values the list does not offer, such as 5 or a word,
        // reach the page's checks.
        child<QComboBox>(tab, QStringLiteral("cbMattrixLevel"))->setEditText(level);
        child<QLineEdit>(tab, QStringLiteral("edtMattrixMin"))->setText(min);
        child<QLineEdit>(tab, QStringLiteral("edtMattrixMax"))->setText(max);
        // Only clicks add; the tests read the boxes and the stored rows themselves.
        QTest::mouseClick(
            child<QPushButton>(tab, QStringLiteral("btnAddMattrixLevel")), Qt::LeftButton);
    }

    // Looks the grid up under whichever page `page` points to at the moment.
    DataGrid* grid(const char* name) { return child<DataGrid>(page, QString::fromLatin1(name)); }

    // The matrix page: the period, "ประมวลผล", and a click on the topic's count row.
    void process(const QDate& from = periodStart, const QDate& to = periodEnd)
    {
        // Both dates go in through the masked edits before cxButton3 is clicked, so the page reads
        // the period from the boxes.
        child<MaskedEdit>(page, QStringLiteral("ds1"))->setDate(from);
        child<MaskedEdit>(page, QStringLiteral("ds2"))->setDate(to);
        QTest::mouseClick(child<QPushButton>(page, QStringLiteral("cxButton3")), Qt::LeftButton);
    }

    void clickCount(int topic)
    {
        // Clicking the detail cell of the topic's count row is what computes that topic's matrix,
        // band list and heat map.
        DataGrid* counts = grid("cxGrid9");
        const int row = rowShowing(counts,
            QStringLiteral("cxGridDBTableView7risk_second_choice_id"), QString::number(topic));
        QVERIFY2(row >= 0, qPrintable(QString::number(topic)));
        counts->clickCell(row, QStringLiteral("cxGridDBTableView7detail"));
    }

    // The matrix rows as "level:Severity:freq:Likelihood:LxS:Color".
    QStringList matrixRows()
    {
        // Empty cells give empty fields. For example, a level without a score reads "Z::4:2::".
        DataGrid* matrix = grid("cxGrid8");
        QStringList rows;
        for (int r = 0; r < matrix->rowCount(); ++r) {
            QStringList cells;
            // The six columns, each behind the view prefix of the matrix grid.
            for (const char* c : { "risk_level", "Severity", "freq", "Likelihood", "LxS", "Color" })
                cells << matrix->cellText(
                    r, QStringLiteral("cxGridDBTableView6") + QLatin1String(c));
            rows << cells.join(u':');
        }
        return rows;
    }

private slots:
    void initTestCase()
    {
        // The returned object records every message and error box for the tests to take.
        dialogs = AppFixture::start();
        // The program's fonts: the layout of the page and of the heat map depends on them.
        Look::applyToApplication();
        // Saving tests write into this folder, so it must exist.
        QVERIFY(files.isValid());
    }

    void init()
    {
        // Fresh data and the ER nurse's login before each test; the grouping mode is then set on
        // the program's own connection.
        TestDb::reset();
        AppFixture::loginAsErNurse();
        // The grouping statements must run where every selected column has to be grouped.
        AppFixture::onProgramConnection(
            QStringLiteral("set session sql_mode = concat(@@sql_mode, ',ONLY_FULL_GROUP_BY')"));
        // Standalone tab and page with empty lookups and no parent.
        tab = new TopicBandsTab(RiskLookups {}, nullptr);
        page = new MatrixPage(RiskLookups {}, nullptr);
        // Any attempt to ask for a file fails the test, so a saving test must install its own
        // chooser first. The empty string returned is what the page gets on a cancelled dialog.
        page->setSaveFileChooser([](const QString&, const QString&, const QString&) {
            QTest::qFail("no file was to be asked for", __FILE__, __LINE__);
            return QString();
        });
    }

    void cleanup()
    {
        // Checked before the widgets are deleted, so boxes raised during deletion do not count for
        // the test.
        QCOMPARE(dialogs->unexpected(), QStringList());
        // Every box a test caused is one it expected.
        QCOMPARE(dialogs->takeTexts(), QStringList());
        delete tab;
        delete page;
    }

    // ---- Tab 3: bands of a topic ----

    void topicListAndChoice()
    {
        // The keys are sorted because the grid's order is not what is tested.
        tab->load();
        auto* topics = child<DataGrid>(tab, QStringLiteral("cxGrid4"));
        QStringList keys;
        for (int r = 0; r < topics->rowCount(); ++r)
            keys << topics->cellText(r, QStringLiteral("cxGridDBTableView2risk_second_choice_id"));
        keys.sort();
        QCOMPARE(keys, (QStringList { "1", "2" })); // the ER topics only

        // The IPD1 band of topic 1 must stay out of the list; only ER's two bands show.
        addBands(1, { { 0, 2 } }, QStringLiteral("IPD1")); // not the department's: not listed
        addBands(1, { { 0, 3 }, { 4, 8 } });
        chooseTopic(1);
        QCOMPARE(child<QLineEdit>(tab, QStringLiteral("edRisk_second_choice_id"))->text(), "1");
        QCOMPARE(child<QLineEdit>(tab, QStringLiteral("edRisk_second_choice"))->text(), fallTopic);
        auto* bands = child<DataGrid>(tab, QStringLiteral("cxGrid5"));
        QCOMPARE(bands->rowCount(), 2);
        // The band rows carry the topic's name in their detail column.
        QCOMPARE(bands->cellText(0, QStringLiteral("cxGridDBTableView3detail")), fallTopic);
    }

    void addBeforeAnyTopicIsRefused()
    {
        // No topic has been chosen yet in this test, so the add is refused with one message box
        // and nothing is stored.
        addBand(QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("2"));
        const auto shown = dialogs->take();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().kind, QStringLiteral("message"));
        QCOMPARE(shown.first().text, QStringLiteral("กรุณาเลือกหัวข้อความเสี่ยงก่อนเพิ่มระดับ"));
        QCOMPARE(TestDb::scalar(QStringLiteral("select count(*) from risk_likelihood")).toInt(), 0);
    }

    void addBandChecks_data()
    {
        // present: how many of standardBands are stored first, as levels 1 to present.
        QTest::addColumn<int>("present"); // bands 1..n already there
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("min");
        QTest::addColumn<QString>("max");
        QTest::addColumn<QString>("message"); // empty: stored
        const QString full = QStringLiteral("ไม่สามารถเพิ่มข้อมูลได้เนื่องจากข้อมูลเต็มจำนวนที่กำหนด");
        const QString minAboveMax = QStringLiteral("ค่า Min ต้องไม่มากกว่าค่า Max");
        // Each row below pins the order of the checks. An existing level is refused even with
        // unreadable bounds. A fifth band is refused as full before its bounds are read. With
        // three bands, level 5 fails the level range check instead. With none, the level, Min and
        // Max are each checked for being whole numbers, and then Min against Max.
        QTest::newRow("first band") << 0 << "1"
                                    << "0"
                                    << "2"
                                    << "";
        // Min equal to Max is a valid band one count wide.
        QTest::newRow("one count wide") << 1 << "2"
                                        << "3"
                                        << "3"
                                        << "";
        QTest::newRow("fourth band") << 3 << "4"
                                     << "10"
                                     << "99"
                                     << "";
        // Four bands are already there, yet the duplicate message wins over the full one, so the
        // duplicate check comes first.
        QTest::newRow("exists, checked before anything else")
            << 4 << "2"
            << "x"
            << "y" << QStringLiteral("มี Mattrix ระดับ 2 อยู่แล้ว");
        QTest::newRow("full at four") << 4 << "5"
                                      << "1"
                                      << "2" << full;
        QTest::newRow("full before the bounds") << 4 << "5"
                                                << "x"
                                                << "" << full;
        QTest::newRow("three bands, a typed level 5 is no level")
            << 3 << "5"
            << "100"
            << "200" << QStringLiteral("ระดับ (Level) ต้องเป็น 1 ถึง 4");
        QTest::newRow("level not a whole number")
            << 0 << "หนึ่ง"
            << "0"
            << "2" << QStringLiteral("กรุณาใส่ Mattrix Level เป็นเลขจำนวนเต็ม");
        QTest::newRow("min not a whole number")
            << 0 << "1"
            << "1.5"
            << "2" << QStringLiteral("กรุณาใส่ Min เป็นเลขจำนวนเต็ม");
        QTest::newRow("max empty") << 0 << "1"
                                   << "0"
                                   << "" << QStringLiteral("กรุณาใส่ Max เป็นเลขจำนวนเต็ม");
        QTest::newRow("min above max") << 0 << "1"
                                       << "5"
                                       << "2" << minAboveMax;
    }

    void addBandChecks()
    {
        QFETCH(int, present);
        QFETCH(QString, level);
        QFETCH(QString, min);
        QFETCH(QString, max);
        QFETCH(QString, message);
        // standardBands.mid(0, 0) is empty, so "first band" starts without any band.
        addBands(1, standardBands.mid(0, present));
        chooseTopic(1);
        addBand(level, min, max);

        // Exactly one box with the expected text, or none at all when the band is stored.
        QCOMPARE(dialogs->takeTexts(), message.isEmpty() ? QStringList() : QStringList { message });
        // One more band only when nothing was refused; for example, three present plus the fourth
        // band gives 4.
        const int expected = present + (message.isEmpty() ? 1 : 0);
        QCOMPARE(bandCount(1), expected);
        // The list is read again in every case.
        QCOMPARE(child<DataGrid>(tab, QStringLiteral("cxGrid5"))->rowCount(), expected);
        if (message.isEmpty()) {
            // The stored row takes the typed bounds, the '4x4' pattern and the logged-in
            // department, joined here with '|'.
            QCOMPARE(
                TestDb::scalar(
                    QStringLiteral(
                        "select concat_ws('|', freq_pattern, freq_min, freq_max, freq_dep) from "
                        "risk_likelihood where risk_second_choice = 1 and freq_level = %1")
                        .arg(level))
                    .toString(),
                QStringLiteral("4x4|%1|%2|ER").arg(min, max));
        }
        // The inputs stay for the next band.
        QCOMPARE(child<QLineEdit>(tab, QStringLiteral("edtMattrixMin"))->text(), min);
    }

    void deleteFocusedBandWithoutQuestion()
    {
        addBands(1, standardBands);
        chooseTopic(1);
        auto* bands = child<DataGrid>(tab, QStringLiteral("cxGrid5"));
        // Clicking any cell of the level-3 row makes it the focused band.
        const int row = rowShowing(bands, QStringLiteral("cxGridDBTableView3freq_level"), "3");
        bands->clickCell(row, QStringLiteral("cxGridDBTableView3id"));
        auto* remove = child<QPushButton>(tab, QStringLiteral("cxButton1"));
        QTest::mouseClick(remove, Qt::LeftButton);
        QCOMPARE(dialogs->takeTexts(), QStringList());
        // The remaining levels keep their numbers, 1, 2 and 4; nothing is renumbered.
        QCOMPARE(
            TestDb::scalar(QStringLiteral("select group_concat(freq_level order by freq_level) "
                                          "from risk_likelihood"))
                .toString(),
            QStringLiteral("1,2,4"));
        QCOMPARE(bands->rowCount(), 3);

        // A topic without bands: nothing to delete, nothing said.
        chooseTopic(2);
        QTest::mouseClick(remove, Qt::LeftButton);
        QCOMPARE(bandCount(1), 3);
    }

    // ---- The matrix page ----

    void processCountsTheDepartmentsReportsOfThePeriod()
    {
        // Same name as topic 2: counted apart, by key.
        TestDb::exec(
            QStringLiteral("insert into risk_second_choice (risk_second_choice_id, detail, "
                           "clinic, risk_department) values (9, 'ให้ยาผิดชนิด', 'CLINIC', 'ER')"));
        // Topic 1 counts 2 + 1 = 3 in-period ER reports. The 5 + 5 outside the period and the 4 of
        // IPD1 are not counted.
        addReports(1, QStringLiteral("E"), periodStart, 2); // both ends belong to the period
        addReports(1, QStringLiteral("A"), periodEnd, 1);
        addReports(1, QStringLiteral("E"), periodStart.addDays(-1), 5); // outside
        addReports(1, QStringLiteral("E"), periodEnd.addDays(1), 5);
        addReports(1, QStringLiteral("E"), periodStart, 4, QStringLiteral("IPD1")); // not ours
        addReports(2, QStringLiteral("B"), periodStart.addDays(10), 2);
        addReports(9, QStringLiteral("B"), periodStart.addDays(10), 1);
        // Two topics that are gone since: one row without a name.
        addReports(9998, QStringLiteral("B"), periodStart.addDays(3), 1);
        addReports(9999, QStringLiteral("B"), periodStart.addDays(4), 2);

        process();
        // Every ER report of the period: 3 + 2 + 1 + 1 + 2 = 9.
        QCOMPARE(grid("cxGrid6")->rowCount(), 9);
        QCOMPARE(
            grid("cxGrid6")->cellText(0, QStringLiteral("cxGridDBTableView4department")), "ER");
        DataGrid* counts = grid("cxGrid9");
        QStringList got;
        for (int r = 0; r < counts->rowCount(); ++r)
            got << counts->cellText(r, QStringLiteral("cxGridDBTableView7risk_second_choice_id"))
                    + u' ' + counts->cellText(r, QStringLiteral("cxGridDBTableView7detail")) + u' '
                    + counts->cellText(r, QStringLiteral("cxGridDBTableView7cc"));
        // Sorted because only the contents of the count rows are tested, not their order.
        got.sort();
        QCOMPARE(got,
            (QStringList { "  3", "1 " + fallTopic + " 3", "2 ให้ยาผิดชนิด 2", "9 ให้ยาผิดชนิด 1" }));
    }

    void likelihoodOfACount_data()
    {
        QTest::addColumn<Bands>("bands");
        QTest::addColumn<int>("count"); // reports of severity E (score 3)
        QTest::addColumn<int>("likelihood");
        // fromOne starts at 1, and withGap leaves 3 in no band.
        const Bands fromOne { { 1, 2 }, { 3, 5 }, { 6, 9 }, { 10, 99 } };
        const Bands withGap { { 0, 2 }, { 4, 5 }, { 6, 9 }, { 10, 99 } };
        QTest::newRow("1 in 0-2") << standardBands << 1 << 1;
        QTest::newRow("2, the top of level 1") << standardBands << 2 << 1;
        QTest::newRow("3, the bottom of level 2 (LxS 6)") << standardBands << 3 << 2;
        QTest::newRow("9, the top of level 3") << standardBands << 9 << 3;
        QTest::newRow("10, the bottom of level 4") << standardBands << 10 << 4;
        // A count in no band has likelihood 0, so its LxS is 0 and colourFor(0) is an invalid
        // colour.
        QTest::newRow("100, above every band") << standardBands << 100 << 0;
        QTest::newRow("1, the bottom of level 1 from 1") << fromOne << 1 << 1;
        QTest::newRow("2 in 1-2") << fromOne << 2 << 1;
        QTest::newRow("3, between bands") << withGap << 3 << 0;
    }

    void likelihoodOfACount()
    {
        QFETCH(Bands, bands);
        QFETCH(int, count);
        QFETCH(int, likelihood);
        addBands(1, bands);
        addReports(1, QStringLiteral("E"), periodStart.addDays(3), count);
        process();
        clickCount(1);
        // The band grid lists the topic's four bands.
        QCOMPARE(grid("cxGrid7")->rowCount(), 4);

        // E has severity 3, so LxS is three times the likelihood. For example, a count of 3 gives
        // likelihood 2, LxS 6 and the row "E:3:3:2:6:6"; the Color column shows the LxS number
        // too.
        const QString lxs = QString::number(likelihood * 3);
        QCOMPARE(matrixRows(),
            QStringList { QStringLiteral("E:3:%1:%2:%3:%3").arg(count).arg(likelihood).arg(lxs) });
        // The Color cell is painted as colourFor(LxS); with likelihood 0 both sides are an invalid
        // colour.
        QCOMPARE(cellBackground(grid("cxGrid8"), 0, QStringLiteral("cxGridDBTableView6Color")),
            RiskHeatMap::colourFor(likelihood * 3));
        auto* heatMap = child<RiskHeatMap>(page, QStringLiteral("RiskHeatMap1"));
        const QString mark = QStringLiteral("E (%1)").arg(count);
        // A mark goes to cell (likelihood, severity) when its count falls in a band, and outside
        // the matrix when it does not.
        if (likelihood > 0) {
            QCOMPARE(heatMap->cellText(likelihood, 3), mark);
            QCOMPARE(heatMap->outsideText(), QString());
        } else {
            QCOMPARE(heatMap->outsideText(), mark);
        }
    }

    void oneRowPerSeverityLevel()
    {
        addBands(1, standardBands);
        // A: 1 report, likelihood 1, LxS 1, green.
        addReports(1, QStringLiteral("A"), periodStart, 1); // score 1
        // G: 100 reports, likelihood 0, LxS 0, no colour.
        addReports(1, QStringLiteral("G"), periodStart, 100); // score 4, above every band
        // H: 6 reports, likelihood 3, LxS 12, red.
        addReports(1, QStringLiteral("H"), periodStart, 6); // score 4
        // Z: 4 reports, likelihood 2 but no severity, so LxS and Color stay empty.
        addReports(1, QStringLiteral("Z"), periodStart, 4); // no score
        process();
        clickCount(1);
        // One row per level found, here in level order A, G, H, Z.
        QCOMPARE(matrixRows(),
            (QStringList { "A:1:1:1:1:1", "G:4:100:0:0:0", "H:4:6:3:12:12", "Z::4:2::" }));
        DataGrid* matrix = grid("cxGrid8");
        const QString colour = QStringLiteral("cxGridDBTableView6Color");
        QCOMPARE(cellBackground(matrix, 0, colour), Look::RiskGreen);
        QCOMPARE(cellBackground(matrix, 1, colour), QColor());
        QCOMPARE(cellBackground(matrix, 2, colour), Look::RiskRed);
        QCOMPARE(cellBackground(matrix, 3, colour), QColor());
        auto* heatMap = child<RiskHeatMap>(page, QStringLiteral("RiskHeatMap1"));
        QCOMPARE(heatMap->cellText(1, 1), QStringLiteral("A (1)"));
        QCOMPARE(heatMap->cellText(3, 4), QStringLiteral("H (6)"));
        // Marks that cannot be placed, for a count in no band or a level without a score, are
        // listed outside the matrix in row order.
        QCOMPARE(heatMap->outsideText(), QStringLiteral("G (100)  Z (4)"));
    }

    void topicWithoutFourBandsClearsTheMatrix()
    {
        addBands(1, standardBands);
        addBands(2, standardBands.mid(0, 3));
        addReports(1, QStringLiteral("E"), periodStart, 3);
        addReports(2, QStringLiteral("E"), periodStart, 3);
        process();
        clickCount(1);
        // With four bands the matrix has its single E row, and saving is possible.
        QCOMPARE(grid("cxGrid8")->rowCount(), 1);
        QVERIFY(child<QPushButton>(page, QStringLiteral("btnExportCsv"))->isEnabled());

        // Clicking a topic with three bands clears the previous topic's matrix and heat map and
        // disables both save buttons, while still listing the three bands it has.
        clickCount(2);
        QCOMPARE(dialogs->takeTexts(), QStringList { bandsMissing(QStringLiteral("ER"), 3) });
        QCOMPARE(grid("cxGrid7")->rowCount(), 3);
        QCOMPARE(grid("cxGrid8")->rowCount(), 0);
        QVERIFY(child<RiskHeatMap>(page, QStringLiteral("RiskHeatMap1"))->marks().isEmpty());
        QVERIFY(!child<QPushButton>(page, QStringLiteral("btnExportCsv"))->isEnabled());
        QVERIFY(!child<QPushButton>(page, QStringLiteral("btnExportPng"))->isEnabled());
    }

    void fourBandRuleCountsTheDepartmentsOwn_data()
    {
        QTest::addColumn<QString>("department");
        QTest::addColumn<int>("topic");
        QTest::addColumn<int>("ownBands");
        // other: another department given four bands of the same topic; they must not count toward
        // the four.
        QTest::addColumn<QString>("other"); // another department with four bands of the topic
        QTest::addColumn<int>("told"); // the band count the user is told of; -1: the matrix
        QTest::newRow("ER's four beside LAB's four") << "ER" << 1 << 4 << "LAB" << -1;
        QTest::newRow("ER's three beside LAB's four") << "ER" << 1 << 3 << "LAB" << 3;
        // OPD has no bands of its own for ER's topic 2, so it is told of 0 bands.
        QTest::newRow("OPD on ER's public topic") << "OPD" << 2 << 0 << "ER" << 0;
    }

    void fourBandRuleCountsTheDepartmentsOwn()
    {
        QFETCH(QString, department);
        QFETCH(int, topic);
        QFETCH(int, ownBands);
        QFETCH(QString, other);
        QFETCH(int, told);
        loginAs(department);
        addBands(topic, standardBands, other);
        addBands(topic, standardBands.mid(0, ownBands), department);
        addReports(topic, QStringLiteral("E"), periodStart, 3, department);
        process();
        clickCount(topic);

        QCOMPARE(dialogs->takeTexts(),
            told < 0 ? QStringList() : QStringList { bandsMissing(department, told) });
        // The bands listed are the ones the matrix uses: the department's own.
        DataGrid* bands = grid("cxGrid7");
        QCOMPARE(bands->rowCount(), ownBands);
        for (int r = 0; r < bands->rowCount(); ++r)
            QCOMPARE(bands->cellText(r, QStringLiteral("cxGridDBTableView5freq_dep")), department);
        // Once computed, 3 reports of E give likelihood 2 and LxS 6.
        QCOMPARE(matrixRows(), told < 0 ? QStringList { "E:3:3:2:6:6" } : QStringList());
    }

    // A department is its code byte for byte: the server's collation takes "rm" and "RM " for
    // "RM", the matrix does not.
    void departmentIsItsExactCode_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<int>("reports");
        QTest::addColumn<int>("told"); // as above
        QTest::newRow("RM") << "RM" << 3 << -1;
        QTest::newRow("lower case") << "rm" << 1 << 0;
        QTest::newRow("trailing blank") << "RM " << 2 << 0;
    }

    void departmentIsItsExactCode()
    {
        QFETCH(QString, role);
        QFETCH(int, reports);
        QFETCH(int, told);
        // Only "RM" has bands; reports exist under all three spellings.
        addBands(1, standardBands, QStringLiteral("RM"));
        addReports(1, QStringLiteral("E"), periodStart, 3, QStringLiteral("RM"));
        addReports(1, QStringLiteral("E"), periodStart, 1, QStringLiteral("rm"));
        addReports(1, QStringLiteral("E"), periodStart, 2, QStringLiteral("RM "));
        loginAs(role);
        process();
        // Each role sees only the reports stored under exactly its code: 3, 1 or 2.
        QCOMPARE(grid("cxGrid6")->rowCount(), reports);
        QCOMPARE(grid("cxGrid9")->cellText(0, QStringLiteral("cxGridDBTableView7cc")),
            QString::number(reports));
        clickCount(1);
        // "rm" and "RM " have no bands of their own, so each is told of 0 bands.
        QCOMPARE(dialogs->takeTexts(),
            told < 0 ? QStringList() : QStringList { bandsMissing(role, told) });
        QCOMPARE(matrixRows(),
            told < 0 ? QStringList { QStringLiteral("E:3:%1:2:6:6").arg(reports) } : QStringList());
    }

    void badPeriodIsRefused_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("message");
        // The masked edit's empty text stands for a date not entered.
        const QString blank = MaskedEdit::blankDate();
        QTest::newRow("start after end") << "31/01/2026"
                                         << "01/01/2026"
                                         << "วันที่เริ่มต้นต้องไม่เกินวันที่สิ้นสุดของช่วงเวลา";
        QTest::newRow("no start") << blank << "31/01/2026"
                                  << "กรุณาใส่วันที่เริ่มต้นของช่วงเวลา";
        QTest::newRow("no end") << "01/01/2026" << blank << "กรุณาใส่วันที่สิ้นสุดของช่วงเวลา";
        // A day that does not exist is refused as an invalid start date.
        QTest::newRow("no such day") << "31/02/2026"
                                     << "31/03/2026"
                                     << "วันที่เริ่มต้นของช่วงเวลาไม่ถูกต้อง";
        // An end date typed only in part is refused as an invalid end date.
        QTest::newRow("end half typed") << "01/01/2026"
                                        << "31/01/20"
                                        << "วันที่สิ้นสุดของช่วงเวลาไม่ถูกต้อง";
    }

    void badPeriodIsRefused()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, message);
        addBands(1, standardBands);
        addReports(1, QStringLiteral("E"), periodStart, 3);
        // A good period first, so there is a result that a refused period must leave in place.
        process();
        clickCount(1);
        // Raw text goes into the masks, which lets half-typed and impossible dates through to the
        // page's checks.
        child<MaskedEdit>(page, QStringLiteral("ds1"))->setMaskedText(from);
        child<MaskedEdit>(page, QStringLiteral("ds2"))->setMaskedText(to);

        // Refused with a word, and what was shown stays: no empty grids passing for a result.
        QTest::mouseClick(child<QPushButton>(page, QStringLiteral("cxButton3")), Qt::LeftButton);
        QCOMPARE(dialogs->takeTexts(), QStringList { message });
        // The earlier result is kept: 3 reports and one count row.
        QCOMPARE(grid("cxGrid6")->rowCount(), 3);
        QCOMPARE(grid("cxGrid9")->rowCount(), 1);
        // The matrix of a clicked topic is computed for the dates in the boxes: the same check.
        clickCount(1);
        QCOMPARE(dialogs->takeTexts(), QStringList { message });
        // The matrix computed earlier stays as it was.
        QCOMPARE(matrixRows(), QStringList { "E:3:3:2:6:6" });
    }

    // Staff without risk rights: the task item is closed with a hint, and the page runs nothing
    // for them (the reports of every ordinary writer carry the department "User").
    void matrixIsForDepartments_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("open");
        // The "User" role is the department every ordinary writer's reports carry.
        QTest::newRow("User") << "User" << false;
        QTest::newRow("ER") << "ER" << true;
    }

    void matrixIsForDepartments()
    {
        QFETCH(QString, role);
        QFETCH(bool, open);
        // Bands and reports are stored under the role itself, so "User" does have reports to find.
        addBands(1, standardBands, role);
        addReports(1, QStringLiteral("C"), periodStart, 4, role);
        loginAs(role);
        QScopedPointer<TfrmWriteRisk> window(new TfrmWriteRisk());
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.data()));
        auto* item = child<TaskItem>(window.data(), QStringLiteral("W7TaskItem1"));
        // The task item is disabled with a hint only for "User"; ER gets it enabled with no
        // tooltip.
        QCOMPARE(item->isEnabled(), open);
        QCOMPARE(item->toolTip(),
            open ? QString() : QStringLiteral("Matrix ใช้ได้เฉพาะผู้รับผิดชอบความเสี่ยงของหน่วยงาน"));
        QTest::mouseClick(item, Qt::LeftButton);
        // Closed, the page is not built by its item; the window still hands it out.
        QCOMPARE(window->findChild<MatrixPage*>() != nullptr, open);
        // The page is fetched from the window even when the disabled item did not build it.
        MatrixPage* matrixPage = window->matrixPage();
        QCOMPARE(
            child<QStackedWidget>(window.data(), QStringLiteral("RiskPageList"))->currentWidget()
                == matrixPage,
            open);

        // The page itself refuses as well, before any statement.
        child<MaskedEdit>(matrixPage, QStringLiteral("ds1"))->setDate(periodStart);
        child<MaskedEdit>(matrixPage, QStringLiteral("ds2"))->setDate(periodEnd);
        // The click handler is called directly, since the item cannot be clicked when it is
        // disabled.
        matrixPage->cxButton3Click();
        // Refused with the same text as the item's hint; ER sees the 4 reports of type C.
        QCOMPARE(dialogs->takeTexts(), open ? QStringList() : QStringList { item->toolTip() });
        QCOMPARE(child<DataGrid>(matrixPage, QStringLiteral("cxGrid6"))->rowCount(), open ? 4 : 0);
        if (!open) {
            // No query of a refused page may be open, which shows that no statement ran.
            for (const Query* q : matrixPage->findChildren<Query*>())
                QVERIFY2(!q->isOpen(), qPrintable(q->objectName()));
        }
    }

    // Levels that share a score share a cell: every one of them, with its count, is set whole
    // and legible, on screen at the window's first size and in the saved picture.
    void crowdedCellsShowEveryMark()
    {
        addBands(1, standardBands);
        const QString levels = QStringLiteral("ABCDEFGHI");
        for (int i = 0; i < levels.size(); ++i)
            addReports(1, levels.mid(i, 1), periodStart, 10 + 11 * i); // all of likelihood 4
        // A null QString stores a NULL level; its 2 reports go outside under their own label.
        addReports(1, QString(), periodStart, 2); // no level
        QScopedPointer<TfrmWriteRisk> window(new TfrmWriteRisk());
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.data()));
        QTest::mouseClick(
            child<TaskItem>(window.data(), QStringLiteral("W7TaskItem1")), Qt::LeftButton);
        // The window's page, for the helpers, while the test runs.
        QPointer<MatrixPage> ownPage = page;
        // Restores the test's own page before the window is destroyed, so cleanup() deletes the
        // page built in init() and not the window's.
        const auto restore = qScopeGuard([&] { page = ownPage; });
        // The helpers now drive the window's matrix page.
        page = child<MatrixPage>(window.data(), QStringLiteral("MattrixPage"));
        process();
        clickCount(1);

        auto* heatMap = child<RiskHeatMap>(page, QStringLiteral("RiskHeatMap1"));
        // Levels with the same score share a cell: A and B score 1, C and D 2, E and F 3, and G, H
        // and I 4.
        QCOMPARE(heatMap->cellText(4, 1), QStringLiteral("A (10)  B (21)"));
        QCOMPARE(heatMap->cellText(4, 2), QStringLiteral("C (32)  D (43)"));
        QCOMPARE(heatMap->cellText(4, 3), QStringLiteral("E (54)  F (65)"));
        QCOMPARE(heatMap->cellText(4, 4), QStringLiteral("G (76)  H (87)  I (98)"));
        QCOMPARE(heatMap->outsideText(), QStringLiteral("ไม่ระบุระดับ (2)"));

        // Checked both on screen and in the saved picture's area, since the picture has its own
        // size.
        verifyLegible(heatMap, heatMap->layout(heatMap->screenArea()), heatMap->screenArea());
        const QRect picture = heatMap->pictureArea(RiskHeatMap::PictureSize);
        // The picture's matrix area starts below the title row, not at the top edge.
        QVERIFY(picture.top() > 0); // below the title
        verifyLegible(heatMap, heatMap->layout(picture), picture);
    }

    void databaseErrorsAreShown_data()
    {
        // table: the table renamed away just before the step runs.
        QTest::addColumn<QString>("table"); // hidden for the step
        QTest::addColumn<QString>("step");
        QTest::newRow("processing") << "risk_effect"
                                    << "process";
        QTest::newRow("computing") << "risk_score"
                                   << "compute";
        QTest::newRow("adding") << "risk_likelihood"
                                << "add";
    }

    void databaseErrorsAreShown()
    {
        QFETCH(QString, table);
        QFETCH(QString, step);
        // For the add step the topic has no band yet, so level 1 would be stored if the table
        // existed.
        addBands(1, standardBands.mid(0, step == u"add" ? 0 : 4));
        addReports(1, QStringLiteral("E"), periodStart, 3);
        // Steps that come before the failing one run while the tables are still in place.
        if (step == u"compute")
            process();
        if (step == u"add")
            chooseTopic(1);

        // Renaming makes the statement of the step fail on a table that no longer exists under its
        // name.
        TestDb::exec(QStringLiteral("rename table %1 to hidden_table").arg(table));
        // Renames the table back even when a check below fails and returns early.
        const auto restore = qScopeGuard(
            [&] { TestDb::exec(QStringLiteral("rename table hidden_table to %1").arg(table)); });
        if (step == u"process")
            process();
        else if (step == u"compute")
            clickCount(1);
        else
            addBand(QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("2"));

        const auto shown = dialogs->take();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().kind, QStringLiteral("error"));
        // The box must be an error that names the missing table and the server's "doesn't exist"
        // wording.
        QVERIFY2(shown.first().text.contains(table) && shown.first().text.contains("exist"),
            qPrintable(shown.first().text));
    }

    void inTheRiskWindow()
    {
        addBands(1, standardBands);
        addReports(1, QStringLiteral("C"), periodStart, 4);
        QScopedPointer<TfrmWriteRisk> window(new TfrmWriteRisk());
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.data()));

        // Tab 3 of the topic page reads the department's topics when it is chosen.
        QTest::mouseClick(
            child<TaskItem>(window.data(), QStringLiteral("btnAddRiskTopic")), Qt::LeftButton);
        auto* tabs = child<QTabWidget>(window.data(), QStringLiteral("scPageControl1"));
        auto* bandsTab = child<TopicBandsTab>(window.data(), QStringLiteral("scTabSheet3"));
        tabs->setCurrentWidget(bandsTab);
        // The tab lists the department's two topics as soon as it is selected.
        QCOMPARE(child<DataGrid>(bandsTab, QStringLiteral("cxGrid4"))->rowCount(), 2);

        // The task item shows the matrix page, empty until a period is processed.
        QTest::mouseClick(
            child<TaskItem>(window.data(), QStringLiteral("W7TaskItem1")), Qt::LeftButton);
        auto* matrixPage = child<MatrixPage>(window.data(), QStringLiteral("MattrixPage"));
        QCOMPARE(
            child<QStackedWidget>(window.data(), QStringLiteral("RiskPageList"))->currentWidget(),
            matrixPage);
        auto* reports = child<DataGrid>(matrixPage, QStringLiteral("cxGrid6"));
        QCOMPARE(reports->rowCount(), 0);
        // Both dates start at today's date, and nothing is processed until cxButton3 is clicked.
        QCOMPARE(
            child<MaskedEdit>(matrixPage, QStringLiteral("ds1"))->date(), QDate::currentDate());
        QCOMPARE(
            child<MaskedEdit>(matrixPage, QStringLiteral("ds2"))->date(), QDate::currentDate());
        child<MaskedEdit>(matrixPage, QStringLiteral("ds1"))->setDate(periodStart);
        child<MaskedEdit>(matrixPage, QStringLiteral("ds2"))->setDate(periodEnd);
        QTest::mouseClick(
            child<QPushButton>(matrixPage, QStringLiteral("cxButton3")), Qt::LeftButton);
        QCOMPARE(reports->rowCount(), 4);
        child<DataGrid>(matrixPage, QStringLiteral("cxGrid9"))
            ->clickCell(0, QStringLiteral("cxGridDBTableView7detail"));
        // 4 reports of C give likelihood 2, and C has score 2, so LxS is 2 x 2 = 4.
        QCOMPARE(child<DataGrid>(matrixPage, QStringLiteral("cxGrid8"))
                     ->cellText(0, QStringLiteral("cxGridDBTableView6LxS")),
            QStringLiteral("4"));
    }

    // At the window's first size the page shows five whole reports with their Thai dates whole,
    // and the heat map; on a 1366 x 768 screen the document area needs no scrolling for it.
    void pageFitsTheWindow()
    {
        // Reports of every month: the Thai date texts of every length.
        for (int month = 1; month <= 12; ++month)
            addReports(1, QStringLiteral("C"), QDate(2026, month, 28), 1);
        // Gives each report a Thai date of its event day: the day, the month's Thai name picked by
        // month number, and the year plus 543, so texts of every month length are measured.
        TestDb::exec(QStringLiteral("update risk_report set write_date_thai = concat("
                                    "date_format(event_date, '%d'), ' ', elt(month(event_date), "
                                    "'มกราคม', 'กุมภาพันธ์', 'มีนาคม', 'เมษายน', 'พฤษภาคม', "
                                    "'มิถุนายน', 'กรกฎาคม', 'สิงหาคม', 'กันยายน', 'ตุลาคม', "
                                    "'พฤศจิกายน', 'ธันวาคม'), ' ', year(event_date) + 543)"));
        QScopedPointer<TfrmWriteRisk> window(new TfrmWriteRisk());
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.data()));
        // The window's first size, which the checks below depend on.
        QCOMPARE(window->size(), QSize(1082, 656));
        QTest::mouseClick(
            child<TaskItem>(window.data(), QStringLiteral("W7TaskItem1")), Qt::LeftButton);
        auto* matrixPage = child<MatrixPage>(window.data(), QStringLiteral("MattrixPage"));
        child<MaskedEdit>(matrixPage, QStringLiteral("ds1"))->setDate(QDate(2026, 1, 1));
        child<MaskedEdit>(matrixPage, QStringLiteral("ds2"))->setDate(QDate(2026, 12, 31));
        QTest::mouseClick(
            child<QPushButton>(matrixPage, QStringLiteral("cxButton3")), Qt::LeftButton);

        DataGrid* reports = child<DataGrid>(matrixPage, QStringLiteral("cxGrid6"));
        QCOMPARE(reports->rowCount(), 12);
        QTableView* view = reports->view();
        // The bottom of the fifth row (index 4) must lie within the viewport.
        QVERIFY2(view->rowViewportPosition(4) + view->rowHeight(4) <= view->viewport()->height(),
            "five whole reports in sight");
        const QString date = QStringLiteral("cxGridDBTableView4write_date_thai");
        const int dateWidth = view->columnWidth(reports->columnIndex(date));
        for (int r = 0; r < reports->rowCount(); ++r) {
            const QString text = reports->cellText(r, date);
            // Each date text, plus an 8-pixel margin, must fit the column width.
            QVERIFY2(
                view->fontMetrics().horizontalAdvance(text) + 8 <= dateWidth, qPrintable(text));
        }

        auto* heatMap = child<RiskHeatMap>(matrixPage, QStringLiteral("RiskHeatMap1"));
        const QRect inWindow(heatMap->mapTo(window.data(), QPoint(0, 0)), heatMap->size());
        QVERIFY2(window->rect().contains(inWindow), "the heat map lies inside the window");
        // A minimum height for the heat map at this size.
        QVERIFY(heatMap->height() >= 159);

        // Maximised in the document area of the main window on a 1366 x 768 screen.
        window.reset();
        frmMainfrom->resize(1366, 768);
        frmMainfrom->show();
        QVERIFY(QTest::qWaitForWindowExposed(frmMainfrom));
        // Deletes every MDI sub window and hides the main window however the test ends.
        const auto hide = qScopeGuard([] {
            for (QMdiSubWindow* sub : frmMainfrom->mdiArea->subWindowList())
                delete sub;
            frmMainfrom->hide();
        });
        // Opens the risk window inside the main window's MDI area; frmWriteRisk must be set
        // afterwards.
        frmMainfrom->dxBarLargeButton3Click();
        QVERIFY(frmWriteRisk);
        QTest::mouseClick(
            child<TaskItem>(frmWriteRisk, QStringLiteral("W7TaskItem1")), Qt::LeftButton);
        QMdiArea* area = frmMainfrom->mdiArea;
        // Gives the layout a moment to settle before the scroll bars are read.
        QTest::qWait(20);
        QVERIFY(!area->verticalScrollBar()->isVisible());
        QVERIFY(!area->horizontalScrollBar()->isVisible());
        heatMap = child<RiskHeatMap>(frmWriteRisk, QStringLiteral("RiskHeatMap1"));
        const QRect inArea(heatMap->mapTo(area->viewport(), QPoint(0, 0)), heatMap->size());
        QVERIFY2(area->viewport()->rect().contains(inArea),
            qPrintable(QStringLiteral("heat map at %1,%2 %3x%4 in %5x%6")
                           .arg(inArea.x())
                           .arg(inArea.y())
                           .arg(inArea.width())
                           .arg(inArea.height())
                           .arg(area->viewport()->width())
                           .arg(area->viewport()->height())));
    }

    // ---- Saving ----

    void csvHoldsTheMatrixAndItsReports()
    {
        // A topic name holding a comma and double quotes, to test CSV quoting.
        TestDb::exec(
            QStringLiteral("insert into risk_second_choice (risk_second_choice_id, detail, "
                           "clinic, risk_department) values "
                           "(20, 'ลื่นล้ม, \"ห้องน้ำ\"', 'CLINIC', 'ER')"));
        addBands(20, standardBands);
        addReports(20, QStringLiteral("E"), periodStart, 2);
        addReports(20, QStringLiteral("A"), periodEnd, 1);
        // Topic 1's report is in the period but not in topic 20's file.
        addReports(1, QStringLiteral("E"), periodStart, 1); // another topic: not in the file
        process();
        clickCount(20);
        // Later changes of the dates do not change what the matrix was computed for.
        child<MaskedEdit>(page, QStringLiteral("ds2"))->setDate(periodStart);

        QStringList asked;
        const QString path = files.filePath(QStringLiteral("matrix.csv"));
        page->setSaveFileChooser(
            [&](const QString& caption, const QString& suggested, const QString& filter) {
                asked << caption << QFileInfo(suggested).fileName() << filter;
                return path;
            });
        QTest::mouseClick(child<QPushButton>(page, QStringLiteral("btnExportCsv")), Qt::LeftButton);
        // The suggested name is built from the topic key and the bounds of the computed period.
        QCOMPARE(asked.value(1), QStringLiteral("matrix-20-20260101-20260131.csv"));
        QCOMPARE(dialogs->takeTexts(), QStringList { QStringLiteral("บันทึกไฟล์เรียบร้อย\n") + path });

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // CSV quoting: the field is wrapped in quotes and each inner quote is doubled.
        const QString topic = QStringLiteral("\"ลื่นล้ม, \"\"ห้องน้ำ\"\"\"");
        // cid and hn are written as ="..." so a spreadsheet reads them as text with their leading
        // zeros.
        const QString report
            = QStringLiteral("20,ER,\"=\"\"1100000000013\"\"\",วันพุธ,\"=\"\"000000001\"\"\",%1,%2,"
                             "08:30:00,")
            + topic;
        // Three header lines, a blank line, the matrix without its Color column, a blank line and
        // then the reports, each line ending in CRLF. A: 1 report, likelihood 1, LxS 1. E: 2
        // reports, likelihood 1, LxS 3.
        const QString expected = QStringLiteral("Matrix,20,") + topic + "\r\n" + "หน่วยงาน,ER\r\n"
            + "ช่วงเวลา,01/01/2026,31/01/2026\r\n" + "\r\n"
            + "RSC,detail,risk_level,Severity,freq,Likelihood,LxS\r\n" + "20," + topic
            + ",A,1,1,1,1\r\n" + "20," + topic + ",E,3,2,1,3\r\n" + "\r\n"
            + "RSC,department,cid,write_date_thai,hn,risk_level,event_date,event_time,detail_1\r\n"
            + report.arg("E", "01/01/2026") + "\r\n" + report.arg("E", "01/01/2026") + "\r\n"
            + report.arg("A", "31/01/2026") + "\r\n";
        // The file starts with the UTF-8 byte order mark.
        QCOMPARE(file.readAll(), QByteArray("\xEF\xBB\xBF") + expected.toUtf8());
    }

    void xlsxHoldsTheMatrixAndItsReports()
    {
        addBands(1, standardBands);
        addReports(1, QStringLiteral("E"), periodStart, 2);
        addReports(1, QStringLiteral("A"), periodEnd, 1);
        addReports(2, QStringLiteral("E"), periodStart, 1); // another topic: not in the file
        process();
        clickCount(1);

        QStringList asked;
        // An upper-case .XLSX path still gives a workbook: the same button picks the format from
        // the chosen extension.
        const QString path = files.filePath(QStringLiteral("matrix.XLSX"));
        page->setSaveFileChooser(
            [&](const QString& caption, const QString& suggested, const QString& filter) {
                asked << caption << QFileInfo(suggested).fileName() << filter;
                return path;
            });
        QTest::mouseClick(child<QPushButton>(page, QStringLiteral("btnExportCsv")), Qt::LeftButton);
        QCOMPARE(asked.value(2), QStringLiteral("CSV (*.csv);;Excel (*.xlsx)"));
        QCOMPARE(dialogs->takeTexts(), QStringList { QStringLiteral("บันทึกไฟล์เรียบร้อย\n") + path });

        const QJsonArray sheets = XlsxReadBack::sheets(path);
        QCOMPARE(sheets.size(), 2);
        // Lists a row's cells as "type:value"; a row past the end gives an empty list.
        auto cells = [](const QJsonObject& sheet, int row) {
            QStringList out;
            for (const QJsonValue& c :
                sheet.value(QStringLiteral("rows")).toArray().at(row).toArray())
                out << c.toObject().value(QStringLiteral("type")).toString() + u':'
                        + c.toObject().value(QStringLiteral("value")).toString();
            return out;
        };
        // The matrix under what it was computed for; its numbers are numbers.
        const QJsonObject matrix = sheets.at(0).toObject();
        QCOMPARE(cells(matrix, 0).mid(0, 3),
            (QStringList { "str:Matrix", "str:1", "str:" + fallTopic }));
        QCOMPARE(cells(matrix, 1).mid(0, 2), (QStringList { "str:หน่วยงาน", "str:ER" }));
        QCOMPARE(cells(matrix, 4).join(u','),
            QStringLiteral("str:RSC,str:detail,str:risk_level,str:Severity,str:freq,"
                           "str:Likelihood,str:LxS"));
        // Row 6 is E: score 3, 2 reports, likelihood 1, LxS 3, stored as numbers.
        QCOMPARE(cells(matrix, 6),
            (QStringList {
                "int:1", "str:" + fallTopic, "str:E", "int:3", "int:2", "int:1", "int:3" }));
        // Panes frozen below the header row (row 5 in the sheet), with the filter over the header
        // and both matrix rows.
        QCOMPARE(matrix.value(QStringLiteral("freeze")).toString(), QStringLiteral("A6"));
        QCOMPARE(matrix.value(QStringLiteral("filter")).toString(), QStringLiteral("A5:G7"));

        // Its reports: the writer's id and the HN as text, the date a date, the time a time.
        const QJsonObject reports = sheets.at(1).toObject();
        QCOMPARE(cells(reports, 4).join(u','),
            QStringLiteral("str:RSC,str:department,str:cid,str:write_date_thai,str:hn,"
                           "str:risk_level,str:event_date,str:event_time,str:detail_1"));
        // The last of the three reports, at index 7; the rows run from 0 to 7, 8 in all.
        QCOMPARE(cells(reports, 7),
            (QStringList { "int:1", "str:ER", "str:1100000000013", "str:วันพุธ", "str:000000001",
                "str:A", "datetime:2026-01-31T00:00:00", "time:08:30:00", "str:" + fallTopic }));
        QCOMPARE(reports.value(QStringLiteral("rows")).toArray().size(), 8);

        // A file that cannot be written is said so.
        const QString nowhere = files.filePath(QStringLiteral("missing/matrix.xlsx"));
        page->setSaveFileChooser(
            [&](const QString&, const QString&, const QString&) { return nowhere; });
        QTest::mouseClick(child<QPushButton>(page, QStringLiteral("btnExportCsv")), Qt::LeftButton);
        const QList<ScriptedDialogs::Shown> shown = dialogs->take();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().kind, QStringLiteral("error"));
        QVERIFY(shown.first().text.startsWith(QStringLiteral("บันทึกไฟล์ไม่สำเร็จ ") + nowhere));
    }

    // The shared piece that other pages and reports use computes what this page shows.
    void topicMatrixEqualsThePage()
    {
        addBands(1, standardBands);
        // IPD1's narrow bands put 3 reports into level 4, unlike ER's.
        addBands(1, { { 0, 0 }, { 1, 1 }, { 2, 2 }, { 3, 99 } }, QStringLiteral("IPD1"));
        addReports(1, QStringLiteral("A"), periodStart, 1);
        addReports(1, QStringLiteral("H"), periodEnd, 6);
        // Reports after the period, of the lower-case code "er" and of IPD1 do not count for ER's
        // matrix.
        addReports(1, QStringLiteral("G"), periodEnd.addDays(1), 5); // after the period
        addReports(1, QStringLiteral("Z"), periodStart, 4); // no score
        addReports(1, QString(), periodStart, 2); // no level
        addReports(1, QStringLiteral("E"), periodStart, 3, QStringLiteral("IPD1"));
        addReports(1, QStringLiteral("E"), periodStart, 3, QStringLiteral("er"));
        process();
        clickCount(1);

        // Computed on the program's connection for the same topic, department and period as the
        // page.
        const TopicMatrix m = readTopicMatrix(
            frmDataModule->TavrikConnect, 1, QStringLiteral("ER"), periodStart, periodEnd);
        QVERIFY(m.complete());
        QCOMPARE(m.topicName, fallTopic);
        DataGrid* grid8 = grid("cxGrid8");
        QStringList captions;
        QList<QStringList> shown;
        for (int r = 0; r < grid8->rowCount(); ++r)
            shown << QStringList();
        // Each column but Color, under its caption, or under its field when it has no caption.
        for (int c = 0; c < grid8->columnCount(); ++c) {
            const GridColumn& column = grid8->column(c);
            if (column.name == u"cxGridDBTableView6Color")
                continue;
            captions << (column.caption.isEmpty() ? column.field : column.caption);
            for (int r = 0; r < grid8->rowCount(); ++r)
                shown[r] << grid8->cellText(r, column.name);
        }
        QCOMPARE(m.header, captions);
        QCOMPARE(m.rows, shown);
        // A, H, Z and the report without a level: one row each.
        QCOMPARE(m.rows.size(), 4);

        auto* heatMap = child<RiskHeatMap>(page, QStringLiteral("RiskHeatMap1"));
        auto marks = [](const QList<RiskHeatMap::Mark>& list) {
            QStringList out;
            for (const RiskHeatMap::Mark& k : list)
                out << QStringLiteral("%1 %2 %3 %4")
                           .arg(k.label)
                           .arg(k.count)
                           .arg(k.likelihood)
                           .arg(k.severity);
            return out;
        };
        QCOMPARE(marks(m.marks), marks(heatMap->marks()));
        QCOMPARE(m.title(), heatMap->title());
        // The shared piece must draw exactly the same picture as the page's heat map.
        QCOMPARE(m.heatMap(RiskHeatMap::PictureSize), heatMap->toImage(RiskHeatMap::PictureSize));

        // Another department's bands give its own matrix; too few bands give none.
        const TopicMatrix ipd = readTopicMatrix(
            frmDataModule->TavrikConnect, 1, QStringLiteral("IPD1"), periodStart, periodEnd);
        // 3 reports of E in IPD1's band 3-99 give likelihood 4 at severity 3.
        QCOMPARE(marks(ipd.marks), QStringList { "E 3 4 3" });
        const TopicMatrix partial = readTopicMatrix(
            frmDataModule->TavrikConnect, 2, QStringLiteral("ER"), periodStart, periodEnd);
        // Topic 2 has no ER bands, so it is incomplete and gives no rows and no marks.
        QCOMPARE(partial.bands, 0);
        QVERIFY(!partial.complete());
        QVERIFY(partial.rows.isEmpty());
        QVERIFY(partial.marks.isEmpty());
    }

    void pngOfTheHeatMap()
    {
        addBands(1, standardBands);
        addReports(1, QStringLiteral("A"), periodStart, 1);
        addReports(1, QStringLiteral("I"), periodStart, 12);
        process();
        clickCount(1);
        // The path has no extension; the page adds ".png" and reports the full name in its box.
        const QString path = files.filePath(QStringLiteral("heatmap"));
        page->setSaveFileChooser(
            [&](const QString&, const QString&, const QString&) { return path; });
        QTest::mouseClick(child<QPushButton>(page, QStringLiteral("btnExportPng")), Qt::LeftButton);
        QCOMPARE(dialogs->takeTexts(),
            QStringList { QStringLiteral("บันทึกไฟล์เรียบร้อย\n") + path + ".png" });

        const QImage image(path + ".png");
        // Saved at the picture size, 800 x 560.
        QCOMPARE(image.size(), QSize(800, 560));
        QSet<QRgb> colours;
        // Every fourth pixel each way, with alpha masked off, is collected to see which colours
        // are present.
        for (int y = 0; y < image.height(); y += 4)
            for (int x = 0; x < image.width(); x += 4)
                colours.insert(image.pixel(x, y) & 0xFFFFFF);
        // All four risk colours must appear in the picture.
        for (const QColor& c :
            { Look::RiskGreen, Look::RiskYellow, Look::RiskOrange, Look::RiskRed })
            QVERIFY2(colours.contains(c.rgb() & 0xFFFFFF), qPrintable(c.name()));

        // Cancelling the dialog writes nothing.
        QFile::remove(path + ".png");
        // An empty path is how a cancelled dialog reads: nothing is written and no box is shown,
        // which cleanup() checks.
        page->setSaveFileChooser(
            [](const QString&, const QString&, const QString&) { return QString(); });
        QTest::mouseClick(child<QPushButton>(page, QStringLiteral("btnExportPng")), Qt::LeftButton);
        QVERIFY(!QFile::exists(path + ".png"));
    }

    void heatMapColourAtEachEdge_data()
    {
        QTest::addColumn<int>("product");
        QTest::addColumn<QColor>("colour");
        // Every product of two levels from 1 to 4 except 2, and 0, which gets no colour: 1-3
        // green, 4-6 yellow, 8-9 orange, 12-16 red.
        QTest::newRow("0") << 0 << QColor();
        QTest::newRow("1") << 1 << Look::RiskGreen;
        QTest::newRow("3") << 3 << Look::RiskGreen;
        QTest::newRow("4") << 4 << Look::RiskYellow;
        QTest::newRow("6") << 6 << Look::RiskYellow;
        QTest::newRow("8") << 8 << Look::RiskOrange;
        QTest::newRow("9") << 9 << Look::RiskOrange;
        QTest::newRow("12") << 12 << Look::RiskRed;
        QTest::newRow("16") << 16 << Look::RiskRed;
    }

    void heatMapColourAtEachEdge()
    {
        QFETCH(int, product);
        QFETCH(QColor, colour);
        QCOMPARE(RiskHeatMap::colourFor(product), colour);
    }
};

// Builds the application and runs every private slot as a test; the included moc file is needed
// because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestMatrix)
#include "tst_matrix.moc"
