/*
 * Tests two date formatters against fixed inputs. FormatThaiDate writes years in the Buddhist era
 * (Gregorian plus 543, so 2021 gives 2564), and the expected texts show that year letters it does
 * not take over are left to a general formatter. formatDateTime is that general pattern formatter,
 * with its own rules for letters, quotes and am/pm markers. Each *_data slot fills a table of
 * rows, and the slot of the same name without the suffix checks the formatter's output row by row.
 * initTestCase makes Thai the process default first, so calls without a locale give Thai month,
 * day and am/pm names.
 */
#include "data/DateFormat.h"
#include "data/ThaiDate.h"

#include <QtTest>

namespace {

// 9 April 2021 (BE 2564), a Friday, 15:30:45.007.
QDateTime sample() { return QDateTime(QDate(2021, 4, 9), QTime(15, 30, 45, 7)); }

// Used both as the process default and as the source of the Thai names in the expected texts.
QLocale thai() { return QLocale(QLocale::Thai, QLocale::Thailand); }

} // namespace

// QtTest runs initTestCase before every other slot, and runs each data slot once before the slot
// it feeds.
class TestThaiDate : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void fixedPatterns_data();
    void fixedPatterns();
    void freePatterns_data();
    void freePatterns();
    void yearBoundaries_data();
    void yearBoundaries();
    void followsGivenLocale();

    void formatter_data();
    void formatter();
    void formatterNames();
    void invalidDateGivesEmptyText();
};

void TestThaiDate::initTestCase()
{
    // As the program does at start-up; default arguments must pick it up.
    QLocale::setDefault(thai());
}

// Fixed patterns map onto the Buddhist year: yy and ee both give 64 and yyyy and eeee give 2564,
// while mm is the month, hh the hour and nn the minutes.
void TestThaiDate::fixedPatterns_data()
{
    QTest::addColumn<QString>("options");
    QTest::addColumn<QString>("expected");

    const QList<std::pair<const char*, QString>> rows = {
        { "ddmmyy", "090464" },
        { "yymmdd", "640409" },
        { "dd/mm/yy", "09/04/64" },
        { "dd/mm/ee", "09/04/64" },
        { "dd/mm/yyyy", "09/04/2564" },
        { "dd-mm-yyyy", "09-04-2564" },
        { "d/m/yyyy", "9/4/2564" },
        { "dd mmmm yyyy", "09 เมษายน 2564" },
        { "d m yyyy", "9 4 2564" },
        { "d mmmm yyyy", "9 เมษายน 2564" },
        { "d mmmm yy", "9 เมษายน 64" },
        { "mmmm yyyy", "เมษายน 2564" },
        { "d mmm yyyy", "9 เม.ย. 2564" },
        { "yyyy", "2564" },
        { "eeee", "2564" },
        { "yy/mm/dd", "64/04/09" },
        { "mm/yy", "04/64" },
        { "yy/mm", "64/04" },
        { "mmyy", "0464" },
        { "mm/ee", "04/64" },
        { "yymm", "6404" },
        { "yymmddhhnnss", "640409153045" },
        { "yy", "64" },
        { "ee", "64" },
        { "eemmddhhnnss", "640409153045" },
        { "mm", "04" },
    };
    // The pattern doubles as the row tag, so a failing row names its pattern; both strings are
    // read as UTF-8 because the expected texts hold Thai.
    for (const auto& [options, expected] : rows)
        QTest::newRow(options) << QString::fromUtf8(options) << expected;
}

void TestThaiDate::fixedPatterns()
{
    QFETCH(QString, options);
    QFETCH(QString, expected);
    QCOMPARE(FormatThaiDate(options, sample()), expected);
}

void TestThaiDate::freePatterns_data()
{
    QTest::addColumn<QString>("options");
    QTest::addColumn<QString>("expected");

    // Rule order: ee/eeee, then yyyy, then yy, else unchanged.
    const struct {
        // Only the row tag; it never reaches the formatter.
        const char* name;
        const char* options;
        const char* expected;
    } rows[] = {
        { "program pattern", "dd mmmm eeee", "09 เมษายน 2564" },
        { "ee alone", "ee-mm-dd", "64-04-09" },
        { "eeee wins over ee", "eeee/ee", "2564/ee" },
        { "ee rule leaves yy to the formatter", "dd mmmm eeee yy", "09 เมษายน 2564 21" },
        { "ee rule leaves yyyy to the formatter", "ee yyyy", "64 2021" },
        { "leftover e copied", "eee", "64e" },
        { "six e", "eeeeee", "2564ee" },
        { "yyyy", "yyyy-mm-dd", "2564-04-09" },
        { "yyyy rule leaves yy to the formatter", "yyyy/yy", "2564/21" },
        { "yyyy twice", "yyyyyyyy", "25642564" },
        { "yyyyy", "yyyyy", "256421" },
        { "yy", "d/m/yy", "9/4/64" },
        { "yyy", "yyy", "6421" },
        { "capitals are not year letters here", "DD/MM/YYYY", "09/04/2021" },
        { "capital E copied", "EEEE", "EEEE" },
        { "fixed patterns are case-sensitive", "DDMMYY", "090421" },
        { "near a fixed pattern", " dd/mm/yyyy", " 09/04/2564" },
        { "no year letters", "hh:nn", "15:30" },
        { "Thai text kept", "วันที่ d mmmm พ.ศ. eeee", "วันที่ 9 เมษายน พ.ศ. 2564" },
        { "empty", "", "" },
    };
    for (const auto& row : rows)
        QTest::newRow(row.name) << QString::fromUtf8(row.options)
                                << QString::fromUtf8(row.expected);
}

void TestThaiDate::freePatterns()
{
    QFETCH(QString, options);
    QFETCH(QString, expected);
    QCOMPARE(FormatThaiDate(options, sample()), expected);
}

// Checks that the Buddhist year turns over exactly at Gregorian midnight on 1 January, and that
// five-digit years still format.
void TestThaiDate::yearBoundaries_data()
{
    QTest::addColumn<QDateTime>("when");
    QTest::addColumn<QString>("options");
    QTest::addColumn<QString>("expected");

    // The last millisecond of 2020 still gives 2563, while the first instant of 2021 gives 2564.
    const QDateTime lastOf2020(QDate(2020, 12, 31), QTime(23, 59, 59, 999));
    const QDateTime firstOf2021(QDate(2021, 1, 1), QTime(0, 0));
    const QDateTime firstOf2000(QDate(2000, 1, 1), QTime(0, 0));
    // 9500 + 543 = 10043, a year with five digits.
    const QDateTime far(QDate(9500, 6, 1), QTime(0, 0));
    const struct {
        const char* name;
        QDateTime when;
        const char* options;
        const char* expected;
    } rows[] = {
        { "31 Dec 2020", lastOf2020, "dd/mm/yyyy", "31/12/2563" },
        { "31 Dec 2020 ee", lastOf2020, "ee", "63" },
        { "1 Jan 2021", firstOf2021, "dd/mm/yyyy", "01/01/2564" },
        { "1 Jan 2021 free", firstOf2021, "dd mmmm eeee", "01 มกราคม 2564" },
        { "1 Jan 2000 yyyy", firstOf2000, "yyyy", "2543" },
        { "1 Jan 2000 yy", firstOf2000, "yy", "43" },
        { "1 Jan 2000 free", firstOf2000, "d/m/ee", "1/1/43" },
        { "1 Jan 2000 serial", firstOf2000, "yymmddhhnnss", "430101000000" },
        // A five-digit Buddhist year: the short form is its third and fourth digits.
        { "9500 yyyy", far, "yyyy", "10043" },
        { "9500 yy", far, "dd/mm/yy", "01/06/04" },
    };
    for (const auto& row : rows)
        QTest::newRow(row.name) << row.when << QString::fromUtf8(row.options)
                                << QString::fromUtf8(row.expected);
}

void TestThaiDate::yearBoundaries()
{
    QFETCH(QDateTime, when);
    QFETCH(QString, options);
    QFETCH(QString, expected);
    QCOMPARE(FormatThaiDate(options, when), expected);
}

// A locale passed in overrides the Thai default for names, but the year stays Buddhist: 2564, not
// 2021.
void TestThaiDate::followsGivenLocale()
{
    // Month names are the locale's, never built in.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    QCOMPARE(FormatThaiDate("dd mmmm eeee", sample(), english), QString("09 April 2564"));
    QCOMPARE(FormatThaiDate("d mmm yyyy", sample(), english), QString("9 Apr 2564"));
}

// formatDateTime keeps the Gregorian year; its letter runs ignore case, and whether m means month
// or minutes depends on what comes before it.
void TestThaiDate::formatter_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QDateTime>("when");
    QTest::addColumn<QString>("expected");

    const QDateTime afternoon = sample();
    const QDateTime early(QDate(2021, 2, 1), QTime(3, 4, 5));
    const QDateTime midnight(QDate(2021, 2, 1), QTime(0, 10));
    const QDateTime noon(QDate(2021, 2, 1), QTime(12, 0));

    // The first mm follows dd and is the month (04); MM right after HH is read as minutes (30).
    QTest::newRow("serial") << "ddmmyyyyHHMMSS" << afternoon << "09042021153045";
    QTest::newRow("serial padded") << "ddmmyyyyHHMMSS" << early << "01022021030405";
    QTest::newRow("short forms") << "d/m/y h:n:s" << early << "1/2/21 3:4:5";
    QTest::newRow("long year") << "yyy" << early << "2021";
    QTest::newRow("run mixes case") << "Dd/mM" << early << "01/02";
    QTest::newRow("milliseconds") << "z|zz|zzz" << afternoon << "7|7|007";

    // m is minutes only when the last date or time token before it is an hour. Spaces, punctuation
    // and quoted text may come between, but a day token breaks the link. In "hh:mm:mm" only the
    // first mm after the hour counts, so the result is 15:30:04.
    QTest::newRow("m after h") << "h:m" << early << "3:4";
    QTest::newRow("mm after hh") << "hh mm" << afternoon << "15 30";
    QTest::newRow("mm right after hh") << "hhmm" << afternoon << "1530";
    QTest::newRow("mm after hh and a quote") << "hh'h'mm" << afternoon << "15h30";
    QTest::newRow("mm alone is the month") << "mm" << afternoon << "04";
    QTest::newRow("a letter in between") << "hh dd mm" << afternoon << "15 09 04";
    QTest::newRow("only the first mm") << "hh:mm:mm" << afternoon << "15:30:04";
    QTest::newRow("quoted h is no hour") << "'hh' mm" << afternoon << "hh 04";

    // Quoted text is copied without its quotes, and either quote sign works. An unclosed quote
    // copies the rest of the pattern, and an empty pair copies nothing, so "d''d" gives 99.
    QTest::newRow("single quotes") << "'dd' dd" << afternoon << "dd 09";
    QTest::newRow("double quotes") << "\"yyyy 'x'\" yyyy" << afternoon << "yyyy 'x' 2021";
    QTest::newRow("unclosed quote") << "d 'mm" << afternoon << "9 mm";
    QTest::newRow("empty quotes") << "d''d" << afternoon << "99";

    // A marker turns the hour into 12-hour form: 15 gives 3, and both 0:10 and 12:00 give 12. The
    // marker keeps the case it is written in. In "hh hh am/pm" only the second hour changes,
    // giving 15 03 pm. A plain "ampm" prints the locale's own text.
    QTest::newRow("24-hour without marker") << "hh:nn" << afternoon << "15:30";
    QTest::newRow("am/pm afternoon") << "h:nn am/pm" << afternoon << "3:30 pm";
    QTest::newRow("AM/PM morning") << "hh:nn AM/PM" << early << "03:04 AM";
    QTest::newRow("a/p after midnight") << "h a/p" << midnight << "12 a";
    QTest::newRow("A/P noon") << "h A/P" << noon << "12 P";
    QTest::newRow("marker before the hour") << "am/pm h" << afternoon << "pm 3";
    QTest::newRow("marker beyond the next hour") << "hh hh am/pm" << afternoon << "15 03 pm";
    QTest::newRow("ampm is the locale text") << "h ampm" << afternoon << "3 หลังเที่ยง";
    QTest::newRow("quoted marker ignored") << "hh 'am/pm'" << afternoon << "15 am/pm";

    // Letters with no meaning are copied, and a lone a counts as no marker because only a/p, am/pm
    // or ampm does.
    QTest::newRow("unused letters copied") << "c t g e x" << afternoon << "c t g e x";
    QTest::newRow("lone a copied") << "a" << afternoon << "a";
    QTest::newRow("Thai and symbols copied") << "วันที่ d, 12:00 น." << afternoon << "วันที่ 9, 12:00 น.";
}

void TestThaiDate::formatter()
{
    QFETCH(QString, pattern);
    QFETCH(QDateTime, when);
    QFETCH(QString, expected);
    QCOMPARE(formatDateTime(pattern, when), expected);
}

// Three d's give the short day name and four or more the full one, and month names follow the same
// rule; QLocale::c() gives English names.
void TestThaiDate::formatterNames()
{
    QCOMPARE(formatDateTime("ddd dddd ddddd mmm mmmm mmmmm", sample()),
        QString("ศ. วันศุกร์ วันศุกร์ เม.ย. เมษายน เมษายน"));
    QCOMPARE(formatDateTime("ddd dddd mmm mmmm", sample(), QLocale::c()),
        QString("Fri Friday Apr April"));
    // Right after an hour even mmmm means minutes, as in Delphi.
    QCOMPARE(formatDateTime("hh mmmm", sample(), QLocale::c()), QString("15 30"));
}

// An invalid QDateTime must give empty text from both formatters, not a partly filled pattern.
void TestThaiDate::invalidDateGivesEmptyText()
{
    QVERIFY(formatDateTime("dd/mm/yyyy", QDateTime()).isEmpty());
    QVERIFY(FormatThaiDate("dd mmmm eeee", QDateTime()).isEmpty());
    QVERIFY(FormatThaiDate("yyyy", QDateTime()).isEmpty());
}

// Builds main around a QCoreApplication; the moc include is needed because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_GUILESS_MAIN(TestThaiDate)
#include "tst_thaidate.moc"
