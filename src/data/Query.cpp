#include "Query.h"

#include "Values.h"

namespace {

void (*busyBegin)() = nullptr;
void (*busyEnd)() = nullptr;

// The busy cursor for as long as a statement the user waits for runs.
struct Busy {
    Busy()
    {
        if (busyBegin)
            busyBegin();
    }
    ~Busy()
    {
        if (busyEnd)
            busyEnd();
    }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;
};

} // namespace

void Query::setBusyHooks(void (*begin)(), void (*end)())
{
    busyBegin = begin;
    busyEnd = end;
}

Query::Query(Connection* connection, const QString& sql, QObject* parent)
    : QAbstractTableModel(parent)
    , m_statement(connection, sql)
    , m_editor(m_rows)
{
}

Query::~Query() = default;

void Query::setPaging(const QString& keysSql, const QString& keyField, int pageSize,
    int firstPageSize, int maxPageSize)
{
    m_reader = std::make_unique<PagedReader>(
        m_statement, keysSql, keyField, pageSize, firstPageSize, maxPageSize);
}

void Query::setSql(const QString& sql, const QString& keysSql)
{
    SqlStatement statement(connection(), sql);
    std::unique_ptr<PagedReader> reader;
    if (m_reader) {
        // Checked against the new text before anything changes.
        reader = std::make_unique<PagedReader>(statement, keysSql, m_reader->keyField(),
            m_reader->pageSize(), m_reader->firstPageSize(), m_reader->maxPageSize());
    }
    close();
    m_statement = std::move(statement);
    if (reader) {
        // The reader reads through the query's own statement.
        m_reader = std::make_unique<PagedReader>(m_statement, keysSql, reader->keyField(),
            reader->pageSize(), reader->firstPageSize(), reader->maxPageSize());
    }
}

void Query::close()
{
    m_statement.clearParams();
    clearResult();
}

void Query::clearResult()
{
    if (m_reader)
        m_reader->clear();
    if (!m_rows.isOpen() && currentRow() == -1)
        return;
    beginResetModel();
    m_rows.clear();
    m_editor.forgetEdits();
    endResetModel();
    setCurrentInternal(-1);
    emit reset();
}

void Query::execute()
{
    m_statement.requireValues(m_reader ? PagedReader::keysParam : QString());
    clearResult();
    const Busy busy;
    if (m_reader) {
        PagedReader::Page page = m_reader->readFirst();
        beginResetModel();
        m_rows.setFirstPage(std::move(page.rows), page.order);
        endResetModel();
    } else {
        std::unique_ptr<ResultSet> result = m_statement.run();
        if (!result)
            return;
        beginResetModel();
        m_rows.set(std::move(result));
        endResetModel();
    }
    setCurrentInternal(recordCount() == 0 ? -1 : 0);
    emit reset();
}

void Query::readAhead(const QList<Query*>& queries)
{
    Connection* connection = nullptr;
    QStringList texts;
    QList<SqlStatement*> sent;
    for (Query* query : queries) {
        SqlStatement& statement = query->m_statement;
        Connection* own = statement.connection();
        if (query->m_reader || !statement.isRead() || !statement.hasAllValues() || !own
            || (connection && own != connection))
            continue;
        if (!own->isConnected() || own->isBusy())
            return;
        connection = own;
        texts << statement.boundSql();
        sent << &statement;
    }
    if (!connection)
        return;
    connection->readAhead(texts);
    for (qsizetype i = 0; i < sent.size(); ++i)
        sent[i]->noteSentAhead(texts[i]);
}

void Query::readOn()
{
    try {
        PagedReader::Page page = m_reader->readNext();
        if (!page.rows)
            return;
        if (page.rows->columnCount() != m_rows.columnCount())
            throw DbError(
                QStringLiteral("The columns of %1 changed while it was read").arg(objectName()));
        if (page.order.empty())
            return;
        const int first = recordCount();
        beginInsertRows({}, first, first + int(page.order.size()) - 1);
        m_rows.appendPage(std::move(page.rows), page.order);
        endInsertRows();
    } catch (...) {
        clearResult();
        throw;
    }
}

void Query::fetchMoreRows()
{
    if (!hasMoreRows())
        return;
    const Busy busy;
    readOn();
}

void Query::fetchAllRows()
{
    if (!hasMoreRows())
        return;
    const Busy busy;
    while (hasMoreRows())
        readOn();
}

bool Query::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && hasMoreRows();
}

void Query::fetchMore(const QModelIndex& parent)
{
    if (parent.isValid() || !hasMoreRows())
        return;
    // A view may ask while another statement is under way (its progress box up): the rows come
    // with a later ask, never as a failure that would empty the list.
    if (Connection::isWaiting())
        return;
    try {
        readOn();
    } catch (const DbError& e) {
        emit readFailed(e.message());
    } catch (const std::exception& e) {
        emit readFailed(QString::fromUtf8(e.what()));
    }
}

int Query::requireField(const QString& name) const
{
    const int i = m_rows.isOpen() ? m_rows.indexOf(name) : -1;
    if (i < 0)
        throw DbError(QStringLiteral("Field '%1' not found").arg(name));
    return i;
}

void Query::setCurrentInternal(int row)
{
    if (row == currentRow())
        return;
    m_editor.setCurrentRow(row);
    emit currentRowChanged(row);
}

void Query::setCurrentRow(int row)
{
    if (row < -1 || row >= recordCount())
        row = -1;
    if (row == currentRow())
        return;
    if (isEditing())
        post();
    setCurrentInternal(row);
}

QVariant Query::field(const QString& name) const
{
    const int column = requireField(name);
    if (currentRow() < 0)
        throw DbError(QStringLiteral("Field '%1' not found").arg(name));
    return m_editor.value(currentRow(), column);
}

QString Query::asText(const QString& name) const { return Values::text(field(name)); }

int Query::asInt(const QString& name) const { return Values::toInt(field(name)); }

bool Query::asBool(const QString& name) const { return Values::toBool(field(name)); }

QVariant Query::value(int row, const QString& name) const
{
    const int column = requireField(name);
    if (row < 0 || row >= recordCount())
        throw DbError(QStringLiteral("Row %1 out of range").arg(row));
    return m_editor.value(row, column);
}

void Query::setField(const QString& name, const QVariant& value)
{
    const int column = requireField(name);
    if (!m_editor.setField(column, value))
        return;
    const QModelIndex cell = index(currentRow(), column);
    emit dataChanged(cell, cell);
    emit fieldChanged(m_rows.names().at(column));
}

void Query::cancelEdit()
{
    if (m_editor.cancel() && currentRow() >= 0)
        emit dataChanged(index(currentRow(), 0), index(currentRow(), columnCount() - 1));
}

void Query::post()
{
    if (!isEditing())
        return;
    const Busy busy;
    try {
        m_editor.post(connection());
    } catch (const PostConflict&) {
        emit postConflict();
        throw;
    }
}

int Query::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : recordCount();
}

int Query::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows.columnCount();
}

QVariant Query::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= recordCount() || index.column() >= columnCount())
        return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    return m_editor.value(index.row(), index.column());
}

QVariant Query::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::DisplayRole && orientation == Qt::Horizontal && section >= 0
        && section < m_rows.columnCount())
        return m_rows.names().at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}
