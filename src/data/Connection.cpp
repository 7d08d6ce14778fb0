#include "Connection.h"

#include "ClientLibrary.h"
#include "Values.h"

#include <QAtomicInt>
#include <QDate>
#include <QDateTime>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QTime>

#include <poll.h>

namespace {
QAtomicInt connectionCounter;
// A connection idle for longer than this is probed before a write.
constexpr qint64 idleProbeMs = 60000;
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
    // Qt's list of connections must outlive every Connection, also one destroyed at exit: made
    // here, before the driver is loaded.
    QSqlDatabase::connectionNames();
}

void Connection::loadDriver()
{
    // Loaded on first use, not when the program starts: its window is on screen sooner.
    if (m_db.isValid())
        return;
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), m_name);
    if (!m_db.isValid()) {
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        throw DbError(QStringLiteral("The MySQL driver (QMYSQL) is not installed"));
    }
    applySetting();
}

Connection::~Connection()
{
    if (!m_db.isValid())
        return;
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
}

void Connection::applySetting()
{
    if (!m_db.isValid())
        return;
    m_db.setHostName(m_server);
    m_db.setPort(m_port);
    m_db.setDatabaseName(m_database);
    m_db.setUserName(m_userName);
    m_db.setPassword(m_password);
    QStringList options;
    if (m_connectTimeout > 0)
        options << QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=%1").arg(m_connectTimeout);
    if (m_readTimeout > 0)
        options << QStringLiteral("MYSQL_OPT_READ_TIMEOUT=%1").arg(m_readTimeout);
    if (m_writeTimeout > 0)
        options << QStringLiteral("MYSQL_OPT_WRITE_TIMEOUT=%1").arg(m_writeTimeout);
    m_db.setConnectOptions(options.join(u';'));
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
    if (assignChanged(m_server, server)) {
        close();
        applySetting();
    }
}

void Connection::setPort(int port)
{
    if (assignChanged(m_port, port)) {
        close();
        applySetting();
    }
}

void Connection::setDatabase(const QString& database)
{
    if (assignChanged(m_database, database)) {
        close();
        applySetting();
    }
}

void Connection::setUserName(const QString& userName)
{
    if (assignChanged(m_userName, userName)) {
        close();
        applySetting();
    }
}

void Connection::setPassword(const QString& password)
{
    if (assignChanged(m_password, password)) {
        close();
        applySetting();
    }
}

void Connection::setConnectTimeout(int seconds)
{
    if (assignChanged(m_connectTimeout, seconds)) {
        close();
        applySetting();
    }
}

void Connection::setReadTimeout(int seconds)
{
    if (assignChanged(m_readTimeout, seconds)) {
        close();
        applySetting();
    }
}

void Connection::setWriteTimeout(int seconds)
{
    if (assignChanged(m_writeTimeout, seconds)) {
        close();
        applySetting();
    }
}

bool Connection::isConnected() const { return m_db.isOpen(); }

void Connection::open()
{
    loadDriver();
    if (m_db.isOpen())
        return;
    if (!m_db.open()) {
        const DbError error = DbError::fromSqlError(m_db.lastError());
        m_db.close();
        throw error;
    }
    QSqlQuery mode(m_db);
    if (!mode.exec(QStringLiteral("set session sql_mode = '%1'").arg(sessionSqlMode()))) {
        const DbError error = DbError::fromSqlError(mode.lastError());
        m_db.close();
        throw error;
    }
    // When the server started, by our clock: tells a restarted server from the one a session
    // id belongs to (a new server hands the same ids out again).
    QSqlQuery uptime(m_db);
    if (uptime.exec(QStringLiteral("show global status like 'Uptime'")) && uptime.next())
        m_serverBootMs = QDateTime::currentMSecsSinceEpoch() - uptime.value(1).toLongLong() * 1000;
    m_sinceUse.start();
    emit opened();
}

void Connection::close()
{
    if (!m_db.isOpen())
        return;
    m_db.close();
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
    if (!m_db.isOpen()) {
        open();
        return;
    }
    // Nothing is due from the server between statements: anything readable on the socket (its
    // close, or a shutdown notice) means the connection is gone. Found without a round trip.
    pollfd pfd {};
    pfd.fd = int(ClientLibrary::api().get_socket(handle()));
    pfd.events = POLLIN;
    if (pfd.fd >= 0 && ::poll(&pfd, 1, 0) > 0) {
        reconnect();
        return;
    }
    // A connection idle for long may have been dropped on the way without a word.
    if (m_sinceUse.isValid() && m_sinceUse.elapsed() < idleProbeMs)
        return;
    QSqlQuery probe(m_db);
    if (probe.exec(QStringLiteral("select 1"))) {
        m_sinceUse.start();
        return;
    }
    const DbError error = DbError::fromSqlError(probe.lastError());
    if (!error.isConnectionLost())
        throw error;
    reconnect();
}

void Connection::noteUse() { m_sinceUse.start(); }

qulonglong Connection::threadId()
{
    return m_db.isOpen() ? qulonglong(ClientLibrary::api().thread_id(handle())) : 0;
}

bool Connection::settleLostStatement(qulonglong threadId, qint64 serverBootMs)
{
    if (threadId == 0)
        return false;
    try {
        handle(); // connected again, so the server's start is known
        // A server started since has no trace of the old session; its ids belong to others.
        if (serverBootMs != 0 && m_serverBootMs != 0 && qAbs(m_serverBootMs - serverBootMs) > 2500)
            return true;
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
    if (!m_db.isOpen())
        open();
    const QVariant v = m_db.driver()->handle();
    if (!v.isValid()
        || (qstrcmp(v.typeName(), "MYSQL*") != 0 && qstrcmp(v.typeName(), "st_mysql*") != 0))
        throw DbError(QStringLiteral("The MySQL driver gives no connection handle"));
    MYSQL* mysql = *static_cast<MYSQL* const*>(v.constData());
    if (!mysql)
        throw DbError(QStringLiteral("The connection is not open"));
    return mysql;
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
        const unsigned long n = ClientLibrary::api().real_escape_string(
            handle(), escaped.data(), text.constData(), text.size());
        // Decoded with every character kept: the statement carries the text as typed.
        return u'\'' + Values::fromUtf8(escaped.constData(), qsizetype(n)) + u'\'';
    }
    }
}

Connection::Outcome Connection::run(const QString& sql)
{
    MYSQL* mysql = handle();
    const ClientLibrary::Api& client = ClientLibrary::api();
    const QByteArray text = sql.toUtf8();
    auto fail = [&] {
        const char* message = client.error(mysql);
        return DbError(Values::fromUtf8(message, qstrlen(message)), int(client.errno_(mysql)));
    };
    if (client.real_query(mysql, text.constData(), text.size()) != 0)
        throw fail();
    Outcome outcome;
    if (client.field_count(mysql) > 0) {
        MYSQL_RES* result = client.store_result(mysql);
        if (!result)
            throw fail();
        outcome.result = std::make_unique<ResultSet>(result);
    } else {
        outcome.rowsAffected = qint64(client.affected_rows(mysql));
        const my_ulonglong id = client.insert_id(mysql);
        if (id != 0)
            outcome.insertId = qulonglong(id);
    }
    // A statement that gave more than one result (a procedure): the rest are not wanted.
    while (client.more_results(mysql) && client.next_result(mysql) == 0) {
        if (MYSQL_RES* more = client.store_result(mysql))
            client.free_result(more);
    }
    return outcome;
}
