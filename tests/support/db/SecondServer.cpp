#include "SecondServer.h"

#include "data/Connection.h"

#include <QDir>
#include <QElapsedTimer>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A port nothing listens on now (the kernel's choice for a socket bound to port 0).
int freePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    ::close(fd);
    return port;
}

void connectTo(Connection& c, int port)
{
    c.setServer(QStringLiteral("127.0.0.1"));
    c.setPort(port);
    c.setUserName(QStringLiteral("root"));
    c.setDatabase({});
}

} // namespace

SecondServer::SecondServer(const QString& database)
    : m_dir(QDir::tempPath() + QStringLiteral("/tavrik-second-XXXXXX"))
    , m_port(freePort())
{
    if (!m_dir.isValid() || m_port == 0)
        qFatal("SecondServer: no directory or no free port");
    const QString dir = m_dir.path();
    m_server.setProgram(QStringLiteral("mariadbd"));
    m_server.setArguments({ QStringLiteral("--no-defaults"), QStringLiteral("--user=root"),
        QStringLiteral("--datadir=") + dir,
        QStringLiteral("--socket=") + dir + QStringLiteral("/sock"),
        QStringLiteral("--pid-file=") + dir + QStringLiteral("/pid"),
        QStringLiteral("--port=%1").arg(m_port), QStringLiteral("--bind-address=127.0.0.1"),
        QStringLiteral("--skip-name-resolve"), QStringLiteral("--skip-grant-tables"),
        QStringLiteral("--innodb-buffer-pool-size=16M"),
        QStringLiteral("--character-set-server=utf8mb4"),
        QStringLiteral("--log-error=") + dir + QStringLiteral("/error.log") });
    m_server.setStandardInputFile(QProcess::nullDevice());
    m_server.start();
    if (!m_server.waitForStarted(10000))
        qFatal("SecondServer: mariadbd does not start: %s", qPrintable(m_server.errorString()));

    Connection c;
    connectTo(c, m_port);
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        try {
            c.open();
            break;
        } catch (const DbError& e) {
            if (waited.elapsed() > 30000 || m_server.state() != QProcess::Running)
                qFatal("SecondServer: no answer: %s", qPrintable(e.message()));
            QThread::msleep(100);
        }
    }
    c.run(QStringLiteral("create database `%1` character set utf8mb4").arg(database));
}

SecondServer::~SecondServer()
{
    m_server.terminate();
    if (!m_server.waitForFinished(30000)) {
        m_server.kill();
        m_server.waitForFinished(5000);
    }
}

int SecondServer::killsReceived()
{
    Connection c;
    connectTo(c, m_port);
    const Connection::Outcome status = c.run(QStringLiteral("show global status like 'Com_kill'"));
    return status.result && status.result->rowCount() == 1 ? status.result->value(0, 1).toInt()
                                                           : -1;
}
