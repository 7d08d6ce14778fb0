#pragma once

#include <QByteArray>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// A TCP relay between the program and a server (HAProxy in front of a cluster) that, when an
// armed statement passes, runs a given action (killing the node under the connection) at a
// chosen moment: before the statement goes on, or after the server ran it and before its reply
// reaches the program. Everything else passes untouched, so the program's reconnect goes through
// to whatever the server side offers then.
class KillingRelay {
public:
    enum class Moment {
        // The statement never reaches the server: the action runs, the connection is cut.
        BeforeRun,
        // The server runs it; its reply is held, the action runs, the connection is cut.
        AfterRun,
    };

    explicit KillingRelay(int serverPort);
    ~KillingRelay();
    KillingRelay(const KillingRelay&) = delete;
    KillingRelay& operator=(const KillingRelay&) = delete;

    int port() const { return m_port; }

    // The statement containing `marker`, after `skip` earlier ones that contain it, meets the
    // action (once). The action runs on the relay's own thread.
    void arm(const QByteArray& marker, Moment moment, std::function<void()> action, int skip = 0);
    void disarm();
    int firedCount() const { return m_fired; }

private:
    struct Link;
    void acceptLoop();
    void clientToServer(const std::shared_ptr<Link>& link);
    void serverToClient(const std::shared_ptr<Link>& link);
    // Whether this chunk from the client carries the armed statement (consumes the arming).
    bool strikes(const QByteArray& chunk, Moment* moment, std::function<void()>* action);

    int m_serverPort;
    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stopping = false;
    std::atomic<int> m_fired = 0;
    std::mutex m_mutex;
    bool m_armed = false;
    QByteArray m_marker;
    Moment m_moment = Moment::BeforeRun;
    std::function<void()> m_action;
    int m_skip = 0;
    std::vector<std::shared_ptr<Link>> m_links;
    std::vector<std::thread> m_threads;
    std::thread m_acceptor;
};
