#pragma once

#include "Connection.h"
#include "PagedReader.h"
#include "ResultRows.h"
#include "RowEditor.h"
#include "SqlStatement.h"

#include <QAbstractTableModel>
#include <QDate>
#include <QStringList>
#include <QTime>
#include <QVariant>

#include <functional>
#include <memory>

// A named statement of a window (or of the shared data module) and the table model its grids
// and lookup boxes show. It puts three parts together: the statement and its result
// (SqlStatement, ResultRows), reading a long result a page at a time (PagedReader, through Qt's
// canFetchMore()/fetchMore()), and the current row with its edits (RowEditor).
class Query : public QAbstractTableModel {
    Q_OBJECT
public:
    Query(Connection* connection, const QString& sql, QObject* parent = nullptr);
    ~Query() override;

    QString sql() const { return m_statement.sql(); }
    // Another text for the statement (a list whose conditions follow the user's choices; their
    // values still go in as parameters), and for a paged one the keys' statement that goes with
    // it, read with the same key and page sizes. Drops the result and every parameter value, as
    // close() does; throws DbError as setPaging() does, and then nothing is changed.
    void setSql(const QString& sql, const QString& keysSql = {});
    Connection* connection() const { return m_statement.connection(); }

    // Distinct parameter names without the colon, in order of first use.
    QStringList paramNames() const { return m_statement.paramNames(); }
    bool hasParam(const QString& name) const { return m_statement.hasParam(name); }
    // Typed value: QString (a null QString or an invalid QVariant is NULL), int, bool, QDate,
    // QTime. An unknown name throws DbError: it is a programming error, never silently NULL.
    void setParam(const QString& name, const QVariant& value) { m_statement.setParam(name, value); }
    QVariant param(const QString& name) const { return m_statement.param(name); }

    // Runs the statement with the parameters set and reads its rows (a paged one: its first
    // page). A statement that returns no result set leaves the query closed and sets
    // rowsAffected(). Every parameter must have been set since the last close(): a shared
    // statement never sends another caller's value. The user waits for it: the busy cursor.
    void execute();
    // Reads a window is about to run, sent to the server at once, one after another on the
    // connection's own thread, while the window is still being built: execute() with the same
    // text and values then takes what came back (see Connection::readAhead). Reads only, not
    // paged, with every value set; any other is left to execute(). Nothing is sent on a closed
    // connection: opening one, with its errors, is execute()'s.
    static void readAhead(const QList<Query*>& queries);
    // The same parameters again.
    void refresh() { execute(); }
    // Drops the result and forgets every parameter value.
    void close();
    bool isOpen() const { return m_rows.isOpen(); }
    int recordCount() const { return m_rows.rowCount(); }
    bool isEmpty() const { return recordCount() == 0; }
    int rowsAffected() const { return int(m_statement.rowsAffected()); }
    QVariant lastInsertId() const { return m_statement.lastInsertId(); }

    // Reading a long result a page at a time (see PagedReader): this statement restricts its key
    // column with ":xpage_keys" and returns the key as keyField; keysSql lists the keys in the
    // order shown. execute() reads the first page (firstPageSize rows, or pageSize), and the
    // rest follows a page at a time: through canFetchMore()/fetchMore() as views and the grid
    // read on, or fetchMoreRows()/fetchAllRows() where a window needs the rows now. A read that
    // fails empties the list: a list that stopped short never passes for the whole one. With
    // maxPageSize above pageSize, each page is four times the one before, up to maxPageSize.
    void setPaging(const QString& keysSql, const QString& keyField, int pageSize,
        int firstPageSize = 0, int maxPageSize = 0);
    bool isPaged() const { return m_reader != nullptr; }
    QString keysSql() const { return m_reader ? m_reader->keysSql() : QString(); }
    QString firstKeysSql() const { return m_reader ? m_reader->firstKeysSql() : QString(); }
    QString pageKeyField() const { return m_reader ? m_reader->keyField() : QString(); }
    int pageSize() const { return m_reader ? m_reader->pageSize() : 0; }
    int firstPageSize() const { return m_reader ? m_reader->firstPageSize() : 0; }
    int maxPageSize() const { return m_reader ? m_reader->maxPageSize() : 0; }
    // Rows not read yet.
    bool hasMoreRows() const { return m_reader && m_rows.isOpen() && m_reader->hasMore(); }
    // The next page now, for a window that waits for it (the busy cursor); throws DbError.
    void fetchMoreRows();
    void fetchAllRows();

    // Result columns; repeated names are numbered name, name_1, name_2 ... in select order.
    QStringList fieldNames() const { return m_rows.names(); }
    // The table (or alias) a result column comes from, "" for a computed one, and the
    // column's own name there (without the _1 suffix).
    QString fieldTable(const QString& name) const { return m_rows.table(requireField(name)); }
    QString fieldBaseName(const QString& name) const { return m_rows.baseName(requireField(name)); }
    int fieldIndex(const QString& name) const { return m_rows.indexOf(name); }
    bool hasField(const QString& name) const { return fieldIndex(name) >= 0; }

    // -1 when there is no row.
    int currentRow() const { return m_editor.currentRow(); }
    // Moving off a row that is being edited posts it first.
    void setCurrentRow(int row);

    // The current row's value; throws DbError ("Field 'x' not found") for a closed query, a row-
    // less result or an unknown name.
    QVariant field(const QString& name) const;
    QString asText(const QString& name) const;
    int asInt(const QString& name) const;
    bool asBool(const QString& name) const;
    QVariant value(int row, const QString& name) const;

    // Editing the current row and writing it back to its table by key (see RowEditor). A post
    // refused because the row changed meanwhile emits postConflict() and throws PostConflict; a
    // key that matches no row throws DbError. Either way nothing is written and the row stays in
    // editing.
    void setUpdateTable(const QString& table, const QString& keyField)
    {
        m_editor.setUpdateTable(table, keyField);
    }
    void setField(const QString& name, const QVariant& value);
    bool isEditing() const { return m_editor.isEditing(); }
    // Run by post() before anything is sent, however the post comes (a save button, or moving
    // off the edited row): a text it returns refuses the post with that text (DbError).
    void setPostCheck(std::function<QString()> check) { m_editor.setPostCheck(std::move(check)); }
    void post();
    void cancelEdit();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // The next page of a paged query as views read on (no busy cursor: nobody waits for rows
    // below the screen). A failure cannot be thrown through the view: it empties the list and
    // emits readFailed().
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    // Called around every statement the user waits for (the program shows the busy cursor);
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
    // Reading on through fetchMore() failed; the list is empty now.
    void readFailed(const QString& message);

private:
    // Reads the next page and appends its rows; empties the list and throws when that fails.
    void readOn();
    void clearResult();
    int requireField(const QString& name) const;
    void setCurrentInternal(int row);

    SqlStatement m_statement;
    ResultRows m_rows;
    std::unique_ptr<PagedReader> m_reader;
    RowEditor m_editor;
};
