// The data layer against the private MariaDB: parameters, values of every kind as sent,
// result names, record counts, current row, posting, connection settings and recovery after a
// server restart.
#include "db/TestDb.h"
#include "data/Query.h"
#include "data/frm_DataModule.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

class TestDataQuery : public QObject {
    Q_OBJECT

    Connection* conn = nullptr;

private slots:
    void initTestCase()
    {
        conn = new Connection(this);
        TestDb::configure(*conn);
        // A column of each type the program binds.
        TestDb::exec("drop table if exists value_probe");
        TestDb::exec("create table value_probe (id int not null auto_increment primary key, "
                     "t varchar(100) null, x text null, b varbinary(50) null, i int null, "
                     "l bigint null, d double null, dt date null, tm time null, ts datetime null, "
                     "f boolean null) default charset = utf8mb4 collate = utf8mb4_thai_520_w2");
    }
    void init() { TestDb::reset(); }

    void repeatedColumnNamesGetSuffixes()
    {
        Query q(conn,
            "select risk_second_choice.*, risk_main_choice.*, risk_department.*, risk_effect.* "
            "from risk_second_choice "
            "left join risk_main_choice on risk_second_choice.risk_main_choice = main_id "
            "left join risk_department on risk_second_choice.risk_department = dep_code "
            "left join risk_effect on risk_second_choice.risk_effect_id = effect_id "
            "where risk_second_choice_id = 1");
        q.execute();
        const QStringList names = q.fieldNames();
        QCOMPARE(names.count("detail"), 1);
        QVERIFY(names.indexOf("detail") < names.indexOf("detail_1"));
        QVERIFY(names.indexOf("detail_1") < names.indexOf("detail_2"));
        QVERIFY(names.indexOf("detail_2") < names.indexOf("detail_3"));
        QCOMPARE(q.asText("detail"), QString("ผู้ป่วยพลัดตกหกล้มในห้องฉุกเฉิน"));
        QCOMPARE(q.asText("detail_1"), QString("ความปลอดภัยด้านยา"));
        QCOMPARE(q.asText("detail_2"), QString("ห้องฉุกเฉิน"));
        QCOMPARE(q.asText("detail_3"), QString("ผู้ป่วย"));
        QCOMPARE(q.asText("DETAIL_2"), QString("ห้องฉุกเฉิน")); // names ignore case
    }

    void repeatedParameterIsBoundEverywhere()
    {
        Query q(conn,
            "select count(*) as n from risk_second_choice where risk_department = :xdep "
            "or (public_dep = :xdep and public_topic = true) or risk_department = :xdep");
        QCOMPARE(q.paramNames(), QStringList { "xdep" });
        q.setParam("xdep", QString("IPD1"));
        q.execute();
        QCOMPARE(q.asInt("n"), 2);
    }

    // A colon inside quoted text or a comment is text: only the real placeholders are bound, and
    // the statement runs with the rest as written. Each row's statement reads `a` as "A" and
    // `b` as "B" from its placeholders.
    void placeholdersOutsideQuotesAndComments_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("read"); // the row, columns joined with "|"
        QTest::newRow("quotes of each kind") << "select ':x' as s, \":y\" as d, :a as `:z`, :b as b"
                                             << QStringList { "a", "b" } << ":x|:y|A|B";
        QTest::newRow("doubled and escaped quotes")
            << "select 'it''s :x' as s, 'a\\' :y' as t, :a as a" << QStringList { "a" }
            << "it's :x|a' :y|A";
        QTest::newRow("line comments") << "select :a as a -- :x\n, :b as b # :y\n"
                                       << QStringList { "a", "b" } << "A|B";
        QTest::newRow("a quote inside a comment")
            << "select :a as a /* it's :x */, :b as b -- don't :y\n"
            << QStringList { "a", "b" } << "A|B";
        QTest::newRow("dashes without a blank are minus signs")
            << "select 1--:a as n, :b as b" << QStringList { "a", "b" } << "1|B";
        QTest::newRow("assignment and a repeated name")
            << "select @v:=:a as a, :b as b, :a as again" << QStringList { "a", "b" } << "A|B|A";
    }

    void placeholdersOutsideQuotesAndComments()
    {
        QFETCH(QString, sql);
        QFETCH(QStringList, names);
        QFETCH(QString, read);
        Query q(conn, sql);
        QCOMPARE(q.paramNames(), names);
        // "1--:a" subtracts a negative number: a number there.
        q.setParam(":a", sql.contains("1--") ? QVariant(0) : QVariant(QString("A")));
        if (names.contains("b"))
            q.setParam("b", QString("B"));
        q.execute();
        QStringList row;
        for (const QString& name : q.fieldNames())
            row << q.asText(name);
        QCOMPARE(row.join(u'|'), read);
    }

    void unknownOrUnsetParameterIsRefused()
    {
        Query q(conn, "select * from login where u_user = :xuser and u_pass = :xpassword");
        QVERIFY_THROWS_EXCEPTION(DbError, q.setParam("xpass", QString("x")));
        q.setParam("xuser", QString("rm1"));
        try {
            q.execute();
            QFAIL("a parameter without a value must not be sent as NULL");
        } catch (const DbError& e) {
            QVERIFY(e.message().contains("xpassword"));
        }
    }

    void recordCountAndFieldAccess()
    {
        Query q(conn, "select u_cid, u_linenotify from login where risk_user = :x order by u_cid");
        QCOMPARE(q.recordCount(), 0);
        QVERIFY(!q.isOpen());
        try {
            q.field("u_cid");
            QFAIL("a closed query has no fields");
        } catch (const DbError& e) {
            QCOMPARE(e.message(), QString("Field 'u_cid' not found"));
        }
        q.setParam("x", QString("user")); // the collation ignores case
        q.execute();
        QCOMPARE(q.recordCount(), 2);
        QCOMPARE(q.currentRow(), 0);
        QCOMPARE(q.asText("u_linenotify"), QString("")); // NULL reads as empty text
        QCOMPARE(q.asInt("u_linenotify"), 0);
        QVERIFY(q.field("u_linenotify").isNull());
        QVERIFY_THROWS_EXCEPTION(DbError, q.field("no_such_column"));
        q.setCurrentRow(1);
        QCOMPARE(q.asText("u_cid"), QString("1100000000018"));
        q.close();
        QCOMPARE(q.recordCount(), 0);
        QCOMPARE(q.currentRow(), -1);

        q.setParam("x", QString("nobody"));
        q.execute();
        QVERIFY(q.isOpen());
        QCOMPARE(q.recordCount(), 0);
        QVERIFY_THROWS_EXCEPTION(DbError, q.field("u_cid"));
    }

    void typedValuesRoundTrip()
    {
        Query ins(conn,
            "insert into risk_report (serial, cid, event, event_date, event_time, effect, "
            "des_department) values (:s, :c, :e, :d, :t, :n, :dep)");
        ins.setParam("s", QString("13122026101500"));
        ins.setParam("c", QString("1100000000011"));
        ins.setParam("e", QString("ผู้ป่วยลื่นล้ม ศีรษะกระแทกพื้น\nบรรทัดที่สอง"));
        ins.setParam("d", QDate(2026, 2, 28));
        ins.setParam("t", QTime(23, 59, 1));
        ins.setParam("n", 3);
        ins.setParam("dep", QVariant()); // NULL
        ins.execute();
        QCOMPARE(ins.rowsAffected(), 1);
        QVERIFY(!ins.isOpen());

        Query q(conn, "select * from risk_report where id = :id");
        q.setParam("id", ins.lastInsertId());
        q.execute();
        QCOMPARE(q.recordCount(), 1);
        QCOMPARE(q.asText("event"), QString("ผู้ป่วยลื่นล้ม ศีรษะกระแทกพื้น\nบรรทัดที่สอง"));
        QCOMPARE(q.field("event_date").toDate(), QDate(2026, 2, 28));
        QCOMPARE(q.asText("event_time"), QString("23:59:01"));
        QCOMPARE(q.asInt("effect"), 3);
        QVERIFY(q.field("des_department").isNull());
        QCOMPARE(TestDb::scalar("select hex(event) like 'E0B89C%' from risk_report").toInt(), 1);
    }

    // Every kind of value a statement binds reaches the server as it was given and reads back
    // the same, inserted or posted over a row. A text that starts with U+FEFF (pasted from
    // many editors) keeps it: UTF-8 decoding in Qt takes it for a byte-order mark and drops it.
    void everyKindOfValueRoundTrips_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QVariant>("readBack"); // as the result set gives it
        const QChar bom(0xFEFF);
        const auto same = [](const char* row, const char* column, const QVariant& v) {
            QTest::newRow(row) << column << v << v;
        };
        same("text, U+FEFF first", "t", QString(bom + QStringLiteral("ผู้ป่วยลื่นล้ม")));
        same("text, U+FEFF inside", "t", QString(QStringLiteral("ก") + bom + QStringLiteral("ข")));
        same("text, U+FEFF alone", "t", QString(bom));
        same("text, two U+FEFF first", "t", QString(QString(2, bom) + u'x'));
        same("long text, U+FEFF first, two lines", "x",
            QString(bom + QStringLiteral("บรรทัดหนึ่ง\nบรรทัดสอง")));
        same("text with quotes, backslashes and a NUL", "t",
            QString(QStringLiteral("it's \\' \"q\" \\n") + QChar(0) + QStringLiteral("end")));
        same("empty text", "t", QString(QStringLiteral("")));
        same("whole number", "i", -2147483647 - 1);
        same("wide whole number", "l", qlonglong(9007199254740993LL));
        same("decimal", "d", 0.1);
        same("date", "dt", QDate(2026, 2, 28));
        same("datetime", "ts", QDateTime(QDate(2026, 12, 13), QTime(23, 59, 59)));
        same("bytes that start like a byte-order mark", "b", QByteArray("\xEF\xBB\xBF\x00\xFF", 5));
        QTest::newRow("time at midnight") << "tm" << QVariant(QTime(0, 0)) << QVariant("00:00:00");
        QTest::newRow("flag") << "f" << QVariant(true) << QVariant(1);
        QTest::newRow("null text") << "t" << QVariant(QString()) << QVariant();
    }

    void everyKindOfValueRoundTrips()
    {
        QFETCH(QString, column);
        QFETCH(QVariant, value);
        QFETCH(QVariant, readBack);
        const auto check = [&](const QVariant& id) {
            Query q(conn, QStringLiteral("select %1 from value_probe where id = :id").arg(column));
            q.setParam("id", id);
            q.execute();
            QCOMPARE(q.recordCount(), 1);
            const QVariant got = q.field(column);
            if (readBack.isNull()) {
                QVERIFY(got.isNull());
                return;
            }
            QCOMPARE(got, readBack);
            // What the server holds, read without the client's decoding.
            if (value.typeId() == QMetaType::QString)
                QCOMPARE(TestDb::scalar(QStringLiteral("select hex(%1) from value_probe where "
                                                       "id = %2")
                                            .arg(column, id.toString()))
                             .toString(),
                    QString::fromLatin1(value.toString().toUtf8().toHex().toUpper()));
        };

        Query ins(conn, QStringLiteral("insert into value_probe (%1) values (:v)").arg(column));
        ins.setParam("v", value);
        ins.execute();
        check(ins.lastInsertId());
        if (QTest::currentTestFailed())
            return;

        // Posted over a row that held something else.
        TestDb::exec("insert into value_probe (t, x, i) values ('old', 'old', 7)");
        const QVariant id = TestDb::scalar("select max(id) from value_probe");
        Query edit(conn, "select * from value_probe where id = :id");
        edit.setUpdateTable("value_probe", "id");
        edit.setParam("id", id);
        edit.execute();
        edit.setField(column, value);
        edit.post();
        check(id);
    }

    void serverErrorCarriesItsText()
    {
        Query q(conn, "select * from no_such_table");
        try {
            q.execute();
            QFAIL("must throw");
        } catch (const DbError& e) {
            QCOMPARE(e.nativeCode(), 1146);
            QVERIFY(e.message().contains("no_such_table"));
        }
    }

    void postWritesChangedColumnsByKey()
    {
        Query q(conn, "select * from login order by u_cid");
        q.setUpdateTable("login", "u_cid");
        q.execute();
        q.setCurrentRow(2);
        QCOMPARE(q.asText("u_user"), QString("er1"));
        q.setField("u_linenotify", QString("โทเคนใหม่"));
        QVERIFY(q.isEditing());
        QCOMPARE(q.asText("u_linenotify"), QString("โทเคนใหม่"));
        q.post();
        QVERIFY(!q.isEditing());
        QCOMPARE(TestDb::scalar("select u_linenotify from login where u_cid = '1100000000013'")
                     .toString(),
            QString("โทเคนใหม่"));
        // Only that row changed.
        QCOMPARE(TestDb::scalar("select count(*) from login where u_linenotify = 'โทเคนใหม่'")
                     .toInt(),
            1);

        // Moving off an edited row posts it first.
        q.setField("u_pos", QString("หัวหน้าพยาบาล"));
        q.setCurrentRow(0);
        QVERIFY(!q.isEditing());
        QCOMPARE(
            TestDb::scalar("select u_pos from login where u_cid = '1100000000013'").toString(),
            QString("หัวหน้าพยาบาล"));

        // Cancel drops the edit.
        q.setField("u_pos", QString("x"));
        q.cancelEdit();
        QCOMPARE(q.asText("u_pos"), QString("พยาบาลวิชาชีพชำนาญการ"));
    }

    void changingASettingClosesTheConnection()
    {
        Connection c;
        TestDb::configure(c);
        c.open();
        QVERIFY(c.isConnected());
        c.setServer(c.server());
        c.setPort(c.port());
        QVERIFY(c.isConnected()); // same values keep it open
        c.setDatabase("tavrik");
        QVERIFY(!c.isConnected());
        TestDb::configure(c);
        c.open();
        Query q(&c, "select now()");
        c.setPassword("wrong");
        QVERIFY(!c.isConnected());
        try {
            q.execute(); // a statement on a closed connection opens it first
            QFAIL("wrong password must fail");
        } catch (const DbError& e) {
            QCOMPARE(e.nativeCode(), 1045);
        }
        QVERIFY(!c.isConnected());
        c.setPassword(TestDb::info().password);
        q.execute();
        QVERIFY(c.isConnected());
        QCOMPARE(q.recordCount(), 1);
    }

    void sharedQueriesOfTheDataModule()
    {
        TfrmDataModule dm;
        TestDb::configure(*dm.TavrikConnect);

        dm.QRisk_Department_access->execute();
        QStringList free;
        for (int r = 0; r < dm.QRisk_Department_access->recordCount(); ++r)
            free << dm.QRisk_Department_access->value(r, "dep_code").toString();
        QCOMPARE(free, QStringList { "OPD" });

        dm.QueryUsername->setParam("xuser", QString("rm1"));
        dm.QueryUsername->setParam("xpassword", QString("Secret1"));
        dm.QueryUsername->execute();
        QCOMPARE(dm.QueryUsername->recordCount(), 1);
        QCOMPARE(dm.QueryUsername->asText("ff"), QString("สมศรี ใจดี"));

        dm.GetSerial->execute();
        QVERIFY(dm.GetSerial->field("now()").toDateTime().isValid());
    }

    // A long result is measured a block of rows at a time, when a value of the block is first
    // read: read in any order, every value comes back whole (NUL bytes, empty and NULL values
    // included), in the first block, the last and one in between.
    void longResultReadInAnyOrder()
    {
        TestDb::exec("delete from value_probe");
        const int rows = 700; // two blocks of 256 and a part
        auto binary = [](int i) {
            QByteArray b(i % 37, '\0');
            for (int k = 0; k < b.size(); k += 3)
                b[k] = char('a' + (i + k) % 26);
            return b;
        };
        auto text = [](int i) { return QString(i % 11, QChar(0x0E01 + i % 40)); };
        QStringList values;
        for (int i = 0; i < rows; ++i)
            values << QStringLiteral("(%1, %2, %3)")
                          .arg(i)
                          .arg(i % 13 == 0 ? QStringLiteral("NULL") : u'\'' + text(i) + u'\'')
                          .arg(i % 17 == 0 ? QStringLiteral("NULL")
                                           : QStringLiteral("X'%1'").arg(
                                               QString::fromLatin1(binary(i).toHex())));
        TestDb::exec("insert into value_probe (i, t, b) values " + values.join(u','));
        Query q(conn, "select i, t, b from value_probe order by i");
        q.execute();
        QCOMPARE(q.recordCount(), rows);
        for (int row : { rows - 1, 0, 300, 255, 256, 511, 512, 1, rows - 2, 600 }) {
            q.setCurrentRow(row);
            QCOMPARE(q.asInt("i"), row);
            if (row % 13 == 0)
                QVERIFY(q.field("t").isNull());
            else
                QCOMPARE(q.field("t").toString(), text(row));
            if (row % 17 == 0)
                QVERIFY(q.field("b").isNull());
            else
                QCOMPARE(q.field("b").toByteArray(), binary(row));
        }
    }

    // Reads sent ahead: the one that is asked for next takes what came back (the server is
    // asked once); a write on the connection and the event loop coming round both drop what
    // was not taken, so a later read asks the server afresh.
    void readAheadIsTakenOnceAndNeverKeptStale()
    {
        Query reset(conn, "set @hits = 0");
        reset.execute();
        Query hit(conn, "select (@hits := @hits + 1) as n");
        Query::readAhead({ &hit });
        hit.execute();
        QCOMPARE(hit.asInt("n"), 1);
        Query count(conn, "select @hits as n");
        count.execute();
        QCOMPARE(count.asInt("n"), 1);

        Query::readAhead({ &hit }); // @hits becomes 2 on the server, unseen
        Query write(conn, "set @hits = 10");
        write.execute();
        hit.execute();
        QCOMPARE(hit.asInt("n"), 11);

        Query::readAhead({ &hit }); // 12, unseen
        QCoreApplication::processEvents();
        hit.execute();
        QCOMPARE(hit.asInt("n"), 13);
    }

    // What came back first is taken while the reads after it are still under way; its values
    // are bound as they were when it was sent.
    void readAheadTakenWhileTheRestRun()
    {
        Query first(conn, "select count(*) as n from login where u_user = :u");
        first.setParam("u", QString("rm1"));
        Query slow(conn, "select sleep(1) as n");
        conn->open();
        Query::readAhead({ &first, &slow });
        QElapsedTimer clock;
        clock.start();
        first.execute();
        QCOMPARE(first.asInt("n"), 1);
        QVERIFY2(clock.elapsed() < 700, qPrintable(QString::number(clock.elapsed())));
        slow.execute();
        QCOMPARE(slow.asInt("n"), 0);
        QVERIFY(clock.elapsed() >= 900);
    }

    // The error a read sent ahead met is the error of that read alone: the reads before it are
    // taken, those after it are sent as usual.
    void readAheadErrorGoesToItsStatement()
    {
        Query first(conn, "select 1 as n");
        Query bad(conn, "select * from no_such_table");
        Query after(conn, "select 2 as n");
        conn->open();
        Query::readAhead({ &first, &bad, &after });
        first.execute();
        QCOMPARE(first.asInt("n"), 1);
        try {
            bad.execute();
            QFAIL("must throw");
        } catch (const DbError& e) {
            QCOMPARE(e.nativeCode(), 1146);
        }
        after.execute();
        QCOMPARE(after.asInt("n"), 2);
    }

    // A connection lost before the reads went out: the read is sent again on a new connection,
    // as any read; a read under way when the connection is closed is cut off, not waited for.
    void readAheadOnALostOrClosedConnection()
    {
        Query q(conn, "select count(*) as n from login");
        conn->open();
        Connection other;
        TestDb::configure(other);
        other.run(QStringLiteral("KILL %1").arg(conn->threadId()));
        Query::readAhead({ &q });
        q.execute();
        QCOMPARE(q.asInt("n"), 8);

        Query slow(conn, "select sleep(5) as n");
        Query::readAhead({ &slow });
        QElapsedTimer clock;
        clock.start();
        conn->close();
        QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(!conn->isConnected());
        q.execute();
        QCOMPARE(q.asInt("n"), 8);
    }

    // Last: it restarts the server under every open connection.
    void recoversAfterServerRestart()
    {
        Query read(conn, "select count(*) as n from login");
        read.execute();
        QCOMPARE(read.asInt("n"), 8);
        Query write(conn, "update login set u_pos = :p where u_user = 'rm1'");

        TestDb::restartServer();
        QVERIFY(conn->isConnected()); // the client does not know yet
        read.execute(); // a read is repeated once on a fresh connection
        QCOMPARE(read.asInt("n"), 8);

        TestDb::restartServer();
        write.setParam("p", QString("หลังรีสตาร์ท"));
        write.execute(); // checked before it is sent, so it reaches the new server
        QCOMPARE(write.rowsAffected(), 1);
        QCOMPARE(TestDb::scalar("select u_pos from login where u_user = 'rm1'").toString(),
            QString("หลังรีสตาร์ท"));
    }
};

QTEST_GUILESS_MAIN(TestDataQuery)
#include "tst_dataquery.moc"
