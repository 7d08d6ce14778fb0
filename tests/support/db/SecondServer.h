#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// Another MariaDB beside the test server: a process of its own on this machine, on a port of
// its own, with empty data and no grant tables (any user name gets in). What a connection
// behind a load balancer may land on. Stopped when it goes out of scope.
class SecondServer {
public:
    // Starts it and creates `database` there, so that a connection configured for the test
    // server opens on it too. Fails the test program when it cannot start.
    explicit SecondServer(const QString& database);
    ~SecondServer();
    SecondServer(const SecondServer&) = delete;
    SecondServer& operator=(const SecondServer&) = delete;

    int port() const { return m_port; }
    // How many KILL statements it has been sent (its Com_kill status).
    int killsReceived();

private:
    QTemporaryDir m_dir;
    QProcess m_server;
    int m_port = 0;
};
