#pragma once

#include "DbError.h"
#include "ResultSet.h"
#include "ServerIdentity.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

struct st_mysql;

// A statement or a connect that is still under way after its first second: what the program
// shows while it waits (see Connection::setWaitHook).
class StatementWait {
public:
    virtual ~StatementWait() = default;
    // What is waited for, in the user's words.
    virtual QString what() const = 0;
    virtual qint64 elapsedMs() const = 0;
    // true once it has ended. When the user action's time is up it is cut short here, so that
    // the answer comes within that time.
    virtual bool poll() = 0;
};

// Encryption and proof of identity on the way to the server: the settings file's keys "ssl",
// "ssl_ca", "ssl_cert" and "ssl_key", named as the MySQL clients name their options. Paths are
// used as given. Nothing set: a plain connection, as always.
struct TlsSettings {
    // Encrypt, and refuse a server that cannot ("ssl"). Implied by any of the files below.
    bool required = false;
    // The server's certificate must verify against this CA, its host name included ("ssl_ca").
    QString ca;
    // This client's certificate and its private key, for a server that asks for one
    // ("ssl_cert", "ssl_key").
    QString cert;
    QString key;

    bool encrypts() const { return required || !ca.isEmpty() || !cert.isEmpty() || !key.isEmpty(); }
    bool verifiesServer() const { return !ca.isEmpty(); }
    bool operator==(const TlsSettings&) const = default;
};

// The one database connection of the program (MySQL protocol), made and owned here with
// MariaDB Connector/C. Changing a setting to a different value closes an open connection; the
// next open() or statement reconnects with the new settings.
class Connection : public QObject {
    Q_OBJECT
public:
    explicit Connection(QObject* parent = nullptr);
    ~Connection() override;

    QString server() const { return m_server; }
    int port() const { return m_port; }
    QString database() const { return m_database; }
    QString userName() const { return m_userName; }
    QString password() const { return m_password; }

    void setServer(const QString& server);
    void setPort(int port);
    void setDatabase(const QString& database);
    void setUserName(const QString& userName);
    void setPassword(const QString& password);
    // Authentication that would hand the password itself to the server (mysql_clear_password,
    // dialog, mysql_old_password's weak scramble) is refused unless the server's certificate
    // is verified: only then is the password sure to reach that server and no one else.
    void setTls(const TlsSettings& tls);
    TlsSettings tls() const { return m_tls; }
    // Whether the open connection is encrypted (false when closed).
    bool isEncrypted() const { return m_encrypted; }

    // Seconds a connect, a read or a write may take before it is given up (0: the client's
    // default, which waits for ever). A silent network ends in a clear error, never a frozen
    // window.
    void setConnectTimeout(int seconds);
    void setReadTimeout(int seconds);
    void setWriteTimeout(int seconds);
    int connectTimeout() const { return m_connectTimeout; }
    int readTimeout() const { return m_readTimeout; }
    int writeTimeout() const { return m_writeTimeout; }

    // Every session is strict: an over-long text or a bad date is refused, never cut or zeroed.
    static QString sessionSqlMode();

    bool isConnected() const;
    // Opens the connection when it is closed; throws DbError with the server's text on failure.
    void open();
    void close();
    // true: open(), false: close().
    void setConnected(bool connected);

    // Opens the connection if needed, then, when it has been idle for a while, checks that the
    // server still answers; a connection lost since the last statement (server restart) is
    // opened again once. A connection in steady use is not probed before every write.
    void ensureAlive();
    // A statement went through: the connection is known to be alive now.
    void noteUse();

    // The server's id of this session (0 when closed).
    qulonglong threadId();
    // After a lost reply: ends what the old session (by its id, on `server`) may still be
    // running and waits until the server is done with it, so that a look-up afterwards tells
    // the outcome for sure. Only on that very server: when the connection now lands on another
    // (or its identity is not known for certain) nothing is ended and the answer is false, as
    // whenever the outcome could not be made certain.
    bool settleLostStatement(qulonglong threadId, const ServerIdentity& server);
    // The server this session runs on (read when the connection opens).
    ServerIdentity serverIdentity() const { return m_serverIdentity; }
    // The server is a node of a Galera cluster. Its sessions wait, before each statement, until
    // the node has applied every write committed anywhere in the cluster before the statement
    // (wsrep_sync_wait): a read on a node reached after a reconnect sees what the last node
    // confirmed, as on a single server.
    bool isClusterNode() const { return m_clusterNode; }

    // Closes and opens again after a lost connection.
    void reconnect();

    // One statement as text, in one round trip; placeholders already replaced by literal().
    // Throws DbError with the server's text and code.
    struct Outcome {
        std::unique_ptr<ResultSet> result; // null for a statement without a result set
        qint64 rowsAffected = 0;
        QVariant insertId;
    };
    Outcome run(const QString& sql);
    // Reads sent ahead of the step that shows what they find: the statements (bound texts, as
    // run() would be given them) go out one after another on this connection's thread while
    // the calling thread goes on, building the window that shows them. run() with one of these
    // very texts then takes what came back (or the error it met) instead of asking the server
    // again; anything else that needs the connection first waits for them to end. What is not
    // taken is dropped at the first write, at close, and when the event loop next comes round,
    // so an answer is never older than the step that asked for it. Nothing is sent when the
    // connection is closed or a statement is under way.
    void readAhead(const QStringList& sqls);
    // What came back for this text, sent ahead, is here or on its way, and may still be taken.
    bool holdsReadAhead(const QString& sql) const;
    // A value as an SQL literal, escaped by the client library for the connection's character
    // set: outside input can never change what the statement does. A list (QVariantList) gives
    // its values' literals separated by commas, for IN (...); an empty one gives NULL.
    QString literal(const QVariant& value);
    QString connectionName() const { return m_name; }

    // Called by Query when a statement failed; turns a lost connection into a closed one so
    // that the next statement reconnects.
    void noteError(const DbError& error);

    // The blocking calls of the client library (connect, a statement) run on a thread of this
    // connection's own while the calling thread waits, so that a wait of more than a second can
    // show the hook's progress box and keep the windows painted (the data layer knows nothing
    // of windows). The hook returns once wait.poll() says it ended. While it waits, no other
    // statement goes out on this connection: one asked for meanwhile throws ConnectionBusy.
    static void setWaitHook(void (*hook)(StatementWait& wait));
    // A statement of this connection is under way.
    bool isBusy() const { return m_busy; }
    // A statement of any connection is under way on the calling thread (its wait is running).
    static bool isWaiting();
    // Seconds a statement waits for a lock another session holds before it gives up as busy:
    // a part of the action's time, so that the busy answer comes within it.
    static int lockWaitSeconds();

    // The thread that runs this connection's blocking calls (Connection.cpp).
    class Worker;

signals:
    void opened();
    void closed();

private:
    // The open connection (opened when it is not); throws DbError when it cannot be.
    st_mysql* handle();
    // Reads sent ahead (readAhead) and what came back of them.
    struct ReadAhead;
    // Waits until the reads sent ahead have ended (shown and cut off at the action's time, as
    // any statement); the calling thread may use the handle again after.
    void settleReadAhead();
    // Reads sent ahead are given up (their connection is about to close): cut off if under way.
    void abandonReadAhead();
    void dropReadAhead(int generation);
    // What came back for `sql` among the reads sent ahead, taken (waiting for it alone when it
    // is still on its way); throws the error it met.
    std::optional<Outcome> takeReadAhead(const QString& sql);
    void readServerIdentity();
    // Runs `call` (a blocking call of the client library on `mysql`) on the worker thread and
    // waits for it within the action's time; a statement (cancellable) still running when that
    // time is up is cut off and reported as timed out, its connection closed.
    void blocking(
        st_mysql* mysql, const QString& what, bool cancellable, const std::function<void()>& call);
    // The waiting half of blocking(): until the worker's call has ended. Throws only when the
    // call was cut off at the action's time (the connection closed); the call's own error is
    // left with the worker.
    // With `reached`, until it says what is waited for is there (the call may go on).
    void waitForWorker(st_mysql* mysql, const QString& what, bool cancellable,
        const std::function<bool()>& reached = {});
    std::unique_ptr<Worker> m_worker;
    std::unique_ptr<ReadAhead> m_ahead;
    int m_aheadGeneration = 0;
    bool m_encrypted = false;
    bool m_busy = false;

    QString m_name;
    st_mysql* m_mysql = nullptr;
    QString m_server;
    int m_port = 3306;
    QString m_database;
    QString m_userName;
    QString m_password;
    TlsSettings m_tls;
    int m_connectTimeout = 10;
    int m_readTimeout = 30;
    int m_writeTimeout = 30;
    QElapsedTimer m_sinceUse;
    ServerIdentity m_serverIdentity;
    bool m_clusterNode = false;
};
