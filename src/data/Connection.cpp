#include "Connection.h"

#include <QAtomicInt>
#include <QSqlError>
#include <QSqlQuery>

namespace {
QAtomicInt connectionCounter;
// A connection idle for longer than this is probed before a write.
constexpr qint64 idleProbeMs = 5000;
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
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), m_name);
    if (!m_db.isValid())
        throw DbError(QStringLiteral("The MySQL driver (QMYSQL) is not installed"));
    applySetting();
}

Connection::~Connection()
{
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
}

void Connection::applySetting()
{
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

void Connection::noteError(const DbError& error)
{
    if (error.isConnectionLost())
        close();
}
