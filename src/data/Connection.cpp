#include "Connection.h"

#include "ActionDeadline.h"
#include "SocketCheck.h"
#include "Values.h"

#include <QAtomicInt>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QTime>

#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>

#include <errmsg.h>
#include <mysql.h>

namespace {
QAtomicInt connectionCounter;
// A connection idle for longer than this is probed before a write.
constexpr qint64 idleProbeMs = 60000;

// How long a statement runs before the wait is shown.
constexpr qint64 quietWaitMs = 1000;

void (*waitHook)(StatementWait&) = nullptr;
thread_local int waitingCount = 0;

DbError errorOf(MYSQL* mysql)
{
    const char* message = mysql_error(mysql);
    const int code = int(mysql_errno(mysql));
    const QString text = Values::fromUtf8(message, qstrlen(message));
    if (DbError(QString(), code).isConflict())
        return DbError(QStringLiteral("ข้อมูลนี้ถูกแก้ไขพร้อมกันจากที่อื่น จึงยังไม่ได้บันทึก "
                                      "กรุณาลองใหม่อีกครั้ง\n(%1)")
                           .arg(text),
            code);
    if (DbError(QString(), code).isBusy())
        return DbError(QStringLiteral("ฐานข้อมูลกำลังถูกใช้งาน: ข้อมูลนี้ถูกผู้อื่นใช้อยู่ "
                                      "กรุณาลองใหม่อีกครั้งในอีกสักครู่\n(%1)")
                           .arg(text),
            code);
    return DbError(text, code);
}

// Whole seconds, rounded up, for a client option or a server variable.
int seconds(qint64 ms) { return int(std::max<qint64>((ms + 999) / 1000, 1)); }

// Told apart for the progress box only.
bool isReadText(const QString& sql)
{
    qsizetype i = 0;
    while (i < sql.size() && sql.at(i).isSpace())
        ++i;
    const QStringView s = QStringView(sql).sliced(i);
    return s.startsWith(u"select", Qt::CaseInsensitive) || s.startsWith(u"(")
        || s.startsWith(u"show", Qt::CaseInsensitive) || s.startsWith(u"with", Qt::CaseInsensitive);
}

void setTimeout(MYSQL* mysql, mysql_option option, int seconds)
{
    // 0 leaves the client's default.
    if (seconds <= 0)
        return;
    const unsigned value = unsigned(seconds);
    mysql_options(mysql, option, &value);
}

// The client's authentication methods that never hand the password itself to the server: a
// scramble of it (native, ed25519), RSA or TLS (the sha256 pair, which never send it bare on a
// plain connection), Kerberos. Left out: mysql_clear_password and dialog (PAM), which send it as
// typed, and mysql_old_password, whose scramble gives it away.
constexpr const char* PasswordSafeAuth = "mysql_native_password,client_ed25519,"
                                         "caching_sha2_password,sha256_password,"
                                         "auth_gssapi_client,parsec";

void setOption(MYSQL* mysql, mysql_option option, const void* value)
{
    if (mysql_options(mysql, option, value) != 0)
        throw DbError(
            QStringLiteral("The client library refused a connection option (%1)").arg(int(option)));
}

// A file of the TLS settings, checked before anything goes on the wire so that a wrong path is
// named as such rather than as a failed handshake.
QByteArray tlsFile(const QString& path, const char* key, const char* what)
{
    const QFileInfo info(path);
    if (!info.isFile() || !QFile(path).open(QIODevice::ReadOnly))
        throw DbError(
            QStringLiteral("The %1 file \"%2\" (%3) cannot be read.")
                .arg(QLatin1String(what), QDir::toNativeSeparators(path), QLatin1String(key)));
    return QFile::encodeName(path);
}

void applyTls(MYSQL* mysql, const TlsSettings& tls)
{
    if (!tls.verifiesServer())
        setOption(mysql, MARIADB_OPT_RESTRICTED_AUTH, PasswordSafeAuth);
    if (!tls.encrypts())
        return;
    const my_bool on = 1;
    setOption(mysql, MYSQL_OPT_SSL_ENFORCE, &on);
    if (tls.verifiesServer()) {
        setOption(mysql, MYSQL_OPT_SSL_CA, tlsFile(tls.ca, "ssl_ca", "CA certificate").constData());
        setOption(mysql, MYSQL_OPT_SSL_VERIFY_SERVER_CERT, &on);
    }
    if (!tls.cert.isEmpty())
        setOption(mysql, MYSQL_OPT_SSL_CERT,
            tlsFile(tls.cert, "ssl_cert", "client certificate").constData());
    if (!tls.key.isEmpty())
        setOption(mysql, MYSQL_OPT_SSL_KEY, tlsFile(tls.key, "ssl_key", "client key").constData());
}

// A failed connect told in terms of the settings when TLS or the password's safety is why.
DbError connectError(MYSQL* mysql, const QString& server, const TlsSettings& tls)
{
    const DbError error = errorOf(mysql);
    switch (error.nativeCode()) {
    case CR_PLUGIN_NOT_ALLOWED:
        // The library's own text may name another method than the one refused.
        return DbError(QStringLiteral("The server %1 asks for the password in a form that would "
                                      "show it on the way; it is only sent to a server whose "
                                      "certificate is verified (ssl_ca in the settings).")
                           .arg(server),
            error.nativeCode());
    case CR_SSL_CONNECTION_ERROR:
        // The library's code does not tell the server's certificate from our own pair; its
        // text, kept at the end, does.
        if (tls.verifiesServer())
            return DbError(
                QStringLiteral("Refused the server %1: its certificate is not signed by the CA "
                               "in \"%2\" (ssl_ca), or not made out to \"%1\"%3. %4")
                    .arg(server, QDir::toNativeSeparators(tls.ca),
                        tls.cert.isEmpty() && tls.key.isEmpty()
                            ? QString()
                            : QStringLiteral("; or the client certificate and key (ssl_cert, "
                                             "ssl_key) do not belong together"),
                        error.message()),
                error.nativeCode());
        return DbError(QStringLiteral("No encrypted connection to the server %1, which the "
                                      "settings require (ssl). %2")
                           .arg(server, error.message()),
            error.nativeCode());
    default:
        return error;
    }
}
}

// One statement, in one round trip, on the thread that has the handle now.
static Connection::Outcome sendAndRead(MYSQL* mysql, const QByteArray& text)
{
    Connection::Outcome outcome;
    if (mysql_real_query(mysql, text.constData(), (unsigned long)text.size()) != 0)
        throw errorOf(mysql);
    if (mysql_field_count(mysql) > 0) {
        MYSQL_RES* result = mysql_store_result(mysql);
        if (!result)
            throw errorOf(mysql);
        outcome.result = std::make_unique<ResultSet>(result);
    } else {
        outcome.rowsAffected = qint64(mysql_affected_rows(mysql));
        const my_ulonglong id = mysql_insert_id(mysql);
        if (id != 0)
            outcome.insertId = qulonglong(id);
    }
    // A statement that gave more than one result (a procedure): the rest are not wanted.
    while (mysql_more_results(mysql) && mysql_next_result(mysql) == 0) {
        if (MYSQL_RES* more = mysql_store_result(mysql))
            mysql_free_result(more);
    }
    return outcome;
}

// The one thread that uses the connection's MYSQL* while a call is under way; the calling
// thread hands it over for that call and takes it back after (under the mutex).
class Connection::Worker {
public:
    Worker()
        : m_thread([this] { loop(); })
    {
    }
    ~Worker()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_quit = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }

    void start(const std::function<void()>& call)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_call = &call;
            m_done = false;
            m_error = nullptr;
        }
        m_changed.notify_all();
    }
    // true once the call has ended (within `ms`).
    // true once the call has ended, or `reached` says what is waited for is there.
    bool waitFor(qint64 ms, const std::function<bool()>& reached = {})
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::milliseconds(ms),
            [this, &reached] { return m_done || (reached && reached()); });
    }
    // From the call: something a waiter may look for is there now.
    void notify()
    {
        {
            const std::lock_guard lock(m_mutex);
        }
        m_changed.notify_all();
    }
    bool isDone()
    {
        const std::lock_guard lock(m_mutex);
        return m_done;
    }
    // After the call has ended: its exception, if any.
    std::exception_ptr error()
    {
        const std::lock_guard lock(m_mutex);
        return m_error;
    }

private:
    void loop()
    {
        mysql_thread_init();
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_changed.wait(lock, [this] { return m_quit || m_call; });
            if (m_quit)
                break;
            const std::function<void()>* call = m_call;
            lock.unlock();
            std::exception_ptr error;
            try {
                (*call)();
            } catch (...) {
                error = std::current_exception();
            }
            lock.lock();
            m_call = nullptr;
            m_error = error;
            m_done = true;
            m_changed.notify_all();
        }
        lock.unlock();
        mysql_thread_end();
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    const std::function<void()>* m_call = nullptr;
    bool m_done = true;
    bool m_quit = false;
    std::exception_ptr m_error;
    std::thread m_thread;
};

namespace {

class Wait final : public StatementWait {
public:
    Wait(MYSQL* mysql, const QString& what, bool cancellable, Connection::Worker& worker,
        const std::function<bool()>& reached)
        : m_mysql(mysql)
        , m_what(what)
        , m_cancellable(cancellable)
        , m_worker(worker)
        , m_reached(reached)
    {
        m_clock.start();
    }
    QString what() const override { return m_what; }
    qint64 elapsedMs() const override { return m_clock.elapsed(); }
    bool poll() override
    {
        if (m_worker.isDone())
            return true;
        // Once cut off, only the end of the call will do: its handle is closed after.
        if (!m_cut && m_reached && m_reached())
            return true;
        if (!m_cut && m_cancellable && ActionDeadline::remainingMs() <= 0) {
            // The documented way to end a blocked read or write from another thread: the
            // socket is shut, the call fails at once and the connection is closed after.
            mariadb_cancel(m_mysql);
            m_cut = true;
        }
        return false;
    }
    bool cut() const { return m_cut; }

private:
    MYSQL* m_mysql;
    QString m_what;
    bool m_cancellable;
    Connection::Worker& m_worker;
    std::function<bool()> m_reached;
    QElapsedTimer m_clock;
    bool m_cut = false;
};

} // namespace

void Connection::setWaitHook(void (*hook)(StatementWait&)) { waitHook = hook; }

bool Connection::isWaiting() { return waitingCount > 0; }

int Connection::lockWaitSeconds() { return seconds(ActionDeadline::budgetMs() / 4); }

void Connection::blocking(
    MYSQL* mysql, const QString& what, bool cancellable, const std::function<void()>& call)
{
    if (m_busy)
        throw ConnectionBusy();
    settleReadAhead();
    std::optional<ActionDeadline> own;
    if (!ActionDeadline::isOpen())
        own.emplace();
    if (ActionDeadline::remainingMs() <= 0)
        throw DbError::timedOut(ActionDeadline::budgetMs(), false);
    if (!m_worker)
        m_worker = std::make_unique<Worker>();
    m_worker->start(call);
    waitForWorker(mysql, what, cancellable);
    if (const std::exception_ptr error = m_worker->error())
        std::rethrow_exception(error);
}

void Connection::waitForWorker(
    MYSQL* mysql, const QString& what, bool cancellable, const std::function<bool()>& reached)
{
    struct Flag {
        bool& busy;
        explicit Flag(bool& b)
            : busy(b)
        {
            busy = true;
            ++waitingCount;
        }
        ~Flag()
        {
            busy = false;
            --waitingCount;
        }
    } flag(m_busy);
    Wait wait(mysql, what, cancellable, *m_worker, reached);
    if (!m_worker->waitFor(std::min(quietWaitMs, ActionDeadline::remainingMs()), reached)) {
        // Only a wait of a whole second shows (the action's time may end sooner).
        if (waitHook && wait.elapsedMs() >= quietWaitMs - 20) {
            try {
                waitHook(wait);
            } catch (...) {
                // The call goes on regardless; it is waited for below.
            }
        }
        while (!wait.poll())
            m_worker->waitFor(50, wait.cut() ? std::function<bool()>() : reached);
    }
    if (wait.cut()) {
        // Its connection is unusable now, and so is anything read ahead on it.
        if (mysql == m_mysql) {
            m_ahead.reset();
            mysql_close(m_mysql);
            m_mysql = nullptr;
            m_encrypted = false;
            emit closed();
        }
        throw DbError::timedOut(ActionDeadline::budgetMs(), true);
    }
}

// Reads sent ahead: the worker fills `outcomes` one by one while the calling thread builds;
// the calling thread takes each once it is in (`ready`), and looks at the rest of the state
// only once the worker's call has ended (settleReadAhead).
struct Connection::ReadAhead {
    int generation = 0;
    QStringList texts; // as given; a text taken is emptied
    std::vector<QByteArray> sent;
    // One per text; outcomes[k] is complete (and left alone by the worker) once ready > k. A
    // stored result may be read while the connection runs the next statement.
    std::vector<Outcome> outcomes;
    std::atomic<size_t> ready { 0 };
    std::exception_ptr error; // what stopped them (after settling): the error of texts[ready]
    std::function<void()> call;
    bool running = true;
    bool dropped = false;
    bool arrived(size_t k) const { return ready.load(std::memory_order_acquire) > k; }
};

void Connection::readAhead(const QStringList& sqls)
{
    if (!m_mysql || m_busy || sqls.isEmpty())
        return;
    if (m_ahead && m_ahead->running) {
        if (!m_worker->isDone())
            return;
        settleReadAhead();
    }
    auto ahead = std::make_unique<ReadAhead>();
    ahead->generation = ++m_aheadGeneration;
    ahead->texts = sqls;
    for (const QString& sql : sqls)
        ahead->sent.push_back(sql.toUtf8());
    ahead->outcomes.resize(sqls.size());
    ReadAhead* reads = ahead.get();
    MYSQL* mysql = m_mysql;
    if (!m_worker)
        m_worker = std::make_unique<Worker>();
    Worker* worker = m_worker.get();
    // Each answer is there for the taking as soon as it is in; the first error stops them and
    // is kept for the statement that met it.
    ahead->call = [reads, mysql, worker] {
        for (size_t k = 0; k < reads->sent.size(); ++k) {
            reads->outcomes[k] = sendAndRead(mysql, reads->sent[k]);
            reads->ready.store(k + 1, std::memory_order_release);
            worker->notify();
        }
    };
    m_ahead = std::move(ahead);
    m_worker->start(m_ahead->call);
    // Answers are for the step that asked for them: not one kept past it.
    const int generation = m_aheadGeneration;
    QMetaObject::invokeMethod(
        this, [this, generation] { dropReadAhead(generation); }, Qt::QueuedConnection);
}

void Connection::settleReadAhead()
{
    if (!m_ahead || !m_ahead->running)
        return;
    // Asked for from within the wait for them (a timer while the progress box is up).
    if (m_busy)
        throw ConnectionBusy();
    std::optional<ActionDeadline> own;
    if (!ActionDeadline::isOpen())
        own.emplace();
    waitForWorker(m_mysql, QStringLiteral("อ่านข้อมูล"), true);
    // Given up meanwhile (the connection closed from within the wait).
    if (!m_ahead)
        return;
    m_ahead->running = false;
    m_ahead->error = m_worker->error();
    if (m_ahead->dropped)
        m_ahead.reset();
}

void Connection::abandonReadAhead()
{
    if (m_ahead && m_ahead->running && !m_worker->isDone()) {
        // The documented way to end a blocked read from another thread; the connection is
        // closed right after.
        mariadb_cancel(m_mysql);
        while (!m_worker->waitFor(50)) {
        }
    }
    m_ahead.reset();
}

void Connection::dropReadAhead(int generation)
{
    if (!m_ahead || m_ahead->generation != generation)
        return;
    if (m_ahead->running)
        m_ahead->dropped = true;
    else
        m_ahead.reset();
}

bool Connection::holdsReadAhead(const QString& sql) const
{
    return m_ahead && !m_ahead->dropped && m_ahead->texts.contains(sql);
}

std::optional<Connection::Outcome> Connection::takeReadAhead(const QString& sql)
{
    const qsizetype i = m_ahead->texts.indexOf(sql);
    if (i < 0 || m_ahead->dropped)
        return std::nullopt;
    const size_t k = size_t(i);
    ReadAhead* reads = m_ahead.get();
    if (reads->running && !reads->arrived(k)) {
        // Only this one is waited for: the calling thread goes on with it while the rest come.
        std::optional<ActionDeadline> own;
        if (!ActionDeadline::isOpen())
            own.emplace();
        waitForWorker(m_mysql, QStringLiteral("อ่านข้อมูล"), true,
            [reads, k] { return reads->arrived(k); });
        if (m_ahead.get() != reads)
            return std::nullopt;
        if (!reads->arrived(k)) {
            // They ended without it.
            settleReadAhead();
            if (!m_ahead)
                return std::nullopt;
        }
    }
    reads->texts[i] = QString();
    if (reads->arrived(k))
        return std::move(reads->outcomes[k]);
    if (!reads->running && reads->error && reads->ready.load() == k) {
        const std::exception_ptr error = reads->error;
        m_ahead.reset();
        std::rethrow_exception(error);
    }
    // Never sent: one before it failed.
    return std::nullopt;
}

QString Connection::sessionSqlMode()
{
    // MySQL's default strict set; ONLY_FULL_GROUP_BY is left out, as MariaDB does, because sites'
    // grouped lists name columns that the group determines.
    return QStringLiteral("STRICT_ALL_TABLES,STRICT_TRANS_TABLES,NO_ZERO_IN_DATE,NO_ZERO_DATE,"
                          "ERROR_FOR_DIVISION_BY_ZERO,NO_ENGINE_SUBSTITUTION");
}

Connection::Connection(QObject* parent)
    : QObject(parent)
    , m_name(QStringLiteral("tavrik-%1").arg(connectionCounter.fetchAndAddRelaxed(1)))
{
}

Connection::~Connection()
{
    abandonReadAhead();
    if (m_mysql)
        mysql_close(m_mysql);
    m_worker.reset();
}

template <typename T> static bool assignChanged(T& member, const T& value)
{
    if (member == value)
        return false;
    member = value;
    return true;
}

void Connection::setServer(const QString& server)
{
    if (assignChanged(m_server, server))
        close();
}

void Connection::setPort(int port)
{
    if (assignChanged(m_port, port))
        close();
}

void Connection::setDatabase(const QString& database)
{
    if (assignChanged(m_database, database))
        close();
}

void Connection::setUserName(const QString& userName)
{
    if (assignChanged(m_userName, userName))
        close();
}

void Connection::setPassword(const QString& password)
{
    if (assignChanged(m_password, password))
        close();
}

void Connection::setTls(const TlsSettings& tls)
{
    if (assignChanged(m_tls, tls))
        close();
}

void Connection::setConnectTimeout(int seconds)
{
    if (assignChanged(m_connectTimeout, seconds))
        close();
}

void Connection::setReadTimeout(int seconds)
{
    if (assignChanged(m_readTimeout, seconds))
        close();
}

void Connection::setWriteTimeout(int seconds)
{
    if (assignChanged(m_writeTimeout, seconds))
        close();
}

bool Connection::isConnected() const { return m_mysql != nullptr; }

void Connection::open()
{
    if (m_mysql)
        return;
    // The whole of it (connect, session settings) within what the action has left.
    std::optional<ActionDeadline> own;
    if (!ActionDeadline::isOpen())
        own.emplace();
    const qint64 remaining = ActionDeadline::remainingMs();
    if (remaining <= 0)
        throw DbError::timedOut(ActionDeadline::budgetMs(), false);
    MYSQL* mysql = mysql_init(nullptr);
    if (!mysql)
        throw DbError(QStringLiteral("Out of memory for a new connection"));
    // Nothing reconnects behind our back (MYSQL_OPT_RECONNECT stays off): a new session loses
    // the session's settings, and a write must never be sent twice unseen.
    setTimeout(mysql, MYSQL_OPT_CONNECT_TIMEOUT,
        m_connectTimeout > 0 ? std::min(m_connectTimeout, seconds(remaining)) : seconds(remaining));
    setTimeout(mysql, MYSQL_OPT_READ_TIMEOUT, m_readTimeout);
    setTimeout(mysql, MYSQL_OPT_WRITE_TIMEOUT, m_writeTimeout);
    mysql_options(mysql, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    try {
        applyTls(mysql, m_tls);
    } catch (const DbError&) {
        mysql_close(mysql);
        throw;
    }
    const QByteArray host = m_server.toUtf8();
    const QByteArray user = m_userName.toUtf8();
    const QByteArray password = m_password.toUtf8();
    const QByteArray database = m_database.toUtf8();
    bool connected = false;
    try {
        // Not cut off at the deadline (the handshake's state is the library's own while it
        // runs): the connect timeout, clipped to what is left, ends it.
        blocking(mysql, QStringLiteral("เชื่อมต่อเซิร์ฟเวอร์ %1").arg(m_server), false, [&] {
            connected = mysql_real_connect(mysql, host.isEmpty() ? nullptr : host.constData(),
                user.constData(), password.constData(),
                database.isEmpty() ? nullptr : database.constData(), unsigned(qMax(m_port, 0)),
                nullptr, 0);
        });
    } catch (const DbError&) {
        mysql_close(mysql);
        throw;
    }
    if (!connected) {
        const DbError error = connectError(mysql, m_server, m_tls);
        mysql_close(mysql);
        throw error;
    }
    // Connector/C goes on unencrypted when a server offers no TLS, unless it verifies the
    // certificate. Only a scramble of the password has passed then (see applyTls); nothing
    // more does.
    if (m_tls.encrypts() && !mysql_get_ssl_cipher(mysql)) {
        mysql_close(mysql);
        throw DbError(QStringLiteral("No encrypted connection to the server %1, which the "
                                     "settings require (ssl): it offers no TLS.")
                          .arg(m_server),
            CR_SSL_CONNECTION_ERROR);
    }
    m_mysql = mysql;
    m_encrypted = mysql_get_ssl_cipher(mysql) != nullptr;
    try {
        // A lock held elsewhere is waited for a part of the action's time only, and answered
        // as "busy" (1205), long before the action's time is up.
        run(QStringLiteral("set session sql_mode = '%1', innodb_lock_wait_timeout = %2, "
                           "lock_wait_timeout = %2")
                .arg(sessionSqlMode())
                .arg(lockWaitSeconds()));
    } catch (const DbError&) {
        // A statement cut off at the deadline has closed it already.
        if (m_mysql)
            mysql_close(m_mysql);
        m_mysql = nullptr;
        throw;
    }
    readServerIdentity();
    if (m_clusterNode) {
        // Reads, updates, deletes and inserts alike (1 + 2 + 4): a guarded update or a look-up
        // after a lost reply must judge by the rows every node has confirmed.
        try {
            run(QStringLiteral("set session wsrep_sync_wait = 7"));
        } catch (const DbError&) {
            if (m_mysql)
                mysql_close(m_mysql);
            m_mysql = nullptr;
            throw;
        }
    }
    m_sinceUse.start();
    emit opened();
}

void Connection::readServerIdentity()
{
    // In one statement, so that the server's clock and its uptime are read at the same instant:
    // the start time comes out exact. MariaDB has no server uuid; MySQL keeps its status in
    // performance_schema. A Galera node (wsrep_on) adds its own id in the cluster.
    const bool mariaDb = QByteArray(mysql_get_server_info(m_mysql)).contains("MariaDB");
    const QString sql = mariaDb
        ? QStringLiteral("select '', @@hostname, @@port, unix_timestamp() - cast(variable_value "
                         "as signed), (select variable_value from "
                         "information_schema.global_variables where variable_name = 'WSREP_ON'), "
                         "(select variable_value from information_schema.global_status where "
                         "variable_name = 'WSREP_GCOMM_UUID') "
                         "from information_schema.global_status where variable_name = 'UPTIME'")
        : QStringLiteral("select @@server_uuid, @@hostname, @@port, unix_timestamp() - "
                         "cast(variable_value as signed), 'OFF', '' from "
                         "performance_schema.global_status where variable_name = 'Uptime'");
    m_serverIdentity = {};
    m_clusterNode = false;
    try {
        const Outcome outcome = run(sql);
        if (outcome.result && outcome.result->rowCount() == 1) {
            const ResultSet& r = *outcome.result;
            m_clusterNode = r.value(0, 4).toString().compare(u"ON", Qt::CaseInsensitive) == 0;
            const QString node = r.value(0, 5).toString();
            // A cluster node whose id cannot be read stays unknown: never told from the others.
            if (m_clusterNode && node.isEmpty())
                return;
            m_serverIdentity.uuid = r.value(0, 0).toString();
            m_serverIdentity.hostName = r.value(0, 1).toString();
            m_serverIdentity.port = r.value(0, 2).toInt();
            m_serverIdentity.startedAt = r.value(0, 3).toLongLong();
            m_serverIdentity.node = m_clusterNode ? node : QString();
        }
    } catch (const DbError&) {
        // Unknown: no session is ever ended on this server, which is the safe side.
    }
}

void Connection::close()
{
    abandonReadAhead();
    if (!m_mysql)
        return;
    mysql_close(m_mysql);
    m_mysql = nullptr;
    m_encrypted = false;
    emit closed();
}

void Connection::setConnected(bool connected)
{
    if (connected)
        open();
    else
        close();
}

void Connection::reconnect()
{
    close();
    open();
}

void Connection::ensureAlive()
{
    settleReadAhead();
    if (!m_mysql) {
        open();
        return;
    }
    // Nothing is due from the server between statements: anything readable on the socket (its
    // close, or a shutdown notice) means the connection is gone. Found without a round trip.
    if (SocketCheck::hasInput(qintptr(mysql_get_socket(m_mysql)))) {
        reconnect();
        return;
    }
    // A connection idle for long may have been dropped on the way without a word.
    if (m_sinceUse.isValid() && m_sinceUse.elapsed() < idleProbeMs)
        return;
    try {
        run(QStringLiteral("select 1"));
        m_sinceUse.start();
    } catch (const DbError& error) {
        if (!error.isConnectionLost())
            throw;
        reconnect();
    }
}

void Connection::noteUse() { m_sinceUse.start(); }

qulonglong Connection::threadId()
{
    settleReadAhead();
    return m_mysql ? qulonglong(mysql_thread_id(m_mysql)) : 0;
}

bool Connection::settleLostStatement(qulonglong threadId, const ServerIdentity& server)
{
    if (threadId == 0)
        return false;
    try {
        handle(); // connected again, so the server it landed on is known
        // Another server (behind a load balancer), or the same one started anew: the id is
        // someone else's session there, if anyone's. Ending it is worse than not knowing.
        if (!m_serverIdentity.certainlySame(server))
            return false;
        try {
            run(QStringLiteral("KILL %1").arg(threadId));
        } catch (const DbError& e) {
            if (e.nativeCode() != 1094) // unknown thread: it is gone already
                throw;
        }
        // A killed thread rolls its statement back before it goes; wait for that.
        for (int i = 0; i < 100; ++i) {
            const Outcome left
                = run(QStringLiteral("select 1 from information_schema.processlist where id = %1")
                          .arg(threadId));
            if (!left.result || left.result->rowCount() == 0)
                return true;
            QThread::msleep(50);
        }
    } catch (const DbError&) {
    }
    return false;
}

void Connection::noteError(const DbError& error)
{
    if (error.isConnectionLost())
        close();
}

MYSQL* Connection::handle()
{
    settleReadAhead();
    if (!m_mysql)
        open();
    return m_mysql;
}

QString Connection::literal(const QVariant& value)
{
    if (value.typeId() == QMetaType::QVariantList) {
        // A list, for IN (...): its values one by one; an empty list matches nothing.
        QStringList literals;
        for (const QVariant& item : value.toList())
            literals << literal(item);
        return literals.isEmpty() ? QStringLiteral("NULL") : literals.join(u',');
    }
    if (!value.isValid() || value.isNull())
        return QStringLiteral("NULL");
    // As Qt's drivers bind them: a null text, a null byte array and an invalid date are NULL.
    switch (value.typeId()) {
    case QMetaType::QString:
        if (value.toString().isNull())
            return QStringLiteral("NULL");
        break;
    case QMetaType::QByteArray:
        if (value.toByteArray().isNull())
            return QStringLiteral("NULL");
        break;
    case QMetaType::QDate:
    case QMetaType::QTime:
    case QMetaType::QDateTime:
        if (!value.toDateTime().isValid() && !value.toTime().isValid() && !value.toDate().isValid())
            return QStringLiteral("NULL");
        break;
    default:
        break;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
        return QString::number(value.toLongLong());
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
        return QString::number(value.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(value.toDouble(), 'g', 17);
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("''yyyy-MM-dd''"));
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("''HH:mm:ss''"));
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("''yyyy-MM-dd HH:mm:ss''"));
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return bytes.isEmpty() ? QStringLiteral("''")
                               : QStringLiteral("X'%1'").arg(QString::fromLatin1(bytes.toHex()));
    }
    default: {
        const QByteArray text = value.toString().toUtf8();
        QByteArray escaped(text.size() * 2 + 1, Qt::Uninitialized);
        const unsigned long n = mysql_real_escape_string(
            handle(), escaped.data(), text.constData(), (unsigned long)text.size());
        if (n == (unsigned long)-1)
            throw DbError(QStringLiteral("A text could not be escaped for the connection"));
        // Decoded with every character kept: the statement carries the text as typed.
        return u'\'' + Values::fromUtf8(escaped.constData(), qsizetype(n)) + u'\'';
    }
    }
}

Connection::Outcome Connection::run(const QString& sql)
{
    if (m_busy)
        throw ConnectionBusy();
    std::optional<ActionDeadline> own;
    if (!ActionDeadline::isOpen())
        own.emplace();
    const bool read = isReadText(sql);
    if (m_ahead) {
        if (std::optional<Outcome> taken = takeReadAhead(sql))
            return std::move(*taken);
        settleReadAhead();
        // A write may change what the reads found.
        if (!read)
            m_ahead.reset();
    }
    MYSQL* mysql = handle();
    const QByteArray text = sql.toUtf8();
    Outcome outcome;
    blocking(mysql, read ? QStringLiteral("อ่านข้อมูล") : QStringLiteral("บันทึกข้อมูล"), true,
        [&] { outcome = sendAndRead(mysql, text); });
    return outcome;
}
