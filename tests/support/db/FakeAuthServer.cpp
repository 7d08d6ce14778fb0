#include "FakeAuthServer.h"

#include <QFile>
#include <QMutexLocker>

#include <mysql.h>
#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Capability flags of the MySQL protocol.
constexpr quint32 ClientLongPassword = 0x1;
constexpr quint32 ClientLongFlag = 0x4;
constexpr quint32 ClientConnectWithDb = 0x8;
constexpr quint32 ClientProtocol41 = 0x200;
constexpr quint32 ClientSsl = 0x800;
constexpr quint32 ClientTransactions = 0x2000;
constexpr quint32 ClientSecureConnection = 0x8000;
constexpr quint32 ClientPluginAuth = 0x80000;

// One client's byte stream, plain or inside TLS.
class Wire {
public:
    explicit Wire(int fd)
        : m_fd(fd)
    {
    }
    ~Wire()
    {
        if (m_ssl) {
            SSL_shutdown(m_ssl);
            SSL_free(m_ssl);
        }
    }

    bool startTls(SSL_CTX* context)
    {
        m_ssl = SSL_new(context);
        return m_ssl && SSL_set_fd(m_ssl, m_fd) == 1 && SSL_accept(m_ssl) == 1;
    }

    bool readExact(char* into, int size)
    {
        int done = 0;
        while (done < size) {
            const int n = m_ssl ? SSL_read(m_ssl, into + done, size - done)
                                : int(::recv(m_fd, into + done, size_t(size - done), 0));
            if (n <= 0)
                return false;
            done += n;
        }
        return true;
    }

    bool write(const QByteArray& bytes)
    {
        const int n = m_ssl
            ? SSL_write(m_ssl, bytes.constData(), int(bytes.size()))
            : int(::send(m_fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL));
        return n == bytes.size();
    }

    // One packet's payload; false when the client is gone.
    bool readPacket(QByteArray& payload, quint8& sequence)
    {
        char header[4];
        if (!readExact(header, 4))
            return false;
        const int size = quint8(header[0]) | quint8(header[1]) << 8 | quint8(header[2]) << 16;
        sequence = quint8(header[3]);
        payload.resize(size);
        return readExact(payload.data(), size);
    }

    bool writePacket(const QByteArray& payload, quint8 sequence)
    {
        QByteArray packet;
        packet.append(char(payload.size() & 0xFF));
        packet.append(char((payload.size() >> 8) & 0xFF));
        packet.append(char((payload.size() >> 16) & 0xFF));
        packet.append(char(sequence));
        return write(packet + payload);
    }

private:
    int m_fd;
    SSL* m_ssl = nullptr;
};

void appendLe(QByteArray& to, quint32 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        to.append(char((value >> (8 * i)) & 0xFF));
}

} // namespace

FakeAuthServer::FakeAuthServer(const Options& options)
    : m_options(options)
{
    if (!options.certFile.isEmpty()) {
        SSL_CTX* context = SSL_CTX_new(TLS_server_method());
        if (!context
            || SSL_CTX_use_certificate_file(
                   context, QFile::encodeName(options.certFile).constData(), SSL_FILETYPE_PEM)
                != 1
            || SSL_CTX_use_PrivateKey_file(
                   context, QFile::encodeName(options.keyFile).constData(), SSL_FILETYPE_PEM)
                != 1)
            qFatal("FakeAuthServer: cannot load %s", qPrintable(options.certFile));
        m_tls = context;
    }
    m_listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (m_listenFd < 0 || ::bind(m_listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0
        || ::listen(m_listenFd, 4) != 0
        || ::getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
        qFatal("FakeAuthServer: cannot listen");
    m_port = ntohs(addr.sin_port);
    m_thread = std::thread([this] { serve(); });
}

FakeAuthServer::~FakeAuthServer()
{
    m_stop = true;
    m_thread.join();
    ::close(m_listenFd);
    SSL_CTX_free(static_cast<SSL_CTX*>(m_tls));
}

QByteArray FakeAuthServer::received() const
{
    QMutexLocker lock(&m_mutex);
    return m_received;
}

void FakeAuthServer::note(const QByteArray& bytes)
{
    QMutexLocker lock(&m_mutex);
    m_received += bytes;
}

void FakeAuthServer::serve()
{
    while (!m_stop) {
        pollfd listening { m_listenFd, POLLIN, 0 };
        if (::poll(&listening, 1, 50) <= 0)
            continue;
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        // A client that stalls never holds the test up for long.
        const timeval limit { 10, 0 };
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        serveClient(fd);
        ::close(fd);
    }
}

void FakeAuthServer::serveClient(int fd)
{
    Wire wire(fd);
    // Also dialog's question when it is asked for in the greeting: the password (4), the last
    // question (1). Never a question that would make the client prompt on its terminal.
    const QByteArray scramble("\x05Password: abcdefghi", 20);
    const QByteArray greetingPlugin = m_options.inGreeting && !m_options.plugin.isEmpty()
        ? m_options.plugin
        : QByteArrayLiteral("mysql_native_password");
    quint32 capabilities = ClientLongPassword | ClientLongFlag | ClientConnectWithDb
        | ClientProtocol41 | ClientTransactions | ClientSecureConnection | ClientPluginAuth;
    if (m_tls)
        capabilities |= ClientSsl;

    QByteArray greeting;
    greeting.append(char(10)); // protocol version
    greeting.append("5.5.5-10.11.0-MariaDB-fake");
    greeting.append('\0');
    appendLe(greeting, 1, 4); // connection id
    greeting.append(scramble.left(8));
    greeting.append('\0');
    appendLe(greeting, capabilities & 0xFFFF, 2);
    greeting.append(char(45)); // utf8mb4_general_ci
    appendLe(greeting, 2, 2); // autocommit
    appendLe(greeting, capabilities >> 16, 2);
    greeting.append(char(scramble.size() + 1));
    greeting.append(QByteArray(10, '\0'));
    greeting.append(scramble.mid(8));
    greeting.append('\0');
    greeting.append(greetingPlugin);
    greeting.append('\0');
    if (!wire.writePacket(greeting, 0))
        return;

    QByteArray answer;
    quint8 sequence = 0;
    if (!wire.readPacket(answer, sequence))
        return;
    // A short first answer with the TLS flag asks to go into TLS before anything else.
    if (m_tls && answer.size() == 32 && (quint8(answer[1]) << 8 & ClientSsl)) {
        if (!wire.startTls(static_cast<SSL_CTX*>(m_tls)))
            return;
        ++m_tlsSessions;
        if (!wire.readPacket(answer, sequence))
            return;
    }
    note(answer);

    if (m_options.plugin.isEmpty()) {
        // OK: no rows changed, no insert id, autocommit, no warnings.
        const QByteArray ok("\x00\x00\x00\x02\x00\x00\x00", 7);
        wire.writePacket(ok, quint8(sequence + 1));
        // Every command but quit (1) is answered with OK.
        while (wire.readPacket(answer, sequence) && !answer.startsWith('\x01')) {
            note(answer);
            wire.writePacket(ok, 1);
        }
        return;
    }

    // Whatever the client answered with, the method asked for is asked for again.
    QByteArray change;
    change.append(char(0xFE));
    change.append(m_options.plugin);
    change.append('\0');
    if (m_options.plugin == "dialog")
        change.append("\x05Password: "); // a password question, the last one
    else
        change.append(scramble + '\0');
    if (!wire.writePacket(change, quint8(sequence + 1)))
        return;
    if (wire.readPacket(answer, sequence))
        note(answer);

    QByteArray refused;
    refused.append(char(0xFF));
    appendLe(refused, 1045, 2);
    refused.append("#28000Access denied by the fake server");
    wire.writePacket(refused, quint8(sequence + 1));
}

FakeAuthServer::LibraryOutcome FakeAuthServer::connectWithLibraryDefaults(
    const QString& user, const QString& password, bool enforceTls) const
{
    MYSQL* mysql = mysql_init(nullptr);
    const unsigned timeout = 10;
    mysql_options(mysql, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
    mysql_options(mysql, MYSQL_OPT_READ_TIMEOUT, &timeout);
    const my_bool on = 1;
    if (enforceTls)
        mysql_options(mysql, MYSQL_OPT_SSL_ENFORCE, &on);
    LibraryOutcome outcome;
    if (!mysql_real_connect(mysql, "127.0.0.1", user.toUtf8().constData(),
            password.toUtf8().constData(), nullptr, unsigned(m_port), nullptr, 0))
        outcome.error = QString::fromUtf8(mysql_error(mysql));
    else
        outcome.encrypted = mysql_get_ssl_cipher(mysql) != nullptr;
    mysql_close(mysql);
    return outcome;
}
