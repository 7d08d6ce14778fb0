#include "RowEditor.h"

#include "Connection.h"
#include "Values.h"

#include <QStringList>

namespace {

QString quoted(const QString& name)
{
    QString n = name;
    n.replace(u'`', QStringLiteral("``"));
    return u'`' + n + u'`';
}

} // namespace

void RowEditor::setUpdateTable(const QString& table, const QString& keyField)
{
    m_updateTable = table;
    m_keyField = keyField;
}

void RowEditor::forgetEdits()
{
    m_editing = false;
    m_edits.clear();
    m_posted.clear();
}

int RowEditor::keyColumn() const
{
    // The key of the update table itself, even when a joined table has a column of that name.
    for (int i = 0; i < m_rows.columnCount(); ++i) {
        if (m_rows.table(i).compare(m_updateTable, Qt::CaseInsensitive) == 0
            && m_rows.baseName(i).compare(m_keyField, Qt::CaseInsensitive) == 0)
            return i;
    }
    const int column = m_rows.indexOf(m_keyField);
    if (column < 0)
        throw DbError(QStringLiteral("Field '%1' not found").arg(m_keyField));
    return column;
}

bool RowEditor::setField(int column, const QVariant& newValue)
{
    if (m_current < 0)
        throw DbError(QStringLiteral("No current row to edit"));
    // A computed column or one of a joined table cannot be written back to the update table.
    if (!m_updateTable.isEmpty()
        && m_rows.table(column).compare(m_updateTable, Qt::CaseInsensitive) != 0)
        throw DbError(QStringLiteral("Field '%1' is not a column of %2")
                          .arg(m_rows.names().at(column), m_updateTable));
    const QVariant old = value(m_current, column);
    if (old == newValue && old.isNull() == newValue.isNull())
        return false;
    m_editing = true;
    m_edits.insert(column, newValue);
    return true;
}

bool RowEditor::cancel()
{
    if (!m_editing)
        return false;
    m_editing = false;
    m_edits.clear();
    return true;
}

void RowEditor::post(Connection* connection)
{
    if (!m_editing)
        return;
    if (m_updateTable.isEmpty())
        throw DbError(QStringLiteral("No table to post the row to"));
    const int key = keyColumn();
    if (m_edits.isEmpty()) {
        m_editing = false;
        return;
    }
    if (m_postCheck) {
        const QString refused = m_postCheck();
        if (!refused.isEmpty())
            throw DbError(refused);
    }
    if (!connection)
        throw DbError(QStringLiteral("Query has no connection"));
    const QVariant keyValue = stored(m_current, key);
    connection->ensureAlive();
    // Texts compare byte for byte: the site's collation takes "abc" for "ABC " and would let a
    // change made meanwhile pass for the value the edit started from. NULL-safe throughout.
    auto same = [&](int column, const QVariant& value) {
        const QString name = quoted(m_rows.baseName(column));
        const QString literal = connection->literal(value);
        if (value.typeId() == QMetaType::QString)
            return QStringLiteral("binary %1 <=> binary %2").arg(name, literal);
        return QStringLiteral("%1 <=> %2").arg(name, literal);
    };
    QStringList sets;
    QStringList started; // each changed column still holds what the edit started from
    QStringList wanted; // each changed column holds what the edit writes
    for (auto it = m_edits.cbegin(); it != m_edits.cend(); ++it) {
        sets << quoted(m_rows.baseName(it.key())) + QStringLiteral(" = ")
                + connection->literal(it.value());
        started << same(it.key(), stored(m_current, it.key()));
        wanted << same(it.key(), it.value());
    }
    const QString table = quoted(m_updateTable);
    const QString where
        = QStringLiteral(" where %1 = %2").arg(quoted(m_keyField), connection->literal(keyValue));
    auto exec = [connection](const QString& sql) {
        try {
            return connection->run(sql);
        } catch (const DbError& e) {
            connection->noteError(e);
            throw;
        }
    };
    const Connection::Outcome update
        = exec(QStringLiteral("update %1 set %2").arg(table, sets.join(u", ")) + where
            + QStringLiteral(" and ") + started.join(QStringLiteral(" and ")));
    if (update.rowsAffected == 0) {
        // The server counts changed rows only: a row that already holds every new value (the
        // same values written again, or the same change made meanwhile) is saved; a row that
        // holds something else was changed by someone else; no row at all is gone.
        const Connection::Outcome now = exec(QStringLiteral("select %1 as saved from %2")
                                                 .arg(wanted.join(QStringLiteral(" and ")), table)
            + where);
        if (!now.result || now.result->rowCount() == 0)
            throw DbError(QStringLiteral("ไม่พบข้อมูลที่จะบันทึกแล้ว (%1 = %2): อาจถูกลบไปก่อน")
                              .arg(m_keyField, Values::text(keyValue)));
        if (!Values::toBool(now.result->value(0, 0))) {
            connection->noteUse();
            throw PostConflict(QStringLiteral("ข้อมูลนี้ถูกผู้อื่นแก้ไขไปก่อนแล้ว การแก้ไขของท่านจึงยังไม่ถูกบันทึก"));
        }
    }
    connection->noteUse();
    for (auto it = m_edits.cbegin(); it != m_edits.cend(); ++it)
        m_posted.insert(qint64(m_current) * m_rows.columnCount() + it.key(), it.value());
    m_edits.clear();
    m_editing = false;
}
