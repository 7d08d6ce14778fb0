// Excel workbooks read back as a spreadsheet program reads them: identifiers stay text, dates are
// dates, the header stays in sight with its filter; and the period's register of reports.
#include "data/Query.h"
#include "data/RiskRegister.h"
#include "data/Values.h"
#include "data/XlsxExport.h"
#include "db/TestDb.h"
#include "db/XlsxReadBack.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

using XlsxExport::Column;
using XlsxExport::Kind;
using XlsxExport::Sheet;

namespace {

QString type(const QJsonObject& cell) { return cell.value(QStringLiteral("type")).toString(); }
QString value(const QJsonObject& cell) { return cell.value(QStringLiteral("value")).toString(); }

// One report row; NULL where the value is an invalid QVariant.
void addReport(const QString& serial, const QString& department, const QString& date,
    const QString& hn = QStringLiteral("0001234"))
{
    TestDb::exec(QStringLiteral(
        "insert into risk_report (serial, cid, write_date_thai, hn, clinic_choice, "
        "risk_second_choice, risk_level, event, problem_solving, event_date, event_time, "
        "des_department, department, des_appove) values ('%1', '0100000000012', "
        "'01 มิถุนายน 2569', '%4', 'CLINIC', 1, 'E', 'ผู้ป่วยลื่นล้ม', 'ประคองขึ้นเตียง', '%3', "
        "'08:05:09', 'IPD1', '%2', 'N')")
                     .arg(serial, department, date, hn));
}

} // namespace

class TestXlsx : public QObject {
    Q_OBJECT

    Connection* conn = nullptr;
    QTemporaryDir dir;

    QString path(const QString& name) const { return dir.filePath(name); }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        conn = new Connection(this);
        TestDb::configure(*conn);
    }

    void cellsKeepTheirKind()
    {
        Sheet sheet;
        sheet.name = QStringLiteral("รายงาน");
        sheet.columns = { { QStringLiteral("HN"), Kind::Text },
            { QStringLiteral("CID"), Kind::Text }, { QStringLiteral("วันที่"), Kind::Date },
            { QStringLiteral("เวลา"), Kind::Time }, { QStringLiteral("บันทึก"), Kind::DateTime },
            { QStringLiteral("ครั้ง"), Kind::Number }, { QStringLiteral("เหตุการณ์"), Kind::Text } };
        // As the database gives them (QDate, time as text) and as a program builds them.
        sheet.rows << QVariantList { QStringLiteral("0001234"), QStringLiteral("3100500123453"),
            QDate(2026, 6, 1), QStringLiteral("08:05:09"),
            QDateTime(QDate(2026, 6, 2), QTime(23, 59, 58)), 7,
            QStringLiteral("=HYPERLINK(\"http://x\")") };
        sheet.rows << QVariantList { QVariant(QMetaType::fromType<QString>()), QVariant(),
            QStringLiteral("2024-02-29"), QTime(0, 0), QVariant(QMetaType::fromType<QDateTime>()),
            QStringLiteral("12"), QStringLiteral("ไข้สูง") };
        QString error;
        QVERIFY2(XlsxExport::write(path("kinds.xlsx"), { sheet }, &error), qPrintable(error));

        const QJsonArray sheets = XlsxReadBack::sheets(path("kinds.xlsx"));
        QCOMPARE(sheets.size(), 1);
        const QJsonObject ws = sheets.at(0).toObject();
        QCOMPARE(ws.value(QStringLiteral("name")).toString(), QStringLiteral("รายงาน"));
        QCOMPARE(ws.value(QStringLiteral("freeze")).toString(), QStringLiteral("A2"));
        QCOMPARE(ws.value(QStringLiteral("filter")).toString(), QStringLiteral("A1:G3"));
        QCOMPARE(value(XlsxReadBack::cell(ws, 0, 0)), QStringLiteral("HN"));

        struct Expected {
            int row, column;
            const char* type;
            const char* value;
        };
        const Expected expected[] = {
            { 1, 0, "str", "0001234" },
            { 1, 1, "str", "3100500123453" },
            { 1, 2, "datetime", "2026-06-01T00:00:00" },
            { 1, 3, "time", "08:05:09" },
            { 1, 4, "datetime", "2026-06-02T23:59:58" },
            { 1, 5, "int", "7" },
            // Text, never a formula.
            { 1, 6, "str", "=HYPERLINK(\"http://x\")" },
            { 2, 0, "none", "" },
            { 2, 1, "none", "" },
            { 2, 2, "datetime", "2024-02-29T00:00:00" },
            { 2, 3, "time", "00:00:00" },
            { 2, 4, "none", "" },
            { 2, 5, "int", "12" },
        };
        for (const Expected& e : expected) {
            const QJsonObject c = XlsxReadBack::cell(ws, e.row, e.column);
            const QString where = QStringLiteral("row %1 column %2").arg(e.row).arg(e.column);
            QVERIFY2(type(c) == QLatin1String(e.type), qPrintable(where + u' ' + type(c)));
            QVERIFY2(value(c) == QString::fromUtf8(e.value), qPrintable(where + u' ' + value(c)));
        }
    }

    void headerBelowThePreface()
    {
        Sheet sheet;
        sheet.preface = { { QStringLiteral("ทะเบียน") },
            { QStringLiteral("ช่วงเวลา"), QStringLiteral("x") }, {} };
        sheet.columns = { { QStringLiteral("A") }, { QStringLiteral("B") } };
        sheet.rows = { { 1, 2 }, { 3, 4 } };
        QString error;
        QVERIFY2(XlsxExport::write(path("preface.xlsx"), { sheet }, &error), qPrintable(error));
        const QJsonObject ws = XlsxReadBack::sheets(path("preface.xlsx")).at(0).toObject();
        QCOMPARE(ws.value(QStringLiteral("freeze")).toString(), QStringLiteral("A5"));
        QCOMPARE(ws.value(QStringLiteral("filter")).toString(), QStringLiteral("A4:B6"));
        QCOMPARE(value(XlsxReadBack::cell(ws, 1, 1)), QStringLiteral("x"));
        // The numbers stay text in a Text column.
        QCOMPARE(type(XlsxReadBack::cell(ws, 4, 0)), QStringLiteral("str"));
    }

    void sheetNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("made");
        QTest::newRow("plain") << "Matrix"
                               << "Matrix";
        QTest::newRow("every invalid character") << "a[b]c:d*e?f/g\\h"
                                                 << "a_b_c_d_e_f_g_h";
        QTest::newRow("too long") << QString(40, u'ก') << QString(31, u'ก');
        QTest::newRow("empty") << ""
                               << "Sheet";
        QTest::newRow("apostrophes at the ends") << "'ER'"
                                                 << "ER";
    }

    void sheetNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, made);
        QCOMPARE(XlsxExport::sheetName(name), made);
    }

    void sheetNamesInTheFile()
    {
        // Names that are equal once made valid (and Excel ignores case) must all be there.
        Sheet a;
        a.name = QStringLiteral("ER/IPD 01/06/2569 - 30/06/2569 ความเสี่ยง");
        Sheet b = a;
        Sheet c = a;
        c.name = a.name.toLower();
        QString error;
        QVERIFY2(XlsxExport::write(path("names.xlsx"), { a, b, c }, &error), qPrintable(error));
        QStringList names;
        for (const QJsonValue& s : XlsxReadBack::sheets(path("names.xlsx")))
            names << s.toObject().value(QStringLiteral("name")).toString();
        QCOMPARE(names.size(), 3);
        QCOMPARE(names.at(0), XlsxExport::sheetName(a.name));
        QCOMPARE(names.removeDuplicates(), 0);
        for (const QString& n : std::as_const(names))
            QVERIFY(n.size() <= 31);
    }

    void unwritablePathFails()
    {
        Sheet sheet;
        sheet.columns = { { QStringLiteral("A") } };
        for (const QString& target : { path("missing/folder/x.xlsx"), dir.path() }) {
            QString error;
            QVERIFY(!XlsxExport::write(target, { sheet }, &error));
            QVERIFY(!error.isEmpty());
        }
        QVERIFY(!QFile::exists(path("missing")));
        // Nothing half-written left beside the target either.
        QCOMPARE(
            QDir(dir.path()).entryList({ QStringLiteral("*.part") }, QDir::Hidden | QDir::Files),
            QStringList());
    }

    void registerOfAPeriod()
    {
        TestDb::reset();
        addReport(QStringLiteral("before"), QStringLiteral("ER"), QStringLiteral("2026-05-31"));
        addReport(QStringLiteral("first"), QStringLiteral("ER"), QStringLiteral("2026-06-01"));
        addReport(QStringLiteral("lower"), QStringLiteral("er"), QStringLiteral("2026-06-10"));
        addReport(QStringLiteral("spaced"), QStringLiteral("ER "), QStringLiteral("2026-06-11"));
        addReport(QStringLiteral("ipd"), QStringLiteral("IPD1"), QStringLiteral("2026-06-15"));
        addReport(QStringLiteral("last"), QStringLiteral("ER"), QStringLiteral("2026-06-30"),
            QStringLiteral("0000042"));
        addReport(QStringLiteral("after"), QStringLiteral("ER"), QStringLiteral("2026-07-01"));

        RiskRegister reg(conn);
        auto serials = [](const Sheet& s) {
            QStringList out;
            for (const QVariantList& row : s.rows)
                out << row.at(1).toString();
            return out;
        };
        const QDate from(2026, 6, 1);
        const QDate to(2026, 6, 30);
        QCOMPARE(
            serials(reg.read(from, to, QStringLiteral("ER"))), (QStringList { "first", "last" }));
        QCOMPARE(serials(reg.read(from, to, QStringLiteral("er"))), QStringList { "lower" });
        QCOMPARE(serials(reg.read(from, to, QString())),
            (QStringList { "first", "lower", "spaced", "ipd", "last" }));
        QCOMPARE(serials(reg.read(QDate(2026, 6, 30), QDate(2026, 6, 30), QStringLiteral("ER"))),
            QStringList { "last" });

        // Through the file: the HN and the writer's id as text, the event date a date.
        const Sheet sheet = reg.read(from, to, QStringLiteral("ER"));
        QCOMPARE(sheet.rows.at(0).size(), sheet.columns.size());
        QString error;
        QVERIFY2(XlsxExport::write(path("register.xlsx"), { sheet }, &error), qPrintable(error));
        const QJsonObject ws = XlsxReadBack::sheets(path("register.xlsx")).at(0).toObject();
        const int header = int(sheet.preface.size());
        QHash<QString, int> col;
        for (int c = 0; c < sheet.columns.size(); ++c)
            col.insert(value(XlsxReadBack::cell(ws, header, c)), c);
        const QJsonObject hn = XlsxReadBack::cell(ws, header + 2, col.value(QStringLiteral("HN")));
        QCOMPARE(type(hn), QStringLiteral("str"));
        QCOMPARE(value(hn), QStringLiteral("0000042"));
        const QJsonObject cid = XlsxReadBack::cell(
            ws, header + 1, col.value(QStringLiteral("เลขประจำตัวประชาชนผู้เขียน")));
        QCOMPARE(value(cid), QStringLiteral("0100000000012"));
        QCOMPARE(type(cid), QStringLiteral("str"));
        const QJsonObject date
            = XlsxReadBack::cell(ws, header + 2, col.value(QStringLiteral("วันที่เกิดเหตุ")));
        QCOMPARE(value(date), QStringLiteral("2026-06-30T00:00:00"));
        QCOMPARE(value(XlsxReadBack::cell(ws, header + 2, col.value(QStringLiteral("เวลา")))),
            QStringLiteral("08:05:09"));
        QCOMPARE(
            value(XlsxReadBack::cell(ws, header + 2, col.value(QStringLiteral("หัวข้อความเสี่ยง")))),
            QStringLiteral("ผู้ป่วยพลัดตกหกล้มในห้องฉุกเฉิน"));
        QCOMPARE(
            ws.value(QStringLiteral("freeze")).toString(), QStringLiteral("A%1").arg(header + 2));
    }

    void registerUsesAnIndex()
    {
        TestDb::reset();
        // Two years of reports over twenty departments: the optimiser has a real choice.
        TestDb::exec(
            "insert into risk_report (serial, cid, hn, risk_second_choice, risk_level, "
            "event_date, event_time, department, des_appove) "
            "select lpad(seq, 14, '0'), '1100000000011', '000000001', 1 + seq mod 8, 'A', "
            "date_add('2025-01-01', interval seq mod 730 day), sec_to_time(seq mod 86400), "
            "concat('D', lpad(1 + seq mod 20, 2, '0')), 'Y' from seq_1_to_6000");
        TestDb::exec("analyze table risk_report");
        for (const bool oneDepartment : { true, false }) {
            Query explain(conn, QStringLiteral("explain ") + RiskRegister::sql(oneDepartment));
            explain.setParam(QStringLiteral("xds1"), QDate(2026, 6, 1));
            explain.setParam(QStringLiteral("xds2"), QDate(2026, 6, 30));
            if (oneDepartment)
                explain.setParam(QStringLiteral("xdepartment"), QStringLiteral("D07"));
            explain.execute();
            int reportReads = 0;
            for (int r = 0; r < explain.recordCount(); ++r) {
                if (Values::text(explain.value(r, QStringLiteral("table"))) != u"r")
                    continue;
                ++reportReads;
                QVERIFY2(Values::text(explain.value(r, QStringLiteral("type"))) != u"ALL",
                    oneDepartment ? "one department" : "whole hospital");
            }
            QCOMPARE(reportReads, 1);
        }
    }
};

QTEST_MAIN(TestXlsx)
#include "tst_xlsx.moc"
