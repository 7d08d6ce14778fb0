#pragma once

#include <QByteArray>
#include <QString>
#include <QThread>

class FaultProxyWorker;

// A TCP proxy between the program and the test server that breaks one chosen statement on the
// wire, then passes everything again (so the program's reconnect goes through). It runs its own
// event loop in a thread of its own: the MySQL client blocks the test's thread on its socket
// while the proxy has to keep moving bytes.
class FaultProxy {
public:
    // What happens to the armed statement's packet.
    enum class Fault {
        // Never reaches the server; the client's connection is closed.
        DropRequest,
        // The server runs it; its reply is thrown away and the client's connection closed.
        DropReply,
        // Never reaches the server; the connection stays open and nothing comes back (the
        // outage ends with the connection cut after 20 s).
        SilentRequest,
        // The server runs it; the connection stays open and the reply never comes back (as
        // above).
        SilentReply,
        // The server goes away as the statement arrives: not run, every connection cut, new ones
        // refused until startServer().
        ServerDownBeforeRun,
        // The server runs the statement, then goes away before its reply reaches the client.
        ServerDownAfterRun,
    };

    // Listens on 127.0.0.1 at a free port and forwards to the server (a numeric IPv4 address or
    // localhost).
    FaultProxy(const QString& serverHost, int serverPort);
    ~FaultProxy();
    FaultProxy(const FaultProxy&) = delete;
    FaultProxy& operator=(const FaultProxy&) = delete;

    int port() const { return m_port; }

    // The next statement whose text contains `marker` meets `fault` (once): a statement sent as
    // text at its one packet, a prepared one at its execute (the prepare carries the text).
    void arm(Fault fault, const QByteArray& marker = QByteArrayLiteral("INSERT INTO risk_report"));
    void disarm();
    // How many armed faults have struck since the proxy started.
    int firedCount() const;

    // New connections go to this server from now on (those open stay where they are): a load
    // balancer that sends the next connection elsewhere.
    void setServer(const QString& serverHost, int serverPort);

    // Stand-ins for the server stopped and started again: every open connection is cut and new
    // ones are refused (nothing listens on the port) until startServer().
    void stopServer();
    void startServer();

private:
    QThread m_thread;
    FaultProxyWorker* m_worker = nullptr;
    int m_port = 0;
};
