#pragma once

#include "Connection.h"

#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QVariant>

#include <memory>

// One SQL text with named placeholders (":xname"; a name may repeat) and the values set for
// them. A colon inside quoted text or a comment is text, not a placeholder. Values go in as
// literals escaped by the connection: outside input never changes what the statement does.
class SqlStatement {
public:
    SqlStatement(Connection* connection, const QString& sql);

    QString sql() const { return m_sql; }
    Connection* connection() const { return m_connection; }
    // Reads (select, show, with, a select in parentheses) may be sent again after a lost
    // connection; anything else is never repeated once it may have reached the server.
    bool isRead() const { return m_isRead; }

    // Distinct parameter names without the colon, in order of first use. A name given with its
    // colon is taken as well.
    QStringList paramNames() const { return m_paramNames; }
    bool hasParam(const QString& name) const;
    // Typed value: QString (a null QString or an invalid QVariant is NULL), int, bool, QDate,
    // QTime, a QVariantList for "IN (...)". An unknown name throws DbError: it is a programming
    // error, never silently NULL.
    void setParam(const QString& name, const QVariant& value);
    QVariant param(const QString& name) const;
    void clearParams() { m_values.clear(); }
    // Throws DbError naming the first parameter with no value (`except` aside): a statement
    // shared by several callers never sends another caller's value.
    void requireValues(const QString& except = {}) const;

    // Sends the statement with its values in one round trip; the result set, or null for a
    // statement without one. A connection found lost before the statement went out is opened
    // again and the statement sent once more; a read is also repeated when the loss came later.
    std::unique_ptr<ResultSet> run();
    // The text run() sends: every placeholder replaced by its value's literal.
    QString boundSql() const;
    // Every parameter has a value.
    bool hasAllValues() const;
    // This text (boundSql()) went to the server ahead of run() (Connection::readAhead): run()
    // takes what came back for it while the values are the same and the connection holds it,
    // without binding them again, which would wait for every read sent ahead to end.
    void noteSentAhead(const QString& text);
    qint64 rowsAffected() const { return m_rowsAffected; }
    QVariant lastInsertId() const { return m_lastInsertId; }

private:
    std::unique_ptr<ResultSet> runOnce(bool& sent);

    QPointer<Connection> m_connection;
    QString m_sql;
    bool m_isRead = false;
    QStringList m_segments; // the text around the placeholders: one more than m_bindOrder
    QStringList m_bindOrder; // a name per placeholder, repeats included
    QStringList m_paramNames;
    QHash<QString, QVariant> m_values;
    QString m_aheadText;
    QHash<QString, QVariant> m_aheadValues;
    qint64 m_rowsAffected = 0;
    QVariant m_lastInsertId;
};
