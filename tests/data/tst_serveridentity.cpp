// After a lost reply the old session is ended only on the very server process that ran it: a
// session id on another server (behind a load balancer), or on the same one started anew,
// belongs to somebody else.
#include "data/Connection.h"
#include "db/FaultProxy.h"
#include "db/SecondServer.h"
#include "db/TestDb.h"

#include <QTest>

Q_DECLARE_METATYPE(ServerIdentity)

namespace {

// A statement the server goes on running after the client has given up on its reply (read
// timeout of one second): the session the program would want to end.
void loseTheReply(Connection& c)
{
    try {
        c.run(QStringLiteral("select sleep(20)"));
    } catch (const DbError& e) {
        c.noteError(e);
        QVERIFY2(e.isConnectionLost(), qPrintable(e.message()));
        return;
    }
    QFAIL("the reply was not lost");
}

// Sessions of this id on the server `c` is connected to.
int sessionsWithId(Connection& c, qulonglong id)
{
    return c
        .run(QStringLiteral("select count(*) from information_schema.processlist where id = %1")
                 .arg(id))
        .result->value(0, 0)
        .toInt();
}

} // namespace

class TestServerIdentity : public QObject {
    Q_OBJECT

private slots:
    void certainOnlyWhenEverythingMatches_data()
    {
        QTest::addColumn<ServerIdentity>("a");
        QTest::addColumn<ServerIdentity>("b");
        QTest::addColumn<bool>("same");
        const ServerIdentity maria { {}, QStringLiteral("db1"), 3306, 1797152717, {} };
        const auto with = [&](auto change) {
            ServerIdentity other = maria;
            change(other);
            return other;
        };
        QTest::newRow("the same process") << maria << maria << true;
        QTest::newRow("started anew")
            << maria << with([](ServerIdentity& s) { s.startedAt += 30; }) << false;
        QTest::newRow("another host, same port and start")
            << maria << with([](ServerIdentity& s) { s.hostName = QStringLiteral("db2"); })
            << false;
        QTest::newRow("another port")
            << maria << with([](ServerIdentity& s) { s.port = 3307; }) << false;
        QTest::newRow("start unknown")
            << maria << with([](ServerIdentity& s) { s.startedAt = 0; }) << false;
        QTest::newRow("nothing known") << ServerIdentity {} << ServerIdentity {} << false;
        const ServerIdentity mysql
            = with([](ServerIdentity& s) { s.uuid = QStringLiteral("3e11fa47-71ca-11e1"); });
        QTest::newRow("same uuid, same process") << mysql << mysql << true;
        QTest::newRow("same uuid, restarted") << mysql << with([](ServerIdentity& s) {
            s.uuid = QStringLiteral("3e11fa47-71ca-11e1");
            s.startedAt += 1;
        }) << false;
        QTest::newRow("another uuid")
            << mysql << with([](ServerIdentity& s) { s.uuid = QStringLiteral("9a1c0b2d"); })
            << false;
        QTest::newRow("uuid on one side only") << mysql << maria << false;
        // Galera nodes on one machine, started together: only the node's own id tells them.
        const ServerIdentity node1
            = with([](ServerIdentity& s) { s.node = QStringLiteral("6d916df7-f6e6-11f1-94a1"); });
        QTest::newRow("same cluster node") << node1 << node1 << true;
        QTest::newRow("another node, alike otherwise") << node1 << with([](ServerIdentity& s) {
            s.node = QStringLiteral("6f2c5156-f6e6-11f1-8453");
        }) << false;
        QTest::newRow("a node and a lone server") << node1 << maria << false;
        QTest::newRow("the node rejoined, same process") << node1 << with([](ServerIdentity& s) {
            s.node = QStringLiteral("6d916df7-f6e6-11f1-94a2");
        }) << false;
    }

    void certainOnlyWhenEverythingMatches()
    {
        QFETCH(ServerIdentity, a);
        QFETCH(ServerIdentity, b);
        QFETCH(bool, same);
        QCOMPARE(a.certainlySame(b), same);
        QCOMPARE(b.certainlySame(a), same);
    }

    // The identity read at connect stays put over new sessions of the same server, and tells
    // the test server from a second one on the same machine.
    void identityOfARunningServer()
    {
        Connection c;
        TestDb::configure(c);
        c.open();
        const ServerIdentity first = c.serverIdentity();
        QVERIFY(first.isKnown());
        QCOMPARE(first.port, TestDb::info().port);
        // A lone server: no node id, and its sessions read without waiting on a cluster.
        QVERIFY(!c.isClusterNode());
        QCOMPARE(first.node, QString());
        for (int i = 0; i < 3; ++i) {
            c.reconnect();
            QVERIFY(c.serverIdentity().certainlySame(first));
        }
    }

    void theSameServerEndsTheLostSession()
    {
        Connection c;
        TestDb::configure(c);
        c.setReadTimeout(1);
        c.open();
        const qulonglong lost = c.threadId();
        const ServerIdentity server = c.serverIdentity();
        loseTheReply(c);
        QVERIFY(!c.isConnected());
        QVERIFY(c.settleLostStatement(lost, server));
        QVERIFY(c.threadId() != lost);
        QCOMPARE(sessionsWithId(c, lost), 0);
    }

    // Behind a load balancer the new connection lands on another server: the old session's id
    // means nothing there, and nothing is killed. The outcome stays unknown.
    void anotherServerIsNeverSentAKill()
    {
        const TestDb::Info info = TestDb::info();
        SecondServer other(info.database);
        FaultProxy balancer(info.host, info.port);
        Connection c;
        TestDb::configure(c);
        c.setPort(balancer.port());
        c.setReadTimeout(1);
        c.open();
        const qulonglong lost = c.threadId();
        const ServerIdentity first = c.serverIdentity();
        QVERIFY(first.isKnown());
        loseTheReply(c);
        if (QTest::currentTestFailed())
            return;

        balancer.setServer(info.host, other.port());
        const int killsBefore = other.killsReceived();
        const bool settled = c.settleLostStatement(lost, first);
        QVERIFY(c.isConnected());
        QCOMPARE(c.serverIdentity().port, other.port()); // it did land there
        QCOMPARE(other.killsReceived(), killsBefore);
        QVERIFY(!settled);

        // The old session runs on where it was, untouched; ended here only to tidy up.
        Connection home;
        TestDb::configure(home);
        QCOMPARE(sessionsWithId(home, lost), 1);
        home.run(QStringLiteral("KILL %1").arg(lost));
    }
};

QTEST_GUILESS_MAIN(TestServerIdentity)
#include "tst_serveridentity.moc"
