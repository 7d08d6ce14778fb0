// One time limit per user action, shared by every statement in it, and the worker thread that
// runs each statement: a statement still running when the action's time is up is cut off, a
// lock held by another session is answered as busy within that time, and no second statement
// goes out on a connection while one waits.
#include "data/ActionDeadline.h"
#include "data/Connection.h"
#include "db/TestDb.h"

#include <QElapsedTimer>
#include <QTest>
#include <QThread>

namespace {

// What the wait hook saw.
struct Seen {
    Connection* connection = nullptr;
    int waits = 0;
    QString what;
    qint64 shownAfterMs = -1;
    bool secondRefused = false;
} seen;

void recordingHook(StatementWait& wait)
{
    ++seen.waits;
    seen.what = wait.what();
    seen.shownAfterMs = wait.elapsedMs();
    try {
        seen.connection->run(QStringLiteral("select 1"));
    } catch (const ConnectionBusy&) {
        seen.secondRefused = true;
    }
    while (!wait.poll())
        QThread::msleep(20);
}

// Runs `sql`; the error it ended with (none: an empty message) and how long it took.
DbError runTimed(Connection& c, const QString& sql, qint64* elapsedMs)
{
    QElapsedTimer timer;
    timer.start();
    try {
        c.run(sql);
    } catch (const DbError& e) {
        *elapsedMs = timer.elapsed();
        return e;
    }
    *elapsedMs = timer.elapsed();
    return DbError(QString());
}

} // namespace

class TestDeadline : public QObject {
    Q_OBJECT

    Connection c;

private slots:
    void init()
    {
        ActionDeadline::setBudgetMs(2000);
        TestDb::configure(c);
        c.close();
    }

    void cleanup()
    {
        Connection::setWaitHook(nullptr);
        ActionDeadline::setBudgetMs(40000);
    }

    // A statement the server is slow to answer is cut off when the action's time is up; the
    // connection is closed and the next statement opens a new one.
    void aSlowStatementIsCutAtTheActionsTime()
    {
        qint64 elapsed = 0;
        const DbError e = runTimed(c, QStringLiteral("select sleep(10)"), &elapsed);
        QVERIFY2(e.isTimedOut() && e.isConnectionLost(), qPrintable(e.message()));
        QVERIFY2(elapsed >= 1900 && elapsed < 3000, qPrintable(QString::number(elapsed)));
        QVERIFY(!c.isConnected());
        QCOMPARE(c.run(QStringLiteral("select 7")).result->value(0, 0).toInt(), 7);
    }

    // Inside one action the statements share its time; outside any, each has its own.
    void statementsOfOneActionShareItsTime()
    {
        const QString sql = QStringLiteral("select sleep(1.2)");
        qint64 elapsed = 0;
        QCOMPARE(runTimed(c, sql, &elapsed).message(), QString());
        QCOMPARE(runTimed(c, sql, &elapsed).message(), QString());

        const ActionDeadline action;
        QCOMPARE(runTimed(c, sql, &elapsed).message(), QString());
        const DbError e = runTimed(c, sql, &elapsed);
        QVERIFY2(e.isTimedOut(), qPrintable(e.message()));
        QVERIFY2(elapsed < 1200, qPrintable(QString::number(elapsed)));
        // Nothing is left for a new connection either.
        QVERIFY(runTimed(c, QStringLiteral("select 1"), &elapsed).isTimedOut());
    }

    // A row lock held by another session: a part of the action's time, then "busy" (1205),
    // not a lost connection; nothing was done and the connection goes on.
    void aHeldLockIsBusy()
    {
        ActionDeadline::setBudgetMs(4000);
        TestDb::exec("create table if not exists lock_probe (id int primary key, n int) "
                     "engine=InnoDB");
        TestDb::exec("replace into lock_probe values (1, 0)");
        Connection locker;
        TestDb::configure(locker);
        locker.run(QStringLiteral("start transaction"));
        locker.run(QStringLiteral("select * from lock_probe where id = 1 for update"));

        qint64 elapsed = 0;
        const DbError e
            = runTimed(c, QStringLiteral("update lock_probe set n = 1 where id = 1"), &elapsed);
        locker.run(QStringLiteral("commit"));
        QVERIFY2(e.isBusy() && !e.isConnectionLost() && !e.isTimedOut(), qPrintable(e.message()));
        QVERIFY(e.message().startsWith(QStringLiteral("ฐานข้อมูลกำลังถูกใช้งาน")));
        QVERIFY2(elapsed < 4000, qPrintable(QString::number(elapsed)));
        QCOMPARE(Connection::lockWaitSeconds(), 1);
        QVERIFY(c.isConnected());
        QCOMPARE(TestDb::scalar("select n from lock_probe").toInt(), 0);
    }

    // After a second the wait hook is called (what is waited for, in the user's words); a
    // statement asked for meanwhile on the same connection is refused, and the first one
    // still ends with its own result.
    void theWaitShowsAfterASecondAndTakesNoSecondStatement()
    {
        ActionDeadline::setBudgetMs(10000);
        seen = {};
        seen.connection = &c;
        Connection::setWaitHook(&recordingHook);
        QCOMPARE(c.run(QStringLiteral("select sleep(1.5), 5")).result->value(0, 1).toInt(), 5);
        QCOMPARE(seen.waits, 1);
        QCOMPARE(seen.what, QStringLiteral("อ่านข้อมูล"));
        QVERIFY2(seen.shownAfterMs >= 980, qPrintable(QString::number(seen.shownAfterMs)));
        QVERIFY(seen.secondRefused);
        QVERIFY(!Connection::isWaiting());
        // A quick statement shows nothing.
        c.run(QStringLiteral("select 1"));
        QCOMPARE(seen.waits, 1);
    }
};

QTEST_GUILESS_MAIN(TestDeadline)
#include "tst_deadline.moc"
