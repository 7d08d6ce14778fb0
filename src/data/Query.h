#pragma once

#include "Connection.h"

#include <QAbstractTableModel>
#include <QDate>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <QVector>

#include <functional>
#include <memory>
#include <vector>

// A post refused because someone else changed the row since it was read: a column the edit
// changes no longer holds the value the edit started from. Nothing was written; the edit stays.
class PostConflict : public DbError {
public:
    using DbError::DbError;
};

// A named statement with named parameters (":xname", a name may repeat) that fetches its whole
// result into memory. It is also the table model that grids and lookup boxes show, and it keeps
// a current row that bound controls read and edit.
class Query : public QAbstractTableModel {
    Q_OBJECT
public:
    Query(Connection* connection, const QString& sql, QObject* parent = nullptr);

    QString sql() const { return m_sql; }
    Connection* connection() const { return m_connection; }

    // Distinct parameter names without the colon, in order of first use.
    QStringList paramNames() const { return m_paramNames; }
    bool hasParam(const QString& name) const;
    // Typed value: QString (a null QString or an invalid QVariant is NULL), int, bool, QDate,
    // QTime. An unknown name throws DbError: it is a programming error, never silently NULL.
    void setParam(const QString& name, const QVariant& value);
    QVariant param(const QString& name) const;

    // Runs the statement with the parameters set and fetches every row. A statement that
    // returns no result set leaves the query closed and sets rowsAffected(). Every parameter
    // must have been set since the last close(): a shared statement never sends another
    // caller's value.
    void execute();
    // The same parameters again.
    void refresh() { execute(); }
    // Drops the result and forgets every parameter value.
    void close();
    bool isOpen() const { return m_open; }
    int recordCount() const;
    bool isEmpty() const { return recordCount() == 0; }
    int rowsAffected() const { return m_rowsAffected; }
    QVariant lastInsertId() const { return m_lastInsertId; }

    // Reading a long result a page at a time, so that the first rows are on screen at once,
    // however many follow. keysSql lists the keys of the rows in the order they are shown; its
    // parameters are among this statement's own, and an index alone should serve it. This
    // statement restricts its key column with ":xpage_keys" ("... AND t.id IN (:xpage_keys)"),
    // which is bound to one page of keys at a time and is never set by the caller, and returns
    // the key as keyField. execute() reads the keys and the first page, fetchMoreRows() appends
    // the next page (rowsInserted), fetchAllRows() the rest. Rows keep the keys' order; one
    // deleted in between is left out.
    // The first page may be smaller: just what fills the screen, read at once. Its keys are
    // read on their own (keysSql with a LIMIT); the rest follow with the next page.
    void setPaging(
        const QString& keysSql, const QString& keyField, int pageSize, int firstPageSize = 0);
    bool isPaged() const { return m_keys != nullptr; }
    QString keysSql() const { return m_keys ? m_keys->sql() : QString(); }
    QString pageKeyField() const { return m_pageKeyField; }
    int pageSize() const { return m_pageSize; }
    int firstPageSize() const { return m_firstPageSize; }
    QString firstKeysSql() const { return m_firstKeys ? m_firstKeys->sql() : QString(); }
    // Rows not read yet.
    bool hasMoreRows() const { return m_open && (!m_pendingKeys.isEmpty() || !m_keysComplete); }
    void fetchMoreRows();
    void fetchAllRows();

    // Result columns; repeated names are numbered name, name_1, name_2 ... in select order.
    QStringList fieldNames() const { return m_fieldNames; }
    // The table (or alias) a result column comes from, "" for a computed one, and the
    // column's own name there (without the _1 suffix).
    QString fieldTable(const QString& name) const;
    QString fieldBaseName(const QString& name) const;
    int fieldIndex(const QString& name) const;
    bool hasField(const QString& name) const { return fieldIndex(name) >= 0; }

    // -1 when there is no row.
    int currentRow() const { return m_current; }
    // Moving off a row that is being edited posts it first.
    void setCurrentRow(int row);

    // The current row's value; throws DbError ("Field 'x' not found") for a closed query, a row-
    // less result or an unknown name.
    QVariant field(const QString& name) const;
    QString asText(const QString& name) const;
    int asInt(const QString& name) const;
    bool asBool(const QString& name) const;
    QVariant value(int row, const QString& name) const;

    // Editing the current row and writing it back to its table by key. Only columns of the
    // update table can be set; post() writes the changed ones under their own names, and only
    // while each of them still holds the value the edit started from: a row changed meanwhile
    // by someone else throws PostConflict (after postConflict()), a key that matches no row
    // throws DbError. Either way nothing is written and the row stays in editing.
    void setUpdateTable(const QString& table, const QString& keyField);
    void setField(const QString& name, const QVariant& value);
    bool isEditing() const { return m_editing; }
    // Run by post() before anything is sent, however the post comes (a save button, or moving
    // off the edited row): a text it returns refuses the post with that text (DbError).
    void setPostCheck(std::function<QString()> check) { m_postCheck = std::move(check); }
    void post();
    void cancelEdit();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Called around every statement that may take a moment (the program shows the busy cursor);
    // the data layer itself knows nothing of cursors.
    static void setBusyHooks(void (*begin)(), void (*end)());

signals:
    void currentRowChanged(int row);
    // After execute() or close(): the rows may all be different.
    void reset();
    // A field of the current row changed through setField().
    void fieldChanged(const QString& name);
    // post() found the row changed by someone else; PostConflict follows.
    void postConflict();

private:
    // sent: set once the statement itself has gone to the server (after its preparation).
    std::unique_ptr<ResultSet> run(bool& sent);
    std::unique_ptr<ResultSet> runWithRecovery(bool isRead);
    void adopt(std::unique_ptr<ResultSet> result);
    // Paged: the next page's keys bound, its rows read and put in the keys' order.
    std::unique_ptr<ResultSet> readPage(int size, std::vector<int>& order);
    QVariantList readKeys(Query* keys);
    void clearResult();
    int keyColumn() const;
    int requireField(const QString& name) const;
    // A stored value, or what post() wrote over it.
    QVariant cell(int row, int column) const;
    QString boundSql() const;
    void setCurrentInternal(int row);

    QPointer<Connection> m_connection;
    QString m_sql;
    QStringList m_segments; // the text around the placeholders: one more than m_bindOrder
    QStringList m_bindOrder; // a name per placeholder, repeats included
    QStringList m_paramNames;
    QHash<QString, QVariant> m_params;
    bool m_isRead = false;

    bool m_open = false;
    QStringList m_fieldNames;
    QStringList m_fieldTables;
    QStringList m_fieldBaseNames;
    // The result; paged, one per page read, with the row order over them.
    std::vector<std::unique_ptr<ResultSet>> m_pages;
    struct RowRef {
        int page;
        int row;
    };
    std::vector<RowRef> m_rowRefs;

    // The first page's keys (the keys' statement with a LIMIT: only as many index entries as
    // the page holds), then all of them, without those already shown.
    Query* m_firstKeys = nullptr;
    Query* m_keys = nullptr;
    bool m_keysComplete = true;
    QSet<QString> m_keysShown;
    QString m_pageKeyField;
    int m_pageSize = 0;
    int m_firstPageSize = 0;
    QVariantList m_pendingKeys;
    QHash<qint64, QVariant> m_posted; // row * columns + column -> value written by post()
    int m_rowsAffected = 0;
    QVariant m_lastInsertId;
    int m_current = -1;

    QString m_updateTable;
    QString m_keyField;
    bool m_editing = false;
    QHash<int, QVariant> m_edits; // column -> new value of the current row
    std::function<QString()> m_postCheck;
};
