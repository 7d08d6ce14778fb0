/*
 * Controls a three-node database cluster behind HAProxy for tests. info() parses TAVRIK_CLUSTER_DB
 * once, and on that first call it points TAVRIK_TEST_DB at the same line; the other functions take
 * node ports and pid files from it. Nodes are 0-based here and 1-based in messages and in the
 * cluster script. A node counts as alive when its pid exists and its port accepts a TCP
 * connection.
 */
#include "ClusterDb.h"

#include "TestDb.h"

#include <QFile>
#include <QProcess>
#include <QTest>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <memory>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace ClusterDb {

Info info()
{
    // A function-local static, so parsing and the environment write happen on the first call only;
    // ports and pids pair up by position.
    static const Info parsed = [] {
        const QHash<QString, QString> fields
            = TestDb::lineFields("TAVRIK_CLUSTER_DB", QStringLiteral("scripts/cluster start"));
        const QString line = qEnvironmentVariable("TAVRIK_CLUSTER_DB");
        Info i;
        i.line = line;
        i.host = fields.value(QStringLiteral("host"));
        i.proxyPort = fields.value(QStringLiteral("port")).toInt();
        i.user = fields.value(QStringLiteral("user"));
        i.password = fields.value(QStringLiteral("password"));
        const QStringList ports = fields.value(QStringLiteral("nodes")).split(u',');
        const QStringList pids = fields.value(QStringLiteral("pids")).split(u',');
        for (qsizetype n = 0; n < ports.size(); ++n)
            i.nodes.append({ ports.at(n).toInt(), pids.value(n) });
        if (i.nodes.size() != 3)
            qFatal("TAVRIK_CLUSTER_DB names %d nodes, not 3", int(i.nodes.size()));
        // Everything TestDb does (the program's database, the checker) goes through HAProxy.
        qputenv("TAVRIK_TEST_DB", line.toUtf8());
        return i;
    }();
    return parsed;
}

int nodeOf(const Connection& connection)
{
    // With node ports 3307, 3308 and 3309, a session that reached 3308 gives 1; a port outside the
    // list gives -1.
    const int port = connection.serverIdentity().port;
    const QList<Node> nodes = info().nodes;
    for (qsizetype n = 0; n < nodes.size(); ++n) {
        if (nodes.at(n).port == port)
            return int(n);
    }
    return -1;
}

void configureNode(Connection& connection, int node)
{
    TestDb::configure(connection);
    // The port is replaced after the shared settings, so the session goes to that node instead of
    // through the proxy.
    connection.setPort(info().nodes.at(node).port);
}

namespace {

    bool takesConnections(int port)
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr {};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(quint16(port));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
        ::close(fd);
        return ok;
    }

    qint64 pidOf(int node)
    {
        QFile f(info().nodes.at(node).pidFile);
        if (!f.open(QIODevice::ReadOnly))
            return 0;
        // An unreadable file or non-numeric text yields 0, which callers treat as no process.
        return f.readAll().trimmed().toLongLong();
    }

} // namespace

void kill(int node)
{
    // After SIGKILL it polls up to 500 × 10 ms, about 5 seconds, for the port to refuse
    // connections, and returns either way.
    const qint64 pid = pidOf(node);
    if (pid <= 0)
        qFatal("no process id for node %d", node + 1);
    ::kill(pid_t(pid), SIGKILL);
    // Its sockets close as it goes (a zombie left unreaped holds none).
    for (int i = 0; i < 500 && takesConnections(info().nodes.at(node).port); ++i)
        QThread::msleep(10);
}

bool isAlive(int node)
{
    const qint64 pid = pidOf(node);
    // Signal 0 only checks that the pid exists.
    return pid > 0 && ::kill(pid_t(pid), 0) == 0 && takesConnections(info().nodes.at(node).port);
}

QList<int> liveNodes()
{
    QList<int> live;
    for (int n = 0; n < int(info().nodes.size()); ++n) {
        if (isAlive(n))
            live << n;
    }
    return live;
}

void revive(int node)
{
    // The script gets up to 180000 ms; a timeout or a non-zero exit ends the run.
    QProcess p;
    p.setProgram(QStringLiteral(TAVRIK_SOURCE_DIR "/scripts/cluster"));
    p.setArguments({ QStringLiteral("revive"), QString::number(node + 1) });
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start();
    if (!p.waitForFinished(180000) || p.exitCode() != 0)
        qFatal("scripts/cluster revive %d failed", node + 1);
    // HAProxy takes it in after two good checks a second apart; the first node is the one it
    // prefers whenever it is in service.
    for (int i = 0; i < 100; ++i) {
        // Up to 100 tries, 200 ms apart; it returns once a proxied session lands on node 0, or at
        // once if node 0 is down. Connection errors just lead to another try.
        try {
            Connection c;
            TestDb::configure(c);
            c.open();
            if (nodeOf(c) == 0 || !isAlive(0))
                return;
        } catch (const DbError&) {
        }
        QThread::msleep(200);
    }
    qFatal("HAProxy does not send sessions to node 1 again");
}

QVariant scalarOn(int node, const QString& sql)
{
    Connection c;
    configureNode(c, node);
    c.open();
    const Connection::Outcome outcome = c.run(sql);
    // No result set or no rows gives a null QVariant, which killsReceived turns into 0.
    if (!outcome.result || outcome.result->rowCount() == 0)
        return {};
    return outcome.result->value(0, 0);
}

int killsReceived(int node)
{
    return scalarOn(node,
        QStringLiteral("select variable_value from information_schema.global_status "
                       "where variable_name = 'COM_KILL'"))
        .toInt();
}

} // namespace ClusterDb
