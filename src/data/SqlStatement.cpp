#include "SqlStatement.h"

namespace {

bool isNameStart(QChar c) { return c.isLetter() || c == u'_'; }
bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

// Where the comment that starts at `i` ends (one past it), or `i` when none starts there. The
// server's three kinds: "# ..." and "-- ..." (a blank or control character after the dashes) to
// the end of the line, "/* ... */".
qsizetype commentEnd(const QString& sql, qsizetype i)
{
    const qsizetype n = sql.size();
    const QChar c = sql.at(i);
    const bool dashes = c == u'-' && i + 1 < n && sql.at(i + 1) == u'-'
        && (i + 2 == n || sql.at(i + 2).isSpace()
            || sql.at(i + 2).category() == QChar::Other_Control);
    if (c == u'#' || dashes) {
        const qsizetype end = sql.indexOf(u'\n', i);
        return end < 0 ? n : end;
    }
    if (c == u'/' && i + 1 < n && sql.at(i + 1) == u'*') {
        const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
        return end < 0 ? n : end + 2;
    }
    return i;
}

// Splits the text at each ":name" outside quoted text and comments and lists the names in order.
void parsePlaceholders(const QString& sql, QStringList& segments, QStringList& order)
{
    QString current;
    QChar quote;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (!quote.isNull()) {
            current += c;
            if (c == u'\\' && quote != u'`' && i + 1 < sql.size()) {
                current += sql.at(++i);
            } else if (c == quote) {
                quote = QChar();
            }
            continue;
        }
        if (c == u'\'' || c == u'"' || c == u'`') {
            quote = c;
            current += c;
            continue;
        }
        const qsizetype end = commentEnd(sql, i);
        if (end > i) {
            current += sql.mid(i, end - i);
            i = end - 1;
            continue;
        }
        const bool afterColon = i > 0 && sql.at(i - 1) == u':';
        if (c == u':' && !afterColon && i + 1 < sql.size() && isNameStart(sql.at(i + 1))) {
            qsizetype j = i + 1;
            while (j < sql.size() && isNameChar(sql.at(j)))
                ++j;
            order << sql.mid(i + 1, j - i - 1);
            segments << current;
            current.clear();
            i = j - 1;
            continue;
        }
        current += c;
    }
    segments << current;
}

bool startsAsRead(const QString& sql)
{
    const QString s = sql.trimmed().toLower();
    return s.startsWith(u"select") || s.startsWith(u"(") || s.startsWith(u"show")
        || s.startsWith(u"with");
}

QString plainName(const QString& name) { return name.startsWith(u':') ? name.mid(1) : name; }

} // namespace

SqlStatement::SqlStatement(Connection* connection, const QString& sql)
    : m_connection(connection)
    , m_sql(sql)
    , m_isRead(startsAsRead(sql))
{
    parsePlaceholders(m_sql, m_segments, m_bindOrder);
    for (const QString& name : std::as_const(m_bindOrder)) {
        if (!m_paramNames.contains(name))
            m_paramNames << name;
    }
}

bool SqlStatement::hasParam(const QString& name) const
{
    return m_paramNames.contains(plainName(name));
}

void SqlStatement::setParam(const QString& name, const QVariant& value)
{
    const QString plain = plainName(name);
    if (!m_paramNames.contains(plain))
        throw DbError(QStringLiteral("Parameter '%1' not found").arg(plain));
    m_values.insert(plain, value);
}

QVariant SqlStatement::param(const QString& name) const
{
    const QString plain = plainName(name);
    if (!m_paramNames.contains(plain))
        throw DbError(QStringLiteral("Parameter '%1' not found").arg(plain));
    return m_values.value(plain);
}

void SqlStatement::requireValues(const QString& except) const
{
    for (const QString& name : m_paramNames) {
        if (!m_values.contains(name) && name != except)
            throw DbError(QStringLiteral("Parameter '%1' has no value").arg(name));
    }
}

void SqlStatement::noteSentAhead(const QString& text)
{
    m_aheadText = text;
    m_aheadValues = m_values;
}

bool SqlStatement::hasAllValues() const
{
    for (const QString& name : m_paramNames) {
        if (!m_values.contains(name))
            return false;
    }
    return true;
}

std::unique_ptr<ResultSet> SqlStatement::run()
{
    if (!m_connection)
        throw DbError(QStringLiteral("Query has no connection"));
    // A write is never repeated once it may have reached the server: its error (a lost reply
    // included) goes to the caller, which knows how to find out what happened. A connection
    // found lost before the statement was sent (during its preparation) is opened again and the
    // statement sent once more, for reads and writes alike; a read is also repeated when the
    // loss came later.
    if (!m_isRead)
        m_connection->ensureAlive();
    if (!m_connection->isConnected())
        m_connection->open();
    bool sent = false;
    std::unique_ptr<ResultSet> result;
    try {
        result = runOnce(sent);
    } catch (const DbError& e) {
        m_connection->noteError(e);
        if (!e.isConnectionLost() || (sent && !m_isRead))
            throw;
        m_connection->open();
        sent = false;
        result = runOnce(sent);
    }
    m_connection->noteUse();
    return result;
}

QString SqlStatement::boundSql() const
{
    QString sql = m_segments.at(0);
    for (qsizetype i = 0; i < m_bindOrder.size(); ++i)
        sql += m_connection->literal(m_values.value(m_bindOrder.at(i))) + m_segments.at(i + 1);
    return sql;
}

std::unique_ptr<ResultSet> SqlStatement::runOnce(bool& sent)
{
    // Values go in as literals escaped by the client library: one round trip per statement.
    const bool ahead = !m_aheadText.isEmpty() && m_aheadValues == m_values
        && m_connection->holdsReadAhead(m_aheadText);
    const QString sql = ahead ? m_aheadText : boundSql();
    m_aheadText.clear();
    m_aheadValues.clear();
    sent = true;
    Connection::Outcome outcome = m_connection->run(sql);
    m_rowsAffected = outcome.rowsAffected;
    m_lastInsertId = outcome.insertId;
    return std::move(outcome.result);
}
