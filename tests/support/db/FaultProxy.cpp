#include "FaultProxy.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Commands of the MySQL client/server protocol that carry or run a statement.
constexpr char comQuery = 0x03;
constexpr char comStmtPrepare = 0x16;
constexpr char comStmtExecute = 0x17;

// A silent outage ends after this long with the connection cut, so that a client without a read
// timeout comes back late (which the test can measure) instead of never.
constexpr int silenceEndsMs = 20000;

void setNonBlocking(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }

} // namespace

namespace {

// One client connection and the proxy's own connection to the server for it.
class ProxyLink : public QObject {
public:
    int client = -1;
    int server = -1;
    QSocketNotifier* clientIn = nullptr;
    QSocketNotifier* clientOut = nullptr;
    QSocketNotifier* serverIn = nullptr;
    QSocketNotifier* serverOut = nullptr;
    QByteArray fromClient; // the start of a packet that has not arrived whole yet
    QByteArray toClient; // bytes the socket did not take yet
    QByteArray toServer;
    bool awaitingExecute = false; // the armed statement was prepared on this connection
    bool silent = false; // the client's packets go nowhere
    enum class Reply { Pass, Swallow, SwallowAndClose, SwallowAndServerDown };
    Reply reply = Reply::Pass;
    bool closed = false;
};

} // namespace

class FaultProxyWorker : public QObject {
public:
    FaultProxyWorker(const QString& host, int port) { setServer(host, port); }

    void setServer(const QString& host, int port)
    {
        const QString numeric = host == u"localhost" ? QStringLiteral("127.0.0.1") : host;
        m_server.sin_family = AF_INET;
        m_server.sin_port = htons(quint16(port));
        if (::inet_pton(AF_INET, numeric.toLatin1().constData(), &m_server.sin_addr) != 1)
            qFatal(
                "FaultProxy: the server must be a numeric IPv4 address, not %s", qPrintable(host));
    }

    std::atomic<int> fired { 0 };

    // Listens at `port` (0: a free one) and returns the port; 0 when it cannot.
    int listen(int port)
    {
        if (m_listen >= 0)
            return m_port;
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        const int on = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in addr {};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(quint16(port));
        socklen_t len = sizeof addr;
        if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0
            || ::listen(fd, 16) != 0
            || ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
            qWarning("FaultProxy: cannot listen on port %d: %s", port, std::strerror(errno));
            ::close(fd);
            return 0;
        }
        m_listen = fd;
        m_port = ntohs(addr.sin_port);
        m_acceptor = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        connect(m_acceptor, &QSocketNotifier::activated, this, &FaultProxyWorker::accept);
        return m_port;
    }

    void arm(FaultProxy::Fault fault, const QByteArray& marker)
    {
        m_armed = true;
        m_fault = fault;
        m_marker = marker;
        for (ProxyLink* link : std::as_const(m_links))
            link->awaitingExecute = false;
    }

    void disarm() { m_armed = false; }

    // Nothing listens and nothing stays connected: what a client sees of a stopped server.
    void serverDown()
    {
        delete m_acceptor;
        m_acceptor = nullptr;
        if (m_listen >= 0)
            ::close(m_listen);
        m_listen = -1;
        const QList<ProxyLink*> links = m_links;
        for (ProxyLink* link : links)
            closeLink(link);
    }

    void shutdown()
    {
        serverDown();
        // Not from inside a notifier's signal: the links (the only children left) go now.
        const QObjectList links = children();
        qDeleteAll(links);
    }

private:
    void accept()
    {
        const int client = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (client < 0)
            return;
        // The server is on this machine: a blocking connect is over at once.
        const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (::connect(server, reinterpret_cast<const sockaddr*>(&m_server), sizeof m_server) != 0) {
            ::close(server);
            ::close(client);
            return;
        }
        setNonBlocking(server);

        auto* link = new ProxyLink;
        link->setParent(this);
        link->client = client;
        link->server = server;
        link->clientIn = new QSocketNotifier(client, QSocketNotifier::Read, link);
        link->serverIn = new QSocketNotifier(server, QSocketNotifier::Read, link);
        link->clientOut = new QSocketNotifier(client, QSocketNotifier::Write, link);
        link->serverOut = new QSocketNotifier(server, QSocketNotifier::Write, link);
        link->clientOut->setEnabled(false);
        link->serverOut->setEnabled(false);
        connect(link->clientIn, &QSocketNotifier::activated, link,
            [this, link] { clientReadable(link); });
        connect(link->serverIn, &QSocketNotifier::activated, link,
            [this, link] { serverReadable(link); });
        connect(link->clientOut, &QSocketNotifier::activated, link,
            [this, link] { flush(link, link->client, link->toClient, link->clientOut); });
        connect(link->serverOut, &QSocketNotifier::activated, link,
            [this, link] { flush(link, link->server, link->toServer, link->serverOut); });
        m_links << link;
    }

    // Reads what the socket holds; false when the peer has closed or failed.
    static bool readAvailable(int fd, QByteArray& into)
    {
        char buffer[16384];
        for (;;) {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n > 0) {
                into.append(buffer, n);
                continue;
            }
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                return true;
            if (n < 0 && errno == EINTR)
                continue;
            return false;
        }
    }

    void send(
        ProxyLink* link, int fd, QByteArray& queue, QSocketNotifier* out, const QByteArray& bytes)
    {
        queue += bytes;
        flush(link, fd, queue, out);
    }

    void flush(ProxyLink* link, int fd, QByteArray& queue, QSocketNotifier* out)
    {
        while (!queue.isEmpty()) {
            const ssize_t n = ::send(fd, queue.constData(), size_t(queue.size()), MSG_NOSIGNAL);
            if (n > 0) {
                queue.remove(0, n);
                continue;
            }
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                break;
            if (n < 0 && errno == EINTR)
                continue;
            closeLink(link);
            return;
        }
        out->setEnabled(!queue.isEmpty());
    }

    void clientReadable(ProxyLink* link)
    {
        const bool open = readAvailable(link->client, link->fromClient);
        // Whole packets only: 3 bytes of length, 1 of sequence, then the payload.
        while (!link->closed && link->fromClient.size() >= 4) {
            const auto* head = reinterpret_cast<const uchar*>(link->fromClient.constData());
            const qsizetype length = head[0] | (head[1] << 8) | (head[2] << 16);
            if (link->fromClient.size() < 4 + length)
                break;
            const QByteArray packet = link->fromClient.left(4 + length);
            link->fromClient.remove(0, 4 + length);
            clientPacket(link, packet);
        }
        if (!open && !link->closed)
            closeLink(link);
    }

    bool isVictim(ProxyLink* link, const QByteArray& packet)
    {
        // A command starts a new exchange: its sequence number is 0.
        if (!m_armed || packet.size() < 5 || packet.at(3) != 0)
            return false;
        const char command = packet.at(4);
        const bool carriesMarker = (command == comQuery || command == comStmtPrepare)
            && packet.indexOf(m_marker, 5) >= 0;
        if (command == comQuery)
            return carriesMarker;
        if (command == comStmtPrepare && carriesMarker) {
            link->awaitingExecute = true;
            return false;
        }
        return command == comStmtExecute && link->awaitingExecute;
    }

    void clientPacket(ProxyLink* link, const QByteArray& packet)
    {
        if (link->silent)
            return;
        if (!isVictim(link, packet)) {
            send(link, link->server, link->toServer, link->serverOut, packet);
            return;
        }
        m_armed = false;
        link->awaitingExecute = false;
        ++fired;
        using Fault = FaultProxy::Fault;
        switch (m_fault) {
        case Fault::DropRequest:
            closeLink(link);
            break;
        case Fault::DropReply:
            link->reply = ProxyLink::Reply::SwallowAndClose;
            send(link, link->server, link->toServer, link->serverOut, packet);
            break;
        case Fault::SilentRequest:
            goSilent(link);
            break;
        case Fault::SilentReply:
            goSilent(link);
            send(link, link->server, link->toServer, link->serverOut, packet);
            break;
        case Fault::ServerDownBeforeRun:
            serverDown();
            break;
        case Fault::ServerDownAfterRun:
            link->reply = ProxyLink::Reply::SwallowAndServerDown;
            send(link, link->server, link->toServer, link->serverOut, packet);
            break;
        }
    }

    void goSilent(ProxyLink* link)
    {
        link->silent = true;
        link->reply = ProxyLink::Reply::Swallow;
        QTimer::singleShot(silenceEndsMs, link, [this, link] { closeLink(link); });
    }

    void serverReadable(ProxyLink* link)
    {
        QByteArray bytes;
        const bool open = readAvailable(link->server, bytes);
        // The reply has started to come back: the server has run the statement (and, with
        // autocommit, stored its row) by now.
        switch (link->reply) {
        case ProxyLink::Reply::Pass:
            if (!bytes.isEmpty())
                send(link, link->client, link->toClient, link->clientOut, bytes);
            break;
        case ProxyLink::Reply::Swallow:
            break;
        case ProxyLink::Reply::SwallowAndClose:
            if (!bytes.isEmpty())
                closeLink(link);
            break;
        case ProxyLink::Reply::SwallowAndServerDown:
            if (!bytes.isEmpty())
                serverDown();
            break;
        }
        if (!open && !link->closed) {
            // What the server said last (an error, say) still reaches the client.
            if (!link->toClient.isEmpty())
                ::send(link->client, link->toClient.constData(), size_t(link->toClient.size()),
                    MSG_NOSIGNAL);
            closeLink(link);
        }
    }

    // Called from the link's own notifiers too: the link object goes later, the sockets now.
    void closeLink(ProxyLink* link)
    {
        if (link->closed)
            return;
        link->closed = true;
        for (QSocketNotifier* n :
            { link->clientIn, link->clientOut, link->serverIn, link->serverOut })
            n->setEnabled(false);
        ::close(link->client);
        ::close(link->server);
        m_links.removeOne(link);
        link->deleteLater();
    }

    sockaddr_in m_server {};
    int m_listen = -1;
    int m_port = 0;
    QSocketNotifier* m_acceptor = nullptr;
    QList<ProxyLink*> m_links;
    bool m_armed = false;
    FaultProxy::Fault m_fault = FaultProxy::Fault::DropRequest;
    QByteArray m_marker;
};

FaultProxy::FaultProxy(const QString& serverHost, int serverPort)
    : m_worker(new FaultProxyWorker(serverHost, serverPort))
{
    m_thread.setObjectName(QStringLiteral("FaultProxy"));
    m_worker->moveToThread(&m_thread);
    m_thread.start();
    QMetaObject::invokeMethod(
        m_worker, [this] { m_port = m_worker->listen(0); }, Qt::BlockingQueuedConnection);
    if (m_port == 0)
        qFatal("FaultProxy: cannot listen");
}

FaultProxy::~FaultProxy()
{
    QMetaObject::invokeMethod(
        m_worker, [this] { m_worker->shutdown(); }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
    delete m_worker;
}

void FaultProxy::arm(Fault fault, const QByteArray& marker)
{
    QMetaObject::invokeMethod(
        m_worker, [=, this] { m_worker->arm(fault, marker); }, Qt::BlockingQueuedConnection);
}

void FaultProxy::disarm()
{
    QMetaObject::invokeMethod(
        m_worker, [this] { m_worker->disarm(); }, Qt::BlockingQueuedConnection);
}

int FaultProxy::firedCount() const { return m_worker->fired.load(); }

void FaultProxy::setServer(const QString& serverHost, int serverPort)
{
    QMetaObject::invokeMethod(
        m_worker, [=, this] { m_worker->setServer(serverHost, serverPort); },
        Qt::BlockingQueuedConnection);
}

void FaultProxy::stopServer()
{
    QMetaObject::invokeMethod(
        m_worker, [this] { m_worker->serverDown(); }, Qt::BlockingQueuedConnection);
}

void FaultProxy::startServer()
{
    int port = 0;
    QMetaObject::invokeMethod(
        m_worker, [this, &port] { port = m_worker->listen(m_port); }, Qt::BlockingQueuedConnection);
    if (port != m_port)
        qFatal("FaultProxy: cannot listen on port %d again", m_port);
}
