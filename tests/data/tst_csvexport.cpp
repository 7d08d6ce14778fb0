// What a spreadsheet makes of the exported cells: identifiers stay text, nothing runs as a
// formula, and the file keeps its encoding and line ends.
#include "data/CsvExport.h"

#include <QtTest>

class TestCsvExport : public QObject {
    Q_OBJECT

private slots:
    void cells_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("written");
        QTest::newRow("plain text") << "ER"
                                    << "ER";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("count") << "12"
                               << "12";
        QTest::newRow("zero") << "0"
                              << "0";
        QTest::newRow("citizen id") << "3100500123453"
                                    << "\"=\"\"3100500123453\"\"\"";
        QTest::newRow("HN with leading zeros") << "000123456"
                                               << "\"=\"\"000123456\"\"\"";
        QTest::newRow("HN without") << "650001234"
                                    << "\"=\"\"650001234\"\"\"";
        QTest::newRow("serial") << "01032026080000"
                                << "\"=\"\"01032026080000\"\"\"";
        QTest::newRow("formula with a comma") << "=SUM(1,2)"
                                              << "\"'=SUM(1,2)\"";
        QTest::newRow("link") << "=HYPERLINK(\"http://evil.example\",\"ดูผล\")"
                              << "\"'=HYPERLINK(\"\"http://evil.example\"\",\"\"ดูผล\"\")\"";
        QTest::newRow("plus") << "+cmd|' /C calc'!A0"
                              << "'+cmd|' /C calc'!A0";
        QTest::newRow("minus") << "-2+3"
                               << "'-2+3";
        QTest::newRow("at") << "@SUM(A1)"
                            << "'@SUM(A1)";
        QTest::newRow("tab first") << "\t=1+2"
                                   << "'\t=1+2";
        QTest::newRow("carriage return first") << "\r=1+2"
                                               << "\"'\r=1+2\"";
        QTest::newRow("negative number") << "-5"
                                         << "-5";
        QTest::newRow("decimal") << "+2.5"
                                 << "+2.5";
        QTest::newRow("equals inside") << "a=b"
                                       << "a=b";
        QTest::newRow("comma and quotes") << "ลื่นล้ม, \"ห้องน้ำ\""
                                          << "\"ลื่นล้ม, \"\"ห้องน้ำ\"\"\"";
        QTest::newRow("line break") << "บรรทัด 1\nบรรทัด 2"
                                    << "\"บรรทัด 1\nบรรทัด 2\"";
    }

    void cells()
    {
        QFETCH(QString, text);
        QFETCH(QString, written);
        QCOMPARE(CsvExport::field(text), written);
    }

    void documentKeepsMarkSeparatorAndLineEnds()
    {
        const QList<QStringList> rows { { "hn", "cid", "detail" },
            { "000000001", "1100000000013", "=1+1" }, {} };
        QCOMPARE(CsvExport::document(rows),
            QByteArray("\xEF\xBB\xBF"
                       "hn,cid,detail\r\n"
                       "\"=\"\"000000001\"\"\",\"=\"\"1100000000013\"\"\",'=1+1\r\n"
                       "\r\n"));
    }
};

QTEST_GUILESS_MAIN(TestCsvExport)
#include "tst_csvexport.moc"
