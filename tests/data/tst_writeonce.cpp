// A write rolled back by a concurrent change of its rows (a deadlock, or on a Galera cluster a
// write of another node certified first) is known not to be done: a write that may be repeated
// is sent once more, any other is handed to the caller to tell the user. Never reported as done.
#include "data/Connection.h"
#include "data/WriteOnce.h"
#include "db/TestDb.h"

#include <QTest>
#include <QThread>

#include <atomic>
#include <thread>

Q_DECLARE_METATYPE(WriteOnce::OnConflict)

namespace {

DbError conflict()
{
    return DbError(QStringLiteral("Deadlock found when trying to get lock"), 1213);
}

} // namespace

class TestWriteOnce : public QObject {
    Q_OBJECT

    Connection connection;

private slots:
    void initTestCase() { TestDb::configure(connection); }

    void conflicts_data()
    {
        QTest::addColumn<WriteOnce::OnConflict>("onConflict");
        QTest::addColumn<int>("conflicts"); // how many times in a row the write meets one
        QTest::addColumn<int>("sends");
        QTest::addColumn<bool>("written");
        using C = WriteOnce::OnConflict;
        QTest::newRow("repeatable, one conflict") << C::RetryOnce << 1 << 2 << true;
        QTest::newRow("repeatable, conflict again") << C::RetryOnce << 2 << 2 << false;
        QTest::newRow("not repeatable") << C::Throw << 1 << 1 << false;
        QTest::newRow("no conflict") << C::Throw << 0 << 1 << true;
    }

    void conflicts()
    {
        QFETCH(WriteOnce::OnConflict, onConflict);
        QFETCH(int, conflicts);
        QFETCH(int, sends);
        QFETCH(bool, written);
        WriteOnce once;
        int sent = 0;
        int lookedUp = 0;
        const auto write = [&] {
            ++sent;
            if (sent <= conflicts)
                throw conflict();
            connection.run(QStringLiteral("select 1"));
        };
        const auto isDone = [&] {
            ++lookedUp;
            return false;
        };
        bool threw = false;
        try {
            QCOMPARE(once.run(connection, write, isDone, onConflict), WriteOnce::Outcome::Written);
        } catch (const DbError& e) {
            QVERIFY(e.isConflict());
            threw = true;
        }
        QCOMPARE(threw, !written);
        QCOMPARE(sent, sends);
        // The outcome is known either way: nothing to look up, now or at the next press.
        QCOMPARE(lookedUp, 0);
        QVERIFY(!once.outcomeUnknown());
    }

    // A real deadlock: the victim's error is a conflict, told in the user's words with the
    // server's own text kept.
    void aDeadlockIsAConflict()
    {
        TestDb::exec("create table if not exists conflict_pair (id int primary key, n int)");
        TestDb::exec("replace into conflict_pair values (1, 0), (2, 0)");
        Connection a;
        TestDb::configure(a);
        a.run("start transaction");
        a.run("update conflict_pair set n = 1 where id = 1");
        std::atomic<bool> holdsTwo = false;
        DbError otherError(QString(), 0);
        // The other session on a thread of its own, where its statement may wait.
        std::thread other([&] {
            Connection b;
            TestDb::configure(b);
            try {
                b.run("start transaction");
                b.run("update conflict_pair set n = 1 where id = 2");
                holdsTwo = true;
                b.run("update conflict_pair set n = 2 where id = 1");
                b.run("rollback");
            } catch (const DbError& e) {
                otherError = e;
            }
        });
        while (!holdsTwo)
            QThread::msleep(10);
        QThread::msleep(200); // b now waits for row 1
        DbError victim(QString(), 0);
        try {
            a.run("update conflict_pair set n = 2 where id = 2");
        } catch (const DbError& e) {
            victim = e;
        }
        a.run("rollback");
        other.join();
        if (!victim.isConflict())
            victim = otherError;
        QVERIFY2(victim.isConflict(), qPrintable(victim.message()));
        QVERIFY2(victim.message().startsWith(QStringLiteral("ข้อมูลนี้ถูกแก้ไขพร้อมกันจากที่อื่น")),
            qPrintable(victim.message()));
        QVERIFY(victim.message().contains(QStringLiteral("Deadlock")));
    }
};

QTEST_GUILESS_MAIN(TestWriteOnce)
#include "tst_writeonce.moc"
