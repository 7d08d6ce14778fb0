#include "KillingRelay.h"

#include <QtGlobal>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

struct KillingRelay::Link {
    int client = -1;
    int server = -1;
    // The armed statement went on with Moment::AfterRun: its reply meets the action.
    std::atomic<bool> replyStrikes = false;
    std::function<void()> action;
    void cut()
    {
        ::shutdown(client, SHUT_RDWR);
        ::shutdown(server, SHUT_RDWR);
    }
};

namespace {

bool sendAll(int fd, const char* data, qsizetype size)
{
    while (size > 0) {
        const ssize_t n = ::send(fd, data, size_t(size), MSG_NOSIGNAL);
        if (n <= 0) {
            if (n < 0 && errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

} // namespace

KillingRelay::KillingRelay(int serverPort)
    : m_serverPort(serverPort)
{
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0
        || ::listen(m_listen, 16) != 0
        || ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
        qFatal("KillingRelay: cannot listen");
    m_port = ntohs(addr.sin_port);
    m_acceptor = std::thread([this] { acceptLoop(); });
}

KillingRelay::~KillingRelay()
{
    m_stopping = true;
    ::shutdown(m_listen, SHUT_RDWR);
    m_acceptor.join();
    {
        const std::lock_guard lock(m_mutex);
        for (const auto& link : m_links)
            link->cut();
    }
    for (std::thread& t : m_threads)
        t.join();
    for (const auto& link : m_links) {
        ::close(link->client);
        ::close(link->server);
    }
    ::close(m_listen);
}

void KillingRelay::arm(
    const QByteArray& marker, Moment moment, std::function<void()> action, int skip)
{
    const std::lock_guard lock(m_mutex);
    m_armed = true;
    m_marker = marker;
    m_moment = moment;
    m_action = std::move(action);
    m_skip = skip;
}

void KillingRelay::disarm()
{
    const std::lock_guard lock(m_mutex);
    m_armed = false;
}

void KillingRelay::acceptLoop()
{
    for (;;) {
        pollfd p { m_listen, POLLIN, 0 };
        if (::poll(&p, 1, 200) < 0 && errno != EINTR)
            return;
        if (m_stopping)
            return;
        if (!(p.revents & POLLIN))
            continue;
        const int client = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr {};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(quint16(m_serverPort));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(server, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
            ::close(server);
            ::close(client);
            continue;
        }
        auto link = std::make_shared<Link>();
        link->client = client;
        link->server = server;
        const std::lock_guard lock(m_mutex);
        m_links.push_back(link);
        m_threads.emplace_back([this, link] { clientToServer(link); });
        m_threads.emplace_back([this, link] { serverToClient(link); });
    }
}

bool KillingRelay::strikes(const QByteArray& chunk, Moment* moment, std::function<void()>* action)
{
    const std::lock_guard lock(m_mutex);
    // A statement's packet: four bytes of header, then COM_QUERY (3) and its text.
    if (!m_armed || chunk.size() < 5 || chunk.at(4) != 0x03 || !chunk.contains(m_marker))
        return false;
    if (m_skip > 0) {
        --m_skip;
        return false;
    }
    m_armed = false;
    *moment = m_moment;
    *action = m_action;
    return true;
}

void KillingRelay::clientToServer(const std::shared_ptr<Link>& link)
{
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::recv(link->client, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        const QByteArray chunk = QByteArray::fromRawData(buffer, qsizetype(n));
        Moment moment;
        std::function<void()> action;
        if (strikes(chunk, &moment, &action)) {
            ++m_fired;
            if (moment == Moment::BeforeRun) {
                action();
                break;
            }
            link->action = action;
            link->replyStrikes = true;
        }
        if (!sendAll(link->server, buffer, n))
            break;
    }
    link->cut();
}

void KillingRelay::serverToClient(const std::shared_ptr<Link>& link)
{
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::recv(link->server, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        if (link->replyStrikes) {
            // The server has answered: it ran the statement. The answer never arrives.
            link->action();
            break;
        }
        if (!sendAll(link->client, buffer, n))
            break;
    }
    link->cut();
}
