// Statements shared by several callers and edits written back from joined results.
#include "data/Query.h"
#include "db/TestDb.h"

#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTest>

namespace {

// A topic list as the topic pages read it: the topic's own columns, a joined main group whose
// "detail" comes back as detail_1, and a computed column.
const char* const topicJoinSql
    = "select risk_second_choice.*, risk_main_choice.*, "
      "concat(risk_second_choice.detail, ' / ', risk_main_choice.detail) as both_names "
      "from risk_second_choice "
      "left join risk_main_choice on risk_second_choice.risk_main_choice = main_id "
      "order by risk_second_choice_id";

// Twenty departments P01..P20, listed from the highest code, three to a page.
void addPagedDepartments()
{
    TestDb::exec("insert into risk_department (dep_code, detail) select concat('P', lpad(seq, 2, "
                 "'0')), concat('แผนก ', seq) from seq_1_to_20");
}

void pageThrough(Query& q)
{
    q.setPaging("select dep_code from risk_department where dep_code like 'P%' "
                "order by dep_code desc",
        "dep_code", 3);
}

const char* const pagedDepartmentsSql
    = "select dep_code, detail from risk_department where dep_code in (:xpage_keys)";

int busyCount = 0;

} // namespace

class TestQueryPost : public QObject {
    Q_OBJECT

    Connection* conn = nullptr;

private slots:
    void initTestCase()
    {
        conn = new Connection(this);
        TestDb::configure(*conn);
    }
    void init() { TestDb::reset(); }

    void closeForgetsEveryParameter()
    {
        Query q(conn,
            "select count(*) as n from risk_second_choice where risk_department = :xdep "
            "and clinic = :xclinic");
        q.setParam("xdep", QString("ER"));
        q.setParam("xclinic", QString("CLINIC"));
        q.execute();
        QCOMPARE(q.asInt("n"), 2);
        // The same values again without a close: allowed (refresh).
        q.refresh();
        QCOMPARE(q.asInt("n"), 2);

        // A second caller sets only one of them: the first caller's value must not be sent.
        q.close();
        q.setParam("xdep", QString("IPD1"));
        try {
            q.execute();
            QFAIL("a parameter not set since close() must be refused");
        } catch (const DbError& e) {
            QCOMPARE(e.message(), QString("Parameter 'xclinic' has no value"));
        }
        QVERIFY(!q.isOpen());
    }

    // Paged reading with text keys: a quote in a key cannot change the statement, the keys'
    // order is kept across pages, a row can be edited on a later page, and a page statement
    // that does not return its key is refused.
    void pagesFollowTheKeysOrder()
    {
        TestDb::exec("insert into risk_department (dep_code, detail) values "
                     "('Q''1', 'มีอัญประกาศ'), ('Q2', 'สอง'), ('Q3', 'สาม'), ('Q4', 'สี่')");
        Query q(conn,
            "select dep_code, detail from risk_department where dep_code in (:xpage_keys) "
            "and detail <> :xnot order by dep_code");
        q.setPaging("select dep_code from risk_department where dep_code like 'Q%' "
                    "and detail <> :xnot order by dep_code desc",
            "dep_code", 3);
        q.setParam("xnot", QString("-"));
        q.execute();
        QCOMPARE(q.recordCount(), 3);
        QVERIFY(q.hasMoreRows());
        q.fetchAllRows();
        QStringList codes;
        for (int r = 0; r < q.recordCount(); ++r)
            codes << q.value(r, "dep_code").toString();
        QCOMPARE(codes, (QStringList { "Q4", "Q3", "Q2", "Q'1" }));

        q.setUpdateTable("risk_department", "dep_code");
        q.setCurrentRow(3);
        q.setField("detail", QString("แก้แล้ว"));
        q.post();
        QCOMPARE(
            TestDb::scalar("select detail from risk_department where dep_code = 'Q''1'").toString(),
            QString("แก้แล้ว"));
        QCOMPARE(q.value(3, "detail").toString(), QString("แก้แล้ว"));

        // Nothing to list: the columns are still known.
        q.close();
        q.setParam("xnot", QString("แก้แล้ว"));
        TestDb::exec("delete from risk_department where dep_code like 'Q%' and dep_code <> 'Q''1'");
        q.execute();
        QVERIFY(q.isOpen());
        QCOMPARE(q.recordCount(), 0);
        QVERIFY(q.hasField("detail"));

        Query keyless(conn, "select detail from risk_department where dep_code in (:xpage_keys)");
        keyless.setPaging("select dep_code from risk_department", "dep_code", 10);
        QVERIFY_THROWS_EXCEPTION(DbError, keyless.execute());
        QVERIFY(!keyless.hasMoreRows());
        // Keys that ask for a value of their own are refused, and the paging set before stays.
        QVERIFY_THROWS_EXCEPTION(DbError,
            keyless.setPaging(
                "select dep_code from risk_department where detail = :xother", "dep_code", 10));
        QCOMPARE(keyless.keysSql(), QString("select dep_code from risk_department"));
        Query unpaged(conn, "select 1");
        QVERIFY_THROWS_EXCEPTION(DbError, unpaged.setPaging("select 1", "x", 10));
    }

    // With a largest page size, each page after the first is four times the one before, up to
    // that size, and a new execute() starts small again; the keys' order holds throughout. A
    // largest size below the page size is refused.
    void pagesGrowUpToTheLargest()
    {
        addPagedDepartments();
        Query q(conn, pagedDepartmentsSql);
        q.setPaging("select dep_code from risk_department where dep_code like 'P%' "
                    "order by dep_code desc",
            "dep_code", 2, 3, 8);
        for (int run = 0; run < 2; ++run) {
            q.execute();
            QList<int> sizes { q.recordCount() };
            while (q.hasMoreRows()) {
                const int before = q.recordCount();
                q.fetchMoreRows();
                sizes << q.recordCount() - before;
            }
            QCOMPARE(sizes, (QList<int> { 3, 2, 8, 7 }));
            for (int row = 0; row < 20; ++row)
                QCOMPARE(q.value(row, "dep_code").toString(),
                    QStringLiteral("P%1").arg(20 - row, 2, 10, QLatin1Char('0')));
        }
        QVERIFY_THROWS_EXCEPTION(
            DbError, q.setPaging("select dep_code from risk_department", "dep_code", 4, 0, 2));
    }

    // A list whose conditions follow the user's choices gets a new text: the page statement and
    // its keys together, read with the same page sizes, every old value forgotten. A text that
    // cannot be paged is refused and the query keeps its own.
    void setSqlReplacesTheStatementAndItsKeys()
    {
        addPagedDepartments();
        Query q(conn, pagedDepartmentsSql);
        pageThrough(q);
        q.execute();
        QVERIFY_THROWS_EXCEPTION(DbError,
            q.setSql(
                "select dep_code from risk_department", "select dep_code from risk_department"));
        QCOMPARE(q.sql(), QString(pagedDepartmentsSql));
        QVERIFY(q.isOpen());

        q.setSql(QString(pagedDepartmentsSql) + " and detail <> :xnot",
            "select dep_code from risk_department where dep_code like 'P%' and detail <> :xnot "
            "order by dep_code");
        QVERIFY(!q.isOpen());
        q.setParam("xnot", QString("แผนก 1"));
        q.execute();
        QCOMPARE(q.recordCount(), 3);
        q.fetchAllRows();
        QCOMPARE(q.recordCount(), 19);
        QCOMPARE(q.value(0, "dep_code").toString(), QString("P02"));
        QCOMPARE(q.value(18, "dep_code").toString(), QString("P20"));
        q.close();
        QVERIFY_THROWS_EXCEPTION(DbError, q.execute()); // xnot must be set again
    }

    // A paged query reads on as Qt models do: a proxy in front asks canFetchMore() and
    // fetchMore(), each fetch appends one page as inserted rows (never a reset of what is
    // shown), sorting by the proxy takes them in, and only the read the user waits for shows
    // the busy cursor.
    void readsOnThroughAProxyAsQtModelsDo()
    {
        addPagedDepartments();
        Query q(conn, pagedDepartmentsSql);
        pageThrough(q);
        QSortFilterProxyModel proxy;
        proxy.setSourceModel(&q);
        proxy.sort(0, Qt::AscendingOrder);
        busyCount = 0;
        Query::setBusyHooks([] { ++busyCount; }, [] {});
        const auto noHooks = qScopeGuard([] { Query::setBusyHooks(nullptr, nullptr); });

        QVERIFY(!proxy.canFetchMore({})); // nothing executed yet
        q.execute();
        QCOMPARE(busyCount, 1);
        QCOMPARE(proxy.rowCount(), 3);
        QSignalSpy inserted(&q, &QAbstractItemModel::rowsInserted);
        QSignalSpy resets(&q, &QAbstractItemModel::modelReset);
        QSignalSpy layouts(&q, &QAbstractItemModel::layoutChanged);
        int fetches = 0;
        while (proxy.canFetchMore({})) {
            const int before = proxy.rowCount();
            proxy.fetchMore({});
            QCOMPARE(proxy.rowCount(), qMin(before + 3, 20));
            ++fetches;
        }
        QCOMPARE(fetches, 6);
        QCOMPARE(inserted.size(), 6);
        QCOMPARE(inserted.first().at(1).toInt(), 3); // appended after the first page
        QCOMPARE(resets.size(), 0);
        QCOMPARE(layouts.size(), 0);
        QCOMPARE(busyCount, 1); // nobody waited for those
        QVERIFY(!q.canFetchMore({}));
        for (int row = 0; row < 20; ++row)
            QCOMPARE(proxy.index(row, 0).data().toString(),
                QStringLiteral("P%1").arg(row + 1, 2, 10, QLatin1Char('0')));

        // A window that needs the rows now waits for them.
        q.execute();
        q.fetchAllRows();
        QCOMPARE(q.recordCount(), 20);
        QCOMPARE(busyCount, 3);
    }

    // Reading on cannot throw through a view: a page that fails empties the list and says why;
    // a page whose rows were all deleted meanwhile does not end the reading.
    void readingOnSurvivesDeletedPagesAndReportsFailures()
    {
        addPagedDepartments();
        Query q(conn, pagedDepartmentsSql);
        pageThrough(q);
        q.execute();
        q.fetchMore({}); // every key, and the second page
        QCOMPARE(q.recordCount(), 6);
        TestDb::exec("delete from risk_department where dep_code in ('P14', 'P13', 'P12')");
        QSignalSpy inserted(&q, &QAbstractItemModel::rowsInserted);
        q.fetchMore({});
        QCOMPARE(q.recordCount(), 6);
        QCOMPARE(inserted.size(), 0);
        QVERIFY(q.canFetchMore({}));
        q.fetchMore({});
        QCOMPARE(q.value(6, "dep_code").toString(), QString("P11"));

        QSignalSpy failed(&q, &Query::readFailed);
        TestDb::exec("rename table risk_department to risk_department_away");
        q.fetchMore({});
        TestDb::exec("rename table risk_department_away to risk_department");
        QCOMPARE(failed.size(), 1);
        QVERIFY2(failed.first().first().toString().contains("doesn't exist"),
            qPrintable(failed.first().first().toString()));
        QCOMPARE(q.rowCount(), 0);
        QVERIFY(!q.canFetchMore({}));

        // Asked for by a window, the same failure is thrown, with the list emptied as well.
        q.execute();
        TestDb::exec("rename table risk_department to risk_department_away");
        bool thrown = false;
        try {
            q.fetchMoreRows();
        } catch (const DbError&) {
            thrown = true;
        }
        TestDb::exec("rename table risk_department_away to risk_department");
        QVERIFY(thrown);
        QCOMPARE(q.recordCount(), 0);
        QVERIFY(!q.hasMoreRows());
    }

    void columnsKnowTheirTableAndOwnName()
    {
        Query q(conn, topicJoinSql);
        q.execute();
        QCOMPARE(q.fieldTable("detail"), QString("risk_second_choice"));
        QCOMPARE(q.fieldTable("detail_1"), QString("risk_main_choice"));
        QCOMPARE(q.fieldBaseName("detail_1"), QString("detail"));
        QCOMPARE(q.fieldTable("both_names"), QString());
    }

    void postWritesOnlyTheUpdateTablesChangedColumns()
    {
        Query q(conn, topicJoinSql);
        q.setUpdateTable("risk_second_choice", "risk_second_choice_id");
        q.execute();
        q.setCurrentRow(1); // topic 2, main group 1
        QCOMPARE(q.asInt("risk_second_choice_id"), 2);

        q.setField("detail", QString("ให้ยาผิดขนาด"));
        q.setField("need_hn", false);
        q.post();
        QVERIFY(!q.isEditing());
        QCOMPARE(TestDb::scalar("select detail from risk_second_choice where "
                                "risk_second_choice_id = 2")
                     .toString(),
            QString("ให้ยาผิดขนาด"));
        QCOMPARE(TestDb::scalar("select need_hn from risk_second_choice where "
                                "risk_second_choice_id = 2")
                     .toInt(),
            0);
        // Nothing else changed: not the joined group's name, not another topic.
        QCOMPARE(TestDb::scalar("select detail from risk_main_choice where main_id = 1").toString(),
            QString("ความปลอดภัยด้านยา"));
        QCOMPARE(TestDb::scalar("select count(*) from risk_second_choice where detail = "
                                "'ให้ยาผิดขนาด'")
                     .toInt(),
            1);
    }

    void joinedOrComputedColumnsCannotBeSet_data()
    {
        QTest::addColumn<QString>("field");
        QTest::newRow("joined table, suffixed") << "detail_1";
        QTest::newRow("joined table's key") << "main_id";
        QTest::newRow("computed") << "both_names";
    }

    void joinedOrComputedColumnsCannotBeSet()
    {
        QFETCH(QString, field);
        Query q(conn, topicJoinSql);
        q.setUpdateTable("risk_second_choice", "risk_second_choice_id");
        q.execute();
        QVERIFY_THROWS_EXCEPTION(DbError, q.setField(field, QString("x")));
        QVERIFY(!q.isEditing());
    }

    void postToAVanishedRowFailsAndKeepsTheEdit()
    {
        Query q(conn, topicJoinSql);
        q.setUpdateTable("risk_second_choice", "risk_second_choice_id");
        q.execute();
        q.setCurrentRow(2); // topic 3
        q.setField("detail", QString("ถูกลบไปแล้ว"));
        TestDb::exec("delete from risk_second_choice where risk_second_choice_id = 3");
        QVERIFY_THROWS_EXCEPTION(DbError, q.post());
        QVERIFY(q.isEditing());
        QCOMPARE(q.asText("detail"), QString("ถูกลบไปแล้ว"));

        // Same values as stored is not a vanished row.
        q.cancelEdit();
        q.setCurrentRow(0);
        q.setField("risk_clinic", QString("ชั่วคราว"));
        TestDb::exec("update risk_second_choice set risk_clinic = 'ชั่วคราว' where "
                     "risk_second_choice_id = 1");
        q.post();
        QVERIFY(!q.isEditing());
    }
    // Two people edit one topic: the second post changes the row only while every column it
    // changes still holds what that edit started from, compared byte for byte (the collation
    // takes "SEPSIS" and "Sepsis " for "Sepsis").
    void postWritesOnlyOverWhatTheEditStartedFrom_data()
    {
        QTest::addColumn<QString>("meanwhile"); // run by someone else between read and post
        QTest::addColumn<QString>("outcome"); // saved, conflict or gone
        QTest::addColumn<QString>("stored"); // risk_clinic|need_hn|detail of topic 5 after
        const QString topic5 = QStringLiteral("การติดเชื้อในกระแสเลือด  (GLOBAL)");
        QTest::newRow("nobody else") << ""
                                     << "saved"
                                     << "Septic shock|0|" + topic5;
        QTest::newRow("another column changed, kept") << "set detail = 'ติดเชื้อในกระแสเลือด'"
                                                      << "saved"
                                                      << "Septic shock|0|ติดเชื้อในกระแสเลือด";
        QTest::newRow("the same change made meanwhile")
            << "set risk_clinic = 'Septic shock', need_hn = false"
            << "saved"
            << "Septic shock|0|" + topic5;
        QTest::newRow("a changed column changed") << "set need_hn = false"
                                                  << "conflict"
                                                  << "Sepsis|0|" + topic5;
        QTest::newRow("another case only") << "set risk_clinic = 'SEPSIS'"
                                           << "conflict"
                                           << "SEPSIS|1|" + topic5;
        QTest::newRow("a trailing blank only") << "set risk_clinic = 'Sepsis '"
                                               << "conflict"
                                               << "Sepsis |1|" + topic5;
        QTest::newRow("emptied") << "set risk_clinic = NULL"
                                 << "conflict"
                                 << "NULL|1|" + topic5;
        QTest::newRow("row deleted") << "delete"
                                     << "gone"
                                     << "";
    }

    void postWritesOnlyOverWhatTheEditStartedFrom()
    {
        QFETCH(QString, meanwhile);
        QFETCH(QString, outcome);
        QFETCH(QString, stored);
        Query q(conn, topicJoinSql);
        q.setUpdateTable("risk_second_choice", "risk_second_choice_id");
        q.execute();
        q.setCurrentRow(4);
        QCOMPARE(q.asInt("risk_second_choice_id"), 5);
        q.setField("risk_clinic", QString("Septic shock"));
        q.setField("need_hn", false);
        if (meanwhile == u"delete")
            TestDb::exec("delete from risk_second_choice where risk_second_choice_id = 5");
        else if (!meanwhile.isEmpty())
            TestDb::exec(
                "update risk_second_choice " + meanwhile + " where risk_second_choice_id = 5");

        QSignalSpy conflicts(&q, &Query::postConflict);
        QString thrown = QStringLiteral("nothing");
        try {
            q.post();
        } catch (const PostConflict&) {
            thrown = QStringLiteral("conflict");
        } catch (const DbError&) {
            thrown = QStringLiteral("gone");
        }
        QCOMPARE(thrown, outcome == u"saved" ? QStringLiteral("nothing") : outcome);
        QCOMPARE(conflicts.size(), outcome == u"conflict" ? 1 : 0);
        QCOMPARE(TestDb::scalar("select concat_ws('|', ifnull(risk_clinic, 'NULL'), need_hn, "
                                "detail) from risk_second_choice where risk_second_choice_id = 5")
                     .toString(),
            stored);
        // Refused: the edit stays as typed, for the user to see what was not saved.
        QCOMPARE(q.isEditing(), outcome != u"saved");
        QCOMPARE(q.asText("risk_clinic"), QString("Septic shock"));
    }

    // Writing back what is stored (changed, then changed back before the post) is no conflict,
    // though the server reports no row changed; a second edit starts from what the first wrote.
    void storedValuesWrittenAgainAreSaved()
    {
        Query q(conn, topicJoinSql);
        q.setUpdateTable("risk_second_choice", "risk_second_choice_id");
        q.execute();
        q.setCurrentRow(1);
        q.setField("detail", QString("ชั่วคราว"));
        q.setField("detail", QString("ให้ยาผิดชนิด"));
        q.post();
        QVERIFY(!q.isEditing());

        q.setField("detail", QString("ให้ยาผิดขนาด"));
        q.post();
        q.setField("detail", QString("ให้ยาผิดเวลา"));
        q.post();
        QCOMPARE(TestDb::scalar("select detail from risk_second_choice where "
                                "risk_second_choice_id = 2")
                     .toString(),
            QString("ให้ยาผิดเวลา"));
    }

    // The owner's check refuses a post however it comes: from a button or by moving off the row.
    void postCheckRefusesBeforeAnythingIsSent()
    {
        Query q(conn, topicJoinSql);
        q.setUpdateTable("risk_second_choice", "risk_second_choice_id");
        q.setPostCheck(
            [&q] { return q.asText("detail").trimmed().isEmpty() ? QString("ว่าง") : QString(); });
        q.execute();
        q.setField("detail", QString("   "));
        try {
            q.post();
            QFAIL("the check must refuse the post");
        } catch (const DbError& e) {
            QCOMPARE(e.message(), QString("ว่าง"));
        }
        QVERIFY_THROWS_EXCEPTION(DbError, q.setCurrentRow(1));
        QCOMPARE(q.currentRow(), 0);
        QVERIFY(q.isEditing());
        QCOMPARE(TestDb::scalar("select detail from risk_second_choice where "
                                "risk_second_choice_id = 1")
                     .toString(),
            QString("ผู้ป่วยพลัดตกหกล้มในห้องฉุกเฉิน"));
        q.setField("detail", QString("ผู้ป่วยลื่นล้ม"));
        q.setCurrentRow(1);
        QCOMPARE(TestDb::scalar("select detail from risk_second_choice where "
                                "risk_second_choice_id = 1")
                     .toString(),
            QString("ผู้ป่วยลื่นล้ม"));
    }
};

QTEST_GUILESS_MAIN(TestQueryPost)
#include "tst_querypost.moc"
