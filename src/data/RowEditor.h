#pragma once

#include "DbError.h"
#include "ResultRows.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <functional>

class Connection;

// A post refused because someone else changed the row since it was read: a column the edit
// changes no longer holds the value the edit started from. Nothing was written; the edit stays.
class PostConflict : public DbError {
public:
    using DbError::DbError;
};

// The current row of a result, its edits and writing them back to their table by key. Only
// columns of the update table can be set; post() writes the changed ones under their own names,
// and only while each of them still holds the value the edit started from.
class RowEditor {
public:
    explicit RowEditor(const ResultRows& rows)
        : m_rows(rows)
    {
    }

    void setUpdateTable(const QString& table, const QString& keyField);
    QString keyField() const { return m_keyField; }
    // Run by post() before anything is sent: a text it returns refuses the post with that text.
    void setPostCheck(std::function<QString()> check) { m_postCheck = std::move(check); }

    // -1 when there is no row. Moving does not post: the owner decides that.
    int currentRow() const { return m_current; }
    void setCurrentRow(int row) { m_current = row; }

    // A value as shown: the current row's edit, else what post() wrote, else the stored one.
    QVariant value(int row, int column) const
    {
        if (m_editing && row == m_current) {
            const auto it = m_edits.constFind(column);
            if (it != m_edits.constEnd())
                return *it;
        }
        return stored(row, column);
    }

    bool isEditing() const { return m_editing; }
    // Edits a column of the current row; false when it already holds that value. Throws DbError
    // without a current row or for a column of another table, or a computed one.
    bool setField(int column, const QVariant& newValue);
    // Drops the edit; false when there was none.
    bool cancel();
    // Writes the edit. A row changed meanwhile by someone else throws PostConflict, a key that
    // matches no row DbError; either way nothing is written and the edit stays.
    void post(Connection* connection);
    // A new result: no edit, nothing posted over it.
    void forgetEdits();

private:
    // What post() wrote over a value, or the stored one.
    QVariant stored(int row, int column) const
    {
        if (!m_posted.isEmpty()) {
            const auto it = m_posted.constFind(qint64(row) * m_rows.columnCount() + column);
            if (it != m_posted.constEnd())
                return *it;
        }
        return m_rows.value(row, column);
    }
    int keyColumn() const;

    const ResultRows& m_rows;
    QString m_updateTable;
    QString m_keyField;
    std::function<QString()> m_postCheck;
    int m_current = -1;
    bool m_editing = false;
    QHash<int, QVariant> m_edits; // column -> new value of the current row
    QHash<qint64, QVariant> m_posted; // row * columns + column -> value written by post()
};
