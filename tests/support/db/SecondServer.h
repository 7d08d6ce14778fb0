#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Another MariaDB beside the test server: a process of its own on this machine, on a port of
// its own, with empty data and no grant tables (any user name gets in). What a connection
// behind a load balancer may land on. Stopped when it goes out of scope.
class SecondServer {
public:
    struct Options {
        // Added to the server's command line (certificates, require_secure_transport, ...).
        QStringList arguments;
        // A real installation (mariadb-install-db, a few seconds more): accounts are checked
        // as on a site's server, and root has no way in over TCP.
        bool accounts = false;
        // Statements the server runs as it starts, one per line (accounts to create).
        QStringList initStatements;
        // Further addresses to listen on besides 127.0.0.1 (e.g. 127.0.0.2).
        QStringList moreAddresses;
    };

    // Starts it and creates `database` there, so that a connection configured for the test
    // server opens on it too. Fails the test program when it cannot start.
    explicit SecondServer(const QString& database);
    SecondServer(const QString& database, const Options& options);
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
