#include "SecondServer.h"

#include "data/Connection.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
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
    : SecondServer(database, Options())
{
}

SecondServer::SecondServer(const QString& database, const Options& options)
    : m_dir(QDir::tempPath() + QStringLiteral("/tavrik-second-XXXXXX"))
    , m_port(freePort())
{
    if (!m_dir.isValid() || m_port == 0)
        qFatal("SecondServer: no directory or no free port");
    const QString dir = m_dir.path();
    const QString data = dir + QStringLiteral("/data");
    const QString log = dir + QStringLiteral("/error.log");
    // Small, so that installing and starting take seconds.
    const QStringList small { QStringLiteral("--innodb-buffer-pool-size=16M"),
        QStringLiteral("--innodb-log-file-size=4M") };
    QStringList arguments { QStringLiteral("--no-defaults"), QStringLiteral("--user=root"),
        QStringLiteral("--datadir=") + data };
    if (options.accounts) {
        QProcess install;
        install.setProgram(QStringLiteral("mariadb-install-db"));
        install.setArguments(arguments + small
            + QStringList { QStringLiteral("--auth-root-authentication-method=normal"),
                QStringLiteral("--skip-test-db"), QStringLiteral("--skip-name-resolve") });
        install.setStandardInputFile(QProcess::nullDevice());
        install.start();
        if (!install.waitForFinished(120000) || install.exitCode() != 0)
            qFatal("SecondServer: mariadb-install-db failed: %s",
                qPrintable(QString::fromLocal8Bit(install.readAll())));
    } else {
        QDir().mkpath(data);
        arguments << QStringLiteral("--skip-grant-tables");
    }
    arguments << small
              << QStringList { QStringLiteral("--socket=") + dir + QStringLiteral("/sock"),
                     QStringLiteral("--pid-file=") + dir + QStringLiteral("/pid"),
                     QStringLiteral("--port=%1").arg(m_port),
                     QStringLiteral("--bind-address=")
                         + (QStringList { QStringLiteral("127.0.0.1") } + options.moreAddresses)
                               .join(u','),
                     QStringLiteral("--skip-name-resolve"),
                     QStringLiteral("--character-set-server=utf8mb4"),
                     QStringLiteral("--log-error=") + log }
              << options.arguments;
    if (options.accounts) {
        // Nothing but root on the socket gets in until the server has run these.
        QFile init(dir + QStringLiteral("/init.sql"));
        if (!init.open(QIODevice::WriteOnly))
            qFatal("SecondServer: cannot write its start-up statements");
        const QStringList statements = QStringList {
            QStringLiteral("create database `%1` character set utf8mb4").arg(database)
        } + options.initStatements;
        init.write((statements.join(QStringLiteral(";\n")) + QStringLiteral(";\n")).toUtf8());
        init.close();
        arguments << QStringLiteral("--init-file=") + init.fileName();
    }
    m_server.setProgram(QStringLiteral("mariadbd"));
    m_server.setArguments(arguments);
    m_server.setStandardInputFile(QProcess::nullDevice());
    m_server.start();
    if (!m_server.waitForStarted(10000))
        qFatal("SecondServer: mariadbd does not start: %s", qPrintable(m_server.errorString()));

    if (options.accounts) {
        // Ready once it says so: its start-up statements have run by then.
        QElapsedTimer waited;
        waited.start();
        for (;;) {
            QFile f(log);
            const QByteArray said = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
            if (said.contains("ready for connections"))
                return;
            if (waited.elapsed() > 60000 || m_server.state() != QProcess::Running)
                qFatal("SecondServer: no start: %s", said.right(2000).constData());
            QThread::msleep(100);
        }
    }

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
