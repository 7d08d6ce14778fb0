#pragma once

#include <QByteArray>
#include <QMutex>
#include <QString>

#include <atomic>
#include <thread>

// A stand-in for a MySQL server that asks a client for its password in a form that shows it
// (mysql_clear_password, dialog) and notes what arrives. It greets like a server, optionally
// takes the client into TLS, asks, and then refuses everyone ("Access denied"); or, asking for
// nothing, lets everyone in. It serves in a thread of its own: the client library blocks the
// test's thread while it connects.
class FakeAuthServer {
public:
    struct Options {
        // The authentication method asked for; empty: none, whoever answers the greeting is
        // let in (and may then only quit).
        QByteArray plugin = QByteArrayLiteral("mysql_clear_password");
        // Asked for in the greeting already (a client that agrees answers with the password at
        // once), not only by a switch after the client's first answer.
        bool inGreeting = false;
        // Offers TLS with this certificate and key; without them, a server that cannot encrypt.
        QString certFile;
        QString keyFile;
    };

    explicit FakeAuthServer(const Options& options);
    ~FakeAuthServer();
    FakeAuthServer(const FakeAuthServer&) = delete;
    FakeAuthServer& operator=(const FakeAuthServer&) = delete;

    int port() const { return m_port; }
    // Every byte the clients sent since the start, after decryption where TLS was used.
    QByteArray received() const;
    // How many clients went into TLS with it.
    int tlsSessions() const { return m_tlsSessions; }

    // What the client library does left to itself, without the program's settings (but
    // MYSQL_OPT_SSL_ENFORCE when `enforceTls`): connects as `user` with `password` and gives
    // the error's text, empty when it got in; and whether that connection was encrypted.
    struct LibraryOutcome {
        QString error;
        bool encrypted = false;
    };
    LibraryOutcome connectWithLibraryDefaults(
        const QString& user, const QString& password, bool enforceTls = false) const;

private:
    void serve();
    void serveClient(int fd);
    void note(const QByteArray& bytes);

    Options m_options;
    int m_listenFd = -1;
    int m_port = 0;
    void* m_tls = nullptr; // SSL_CTX
    std::atomic<bool> m_stop { false };
    std::atomic<int> m_tlsSessions { 0 };
    mutable QMutex m_mutex;
    QByteArray m_received;
    std::thread m_thread;
};
