// Values turned into SQL by Connection::literal reach the server byte for byte and come back
// whole, whatever they hold; named placeholders are found only where SQL has them.
#include "data/Query.h"
#include "db/TestDb.h"

#include <QRandomGenerator>
#include <QTest>

namespace {

QString hexOf(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex().toUpper()); }

} // namespace

class TestEscaping : public QObject {
    Q_OBJECT

    Connection* conn = nullptr;

    qulonglong insert(const QString& column, const QVariant& value)
    {
        const Connection::Outcome done
            = conn->run(QStringLiteral("insert into escape_probe (%1) values (%2)")
                            .arg(column, conn->literal(value)));
        return done.insertId.toULongLong();
    }

private slots:
    void initTestCase()
    {
        conn = new Connection(this);
        TestDb::configure(*conn);
        TestDb::exec("drop table if exists escape_probe");
        TestDb::exec("create table escape_probe (id int not null auto_increment primary key, "
                     "t longtext null, b longblob null) "
                     "default charset = utf8mb4 collate = utf8mb4_thai_520_w2");
    }

    void textsGoAndComeBackByteForByte_data()
    {
        QTest::addColumn<QString>("value");
        const QChar bom(0xFEFF);
        QTest::newRow("quote") << QStringLiteral("it's 'quoted' ''");
        QTest::newRow("double quote") << QStringLiteral("say \"hi\"");
        QTest::newRow("backslash") << QStringLiteral("C:\\temp\\new \\n \\0 \\\\");
        QTest::newRow("backslash before a quote") << QStringLiteral("\\' or 1=1 -- ");
        QTest::newRow("ends in a backslash") << QStringLiteral("abc\\");
        QTest::newRow("statement inside") << QStringLiteral("x'); delete from escape_probe; -- ");
        QTest::newRow("NUL") << (QStringLiteral("before") + QChar(0) + QStringLiteral("after"));
        QTest::newRow("NUL alone") << QString(QChar(0));
        QTest::newRow("control characters") << QStringLiteral("a\r\nb\tc\x1a"
                                                              "d\x08");
        QTest::newRow("Thai with combining marks")
            << QStringLiteral("ผู้ป่วยน้ำตาลต่ำ กิ่งไม้ปู่ ญี่ปุ่น ฤๅษี ๑๒๓");
        QTest::newRow("combining mark alone first") << QStringLiteral("\u0E49\u0E48ก");
        QTest::newRow("emoji") << QStringLiteral("😷💉🏥 👩‍⚕️ 🇹🇭 👍🏽");
        QTest::newRow("% and _") << QStringLiteral("100% _x_ %_ \\% \\_");
        QTest::newRow("leading U+FEFF") << (bom + QStringLiteral("ข้อความ"));
        QTest::newRow("empty") << QStringLiteral("");
        QString longText;
        const QString piece = QStringLiteral("ผู้ป่วย's \\ 😷 %_") + QChar(0);
        while (longText.size() < 300000)
            longText += piece;
        QTest::newRow("very long text") << longText;
    }

    void textsGoAndComeBackByteForByte()
    {
        QFETCH(QString, value);
        const qulonglong id = insert("t", value);
        QVERIFY(id > 0);
        // The bytes the server stored, the text read back, and the literal itself as the
        // server parses it without any table in between.
        const Connection::Outcome back
            = conn->run(QStringLiteral("select t, hex(t), hex(%1) from escape_probe where id = %2")
                            .arg(conn->literal(value), QString::number(id)));
        QVERIFY(back.result);
        QCOMPARE(back.result->rowCount(), 1);
        const QString expectedHex = hexOf(value.toUtf8());
        QCOMPARE(back.result->value(0, 1).toString(), expectedHex);
        QCOMPARE(back.result->value(0, 2).toString(), expectedHex);
        const QString read = back.result->value(0, 0).toString();
        QCOMPARE(read.size(), value.size());
        QVERIFY(read == value);
        QVERIFY(!read.isNull()); // an empty text stays a text, never NULL when posted back
        // Found by equality: nothing in it works as a pattern or ends the literal early.
        QCOMPARE(conn->run(QStringLiteral("select count(*) from escape_probe where t = %1 and "
                                          "hex(t) = '%2'")
                               .arg(conn->literal(value), expectedHex))
                     .result->value(0, 0)
                     .toInt(),
            1);
        conn->run(QStringLiteral("delete from escape_probe where id = %1").arg(id));
    }

    // Binary values come back whole, NUL bytes included, wherever the column stands in the row
    // and whatever the columns around it hold (NULL too).
    void bytesComeBackWhole_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::newRow("NULs only") << QByteArray(5, '\0');
        QTest::newRow("NUL inside") << QByteArray("ab\0cd", 5);
        QTest::newRow("NUL last") << QByteArray("abc\0", 4);
        QTest::newRow("like a byte-order mark") << QByteArray("\xEF\xBB\xBF\0\xFF", 5);
        QByteArray every(256, '\0');
        for (int i = 0; i < 256; ++i)
            every[i] = char(i);
        QTest::newRow("every byte") << every;
        QByteArray large(1 << 20, '\0');
        QRandomGenerator generator(18);
        for (qsizetype i = 0; i < large.size(); i += 3)
            large[i] = char(generator.bounded(256));
        QTest::newRow("a megabyte, a third of it NUL or more") << large;
    }

    void bytesComeBackWhole()
    {
        QFETCH(QByteArray, value);
        const qulonglong id = insert("b", value);
        const Connection::Outcome back
            = conn->run(QStringLiteral("select b, null, hex(b), t, b from escape_probe "
                                       "where id = %1")
                            .arg(id));
        QCOMPARE(back.result->value(0, 2).toString(), hexOf(value));
        QCOMPARE(back.result->value(0, 0).toByteArray(), value);
        QVERIFY(back.result->value(0, 1).isNull());
        QVERIFY(back.result->value(0, 3).isNull());
        // The last column, with only NULL after... nothing: its length is its own.
        QCOMPARE(back.result->value(0, 4).toByteArray(), value);

        // The same through a statement, as windows read.
        Query q(conn, "select b from escape_probe where id = :id");
        q.setParam("id", id);
        q.execute();
        QCOMPARE(q.field("b").toByteArray(), value);
        conn->run(QStringLiteral("delete from escape_probe where id = %1").arg(id));
    }

    // ":name" inside a string, a quoted name or a comment is text, not a parameter; the
    // statement is sent with it unchanged and runs.
    void placeholdersOnlyOutsideStringsAndComments_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<int>("result"); // w with xb = 2
        const QStringList xb { QStringLiteral("xb") };
        QTest::newRow("single quotes") << "select ':xa' as v, :xb as w" << xb << 2;
        QTest::newRow("double quotes") << "select \":xa\" as v, :xb as w" << xb << 2;
        QTest::newRow("back quotes") << "select 1 as `:xa`, :xb as w" << xb << 2;
        QTest::newRow("escaped quote in a string")
            << "select 'it\\'s :xa' as v, :xb as w" << xb << 2;
        QTest::newRow("doubled quote in a string")
            << "select 'it''s :xa' as v, :xb as w" << xb << 2;
        QTest::newRow("a time in a string") << "select '12:30:00' as v, :xb as w" << xb << 2;
        QTest::newRow("-- comment") << "select :xb as w -- :xa 'open\n" << xb << 2;
        QTest::newRow("-- comment at the very end") << "select :xb as w --" << xb << 2;
        QTest::newRow("# comment") << "select :xb # :xa it's\n as w" << xb << 2;
        QTest::newRow("block comment") << "select /* :xa ' */ :xb as w" << xb << 2;
        QTest::newRow("block comment over lines")
            << "select /* :xa\n -- :xc */ :xb as w /* :xd */" << xb << 2;
        QTest::newRow("-- without a blank is two minus signs") << "select 5--:xb as w" << xb << 7;
        QTest::newRow("placeholders after a comment")
            << "select /* x */ :xb + :xc as w" << QStringList { "xb", "xc" } << 5;
    }

    void placeholdersOnlyOutsideStringsAndComments()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, names);
        QFETCH(int, result);
        Query q(conn, sql);
        QCOMPARE(q.paramNames(), names);
        q.setParam("xb", 2);
        if (q.hasParam("xc"))
            q.setParam("xc", 3);
        q.execute();
        QCOMPARE(q.asInt("w"), result);
    }
};

QTEST_GUILESS_MAIN(TestEscaping)
#include "tst_escaping.moc"
