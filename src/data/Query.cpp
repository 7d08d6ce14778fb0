#include "Query.h"

#include "Values.h"

namespace {

bool isNameStart(QChar c) { return c.isLetter() || c == u'_'; }
bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

// Where a comment that starts at i ends (the index just after it), or -1 when none starts there.
qsizetype commentEnd(const QString& sql, qsizetype i)
{
    const QChar c = sql.at(i);
    const QChar next = i + 1 < sql.size() ? sql.at(i + 1) : QChar();
    // "--" starts a comment only when a blank or a control character follows: 5--1 is a sum.
    const bool toLineEnd = c == u'#'
        || (c == u'-' && next == u'-' && (i + 2 >= sql.size() || sql.at(i + 2).unicode() <= u' '));
    if (toLineEnd) {
        const qsizetype end = sql.indexOf(u'\n', i);
        return end < 0 ? sql.size() : end;
    }
    if (c == u'/' && next == u'*') {
        const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
        return end < 0 ? sql.size() : end + 2;
    }
    return -1;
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
        if (const qsizetype end = commentEnd(sql, i); end >= 0) {
            current += QStringView(sql).sliced(i, end - i);
            i = end - 1;
            continue;
        }
        if (c == u'\'' || c == u'"' || c == u'`') {
            quote = c;
            current += c;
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

const QString pageKeysParam = QStringLiteral("xpage_keys");

void (*busyBegin)() = nullptr;
void (*busyEnd)() = nullptr;

// The busy cursor for as long as a statement runs.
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

QString quoted(const QString& name)
{
    QString n = name;
    n.replace(u'`', QStringLiteral("``"));
    return u'`' + n + u'`';
}

} // namespace

void Query::setBusyHooks(void (*begin)(), void (*end)())
{
    busyBegin = begin;
    busyEnd = end;
}

Query::Query(Connection* connection, const QString& sql, QObject* parent)
    : QAbstractTableModel(parent)
    , m_connection(connection)
    , m_sql(sql)
{
    parsePlaceholders(m_sql, m_segments, m_bindOrder);
    for (const QString& name : std::as_const(m_bindOrder)) {
        if (!m_paramNames.contains(name))
            m_paramNames << name;
    }
    m_isRead = startsAsRead(m_sql);
}

bool Query::hasParam(const QString& name) const { return m_paramNames.contains(plainName(name)); }

void Query::setParam(const QString& name, const QVariant& value)
{
    const QString plain = plainName(name);
    if (!m_paramNames.contains(plain))
        throw DbError(QStringLiteral("Parameter '%1' not found").arg(plain));
    m_params.insert(plain, value);
}

QVariant Query::param(const QString& name) const
{
    const QString plain = plainName(name);
    if (!m_paramNames.contains(plain))
        throw DbError(QStringLiteral("Parameter '%1' not found").arg(plain));
    return m_params.value(plain);
}

void Query::setPaging(
    const QString& keysSql, const QString& keyField, int pageSize, int firstPageSize)
{
    if (!m_paramNames.contains(pageKeysParam) || pageSize < 1 || firstPageSize < 0)
        throw DbError(
            QStringLiteral("Paging needs :%1 in the statement and a page size").arg(pageKeysParam));
    auto keys = std::make_unique<Query>(m_connection, keysSql, this);
    for (const QString& name : keys->paramNames()) {
        if (!m_paramNames.contains(name) || name == pageKeysParam)
            throw DbError(
                QStringLiteral("Parameter '%1' of the keys is not the statement's own").arg(name));
    }
    delete m_keys;
    delete m_firstKeys;
    m_keys = keys.release();
    m_keys->setObjectName(objectName() + QStringLiteral("Keys"));
    m_pageKeyField = keyField;
    m_pageSize = pageSize;
    m_firstPageSize = firstPageSize > 0 ? firstPageSize : pageSize;
    m_firstKeys = new Query(
        m_connection, keysSql + QStringLiteral("\nLIMIT %1").arg(m_firstPageSize), this);
    m_firstKeys->setObjectName(objectName() + QStringLiteral("FirstKeys"));
}

QVariantList Query::readKeys(Query* keys)
{
    keys->close();
    for (const QString& name : keys->paramNames())
        keys->setParam(name, m_params.value(name));
    keys->execute();
    QVariantList values;
    values.reserve(keys->recordCount());
    for (int row = 0; row < keys->recordCount(); ++row)
        values << keys->cell(row, 0);
    keys->close();
    return values;
}

int Query::recordCount() const
{
    if (!m_open || m_pages.empty())
        return 0;
    return m_keys ? int(m_rowRefs.size()) : m_pages.front()->rowCount();
}

void Query::close()
{
    m_params.clear();
    clearResult();
}

void Query::clearResult()
{
    if (!m_open && m_pages.empty() && m_pendingKeys.isEmpty() && m_current == -1)
        return;
    beginResetModel();
    m_open = false;
    m_pages.clear();
    m_rowRefs.clear();
    m_pendingKeys.clear();
    m_keysComplete = true;
    m_keysShown.clear();
    m_posted.clear();
    m_fieldNames.clear();
    m_fieldTables.clear();
    m_fieldBaseNames.clear();
    m_editing = false;
    m_edits.clear();
    endResetModel();
    setCurrentInternal(-1);
    emit reset();
}

void Query::execute()
{
    if (!m_connection)
        throw DbError(QStringLiteral("Query has no connection"));
    for (const QString& name : std::as_const(m_paramNames)) {
        if (!m_params.contains(name) && !(m_keys && name == pageKeysParam))
            throw DbError(QStringLiteral("Parameter '%1' has no value").arg(name));
    }
    clearResult();
    const Busy busy;
    if (!m_keys) {
        adopt(runWithRecovery(m_isRead));
        return;
    }
    const QVariantList keys = readKeys(m_firstKeys);
    m_pendingKeys = keys;
    std::vector<int> order;
    std::unique_ptr<ResultSet> page;
    try {
        page = readPage(m_firstPageSize, order);
    } catch (...) {
        m_pendingKeys.clear();
        throw;
    }
    // Fewer keys than the page holds: that was all of them.
    m_keysComplete = keys.size() < m_firstPageSize;
    if (!m_keysComplete) {
        for (const QVariant& key : keys)
            m_keysShown.insert(Values::text(key));
    }
    // The rows in the keys' order.
    for (int row : order)
        m_rowRefs.push_back({ 0, row });
    adopt(std::move(page));
}

std::unique_ptr<ResultSet> Query::readPage(int size, std::vector<int>& order)
{
    const qsizetype n = std::min<qsizetype>(size, m_pendingKeys.size());
    const QVariantList keys = m_pendingKeys.mid(0, n);
    m_params.insert(pageKeysParam, QVariant(keys));
    std::unique_ptr<ResultSet> page = runWithRecovery(true);
    if (!page)
        throw DbError(QStringLiteral("The statement of %1 returned no rows").arg(objectName()));
    int keyColumn = -1;
    for (int c = 0; c < page->columnCount() && keyColumn < 0; ++c) {
        if (page->column(c).name.compare(m_pageKeyField, Qt::CaseInsensitive) == 0)
            keyColumn = c;
    }
    if (keyColumn < 0)
        throw DbError(QStringLiteral("Field '%1' not found").arg(m_pageKeyField));
    m_pendingKeys.remove(0, n);

    QHash<QString, int> position;
    for (qsizetype i = keys.size() - 1; i >= 0; --i)
        position.insert(Values::text(keys.at(i)), int(i));
    std::vector<std::vector<int>> byKey(size_t(keys.size()) + 1); // the last: a key not asked for
    for (int row = 0; row < page->rowCount(); ++row) {
        const auto it = position.constFind(Values::text(page->value(row, keyColumn)));
        byKey[it == position.constEnd() ? byKey.size() - 1 : size_t(*it)].push_back(row);
    }
    order.clear();
    order.reserve(size_t(page->rowCount()));
    for (const std::vector<int>& rows : byKey)
        order.insert(order.end(), rows.begin(), rows.end());
    return page;
}

void Query::fetchMoreRows()
{
    if (!m_keys || !hasMoreRows())
        return;
    const Busy busy;
    if (!m_keysComplete) {
        // Every key now, in order, without the first page's: a report written meanwhile that
        // sorts among them comes next, one deleted is not there.
        const QVariantList keys = readKeys(m_keys);
        for (const QVariant& key : keys) {
            if (!m_keysShown.contains(Values::text(key)))
                m_pendingKeys << key;
        }
        m_keysComplete = true;
        m_keysShown.clear();
        if (m_pendingKeys.isEmpty())
            return;
    }
    std::vector<int> order;
    std::unique_ptr<ResultSet> page = readPage(m_pageSize, order);
    if (page->columnCount() != m_pages.front()->columnCount())
        throw DbError(
            QStringLiteral("The columns of %1 changed while it was read").arg(objectName()));
    if (order.empty())
        return;
    const int first = recordCount();
    beginInsertRows({}, first, first + int(order.size()) - 1);
    const int index = int(m_pages.size());
    m_pages.push_back(std::move(page));
    for (int row : order)
        m_rowRefs.push_back({ index, row });
    endInsertRows();
}

void Query::fetchAllRows()
{
    while (hasMoreRows())
        fetchMoreRows();
}

std::unique_ptr<ResultSet> Query::runWithRecovery(bool isRead)
{
    // A write is never repeated once it may have reached the server: its error (a lost reply
    // included) goes to the caller, which knows how to find out what happened. A connection
    // found lost before the statement was sent (during its preparation) is opened again and the
    // statement sent once more, for reads and writes alike; a read is also repeated when the
    // loss came later.
    if (!isRead)
        m_connection->ensureAlive();
    if (!m_connection->isConnected())
        m_connection->open();
    bool sent = false;
    std::unique_ptr<ResultSet> result;
    try {
        result = run(sent);
    } catch (const DbError& e) {
        m_connection->noteError(e);
        if (!e.isConnectionLost() || (sent && !isRead))
            throw;
        m_connection->open();
        sent = false;
        result = run(sent);
    }
    m_connection->noteUse();
    return result;
}

QString Query::boundSql() const
{
    QString sql = m_segments.at(0);
    for (int i = 0; i < m_bindOrder.size(); ++i)
        sql += m_connection->literal(m_params.value(m_bindOrder.at(i))) + m_segments.at(i + 1);
    return sql;
}

std::unique_ptr<ResultSet> Query::run(bool& sent)
{
    // Values go in as literals escaped by the client library: one round trip per statement.
    const QString sql = boundSql();
    sent = true;
    Connection::Outcome outcome = m_connection->run(sql);
    m_rowsAffected = int(outcome.rowsAffected);
    m_lastInsertId = outcome.insertId;
    return std::move(outcome.result);
}

void Query::adopt(std::unique_ptr<ResultSet> adopted)
{
    if (!adopted)
        return;
    const ResultSet& result = *adopted;
    const int columns = result.columnCount();
    QStringList names;
    QStringList tables;
    QStringList baseNames;
    names.reserve(columns);
    QHash<QString, int> seen;
    for (int i = 0; i < columns; ++i) {
        const ResultSet::Column& c = result.column(i);
        baseNames << (c.orgName.isEmpty() ? c.name : c.orgName);
        tables << (c.orgTable.isEmpty() ? c.table : c.orgTable);
        const QString key = c.name.toLower();
        const int n = seen.value(key, 0);
        seen.insert(key, n + 1);
        names << (n == 0 ? c.name : QStringLiteral("%1_%2").arg(c.name).arg(n));
    }

    beginResetModel();
    m_fieldNames = names;
    m_fieldTables = tables;
    m_fieldBaseNames = baseNames;
    m_pages.clear();
    m_pages.push_back(std::move(adopted));
    m_open = true;
    endResetModel();
    setCurrentInternal(recordCount() == 0 ? -1 : 0);
    emit reset();
}

QVariant Query::cell(int row, int column) const
{
    if (!m_posted.isEmpty()) {
        const auto it = m_posted.constFind(qint64(row) * m_fieldNames.size() + column);
        if (it != m_posted.constEnd())
            return *it;
    }
    if (m_keys) {
        const RowRef ref = m_rowRefs[size_t(row)];
        return m_pages[size_t(ref.page)]->value(ref.row, column);
    }
    return m_pages.front()->value(row, column);
}

int Query::fieldIndex(const QString& name) const
{
    for (int i = 0; i < m_fieldNames.size(); ++i) {
        if (m_fieldNames.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int Query::requireField(const QString& name) const
{
    const int i = m_open ? fieldIndex(name) : -1;
    if (i < 0)
        throw DbError(QStringLiteral("Field '%1' not found").arg(name));
    return i;
}

void Query::setCurrentInternal(int row)
{
    if (row == m_current)
        return;
    m_current = row;
    emit currentRowChanged(row);
}

void Query::setCurrentRow(int row)
{
    if (row < -1 || row >= recordCount())
        row = -1;
    if (row == m_current)
        return;
    if (m_editing)
        post();
    setCurrentInternal(row);
}

QVariant Query::field(const QString& name) const
{
    const int column = requireField(name);
    if (m_current < 0)
        throw DbError(QStringLiteral("Field '%1' not found").arg(name));
    if (m_editing && m_edits.contains(column))
        return m_edits.value(column);
    return cell(m_current, column);
}

QString Query::asText(const QString& name) const { return Values::text(field(name)); }

int Query::asInt(const QString& name) const { return Values::toInt(field(name)); }

bool Query::asBool(const QString& name) const { return Values::toBool(field(name)); }

QString Query::fieldTable(const QString& name) const
{
    return m_fieldTables.value(requireField(name));
}

QString Query::fieldBaseName(const QString& name) const
{
    return m_fieldBaseNames.value(requireField(name));
}

QVariant Query::value(int row, const QString& name) const
{
    const int column = requireField(name);
    if (row < 0 || row >= recordCount())
        throw DbError(QStringLiteral("Row %1 out of range").arg(row));
    if (m_editing && row == m_current && m_edits.contains(column))
        return m_edits.value(column);
    return cell(row, column);
}

void Query::setUpdateTable(const QString& table, const QString& keyField)
{
    m_updateTable = table;
    m_keyField = keyField;
}

int Query::keyColumn() const
{
    // The key of the update table itself, even when a joined table has a column of that name.
    for (int i = 0; i < m_fieldNames.size(); ++i) {
        if (m_fieldTables.at(i).compare(m_updateTable, Qt::CaseInsensitive) == 0
            && m_fieldBaseNames.at(i).compare(m_keyField, Qt::CaseInsensitive) == 0)
            return i;
    }
    return requireField(m_keyField);
}

void Query::setField(const QString& name, const QVariant& value)
{
    const int column = requireField(name);
    if (m_current < 0)
        throw DbError(QStringLiteral("No current row to edit"));
    // A computed column or one of a joined table cannot be written back to the update table.
    if (!m_updateTable.isEmpty()
        && m_fieldTables.at(column).compare(m_updateTable, Qt::CaseInsensitive) != 0)
        throw DbError(QStringLiteral("Field '%1' is not a column of %2").arg(name, m_updateTable));
    const QVariant old
        = m_editing && m_edits.contains(column) ? m_edits.value(column) : cell(m_current, column);
    if (old == value && old.isNull() == value.isNull())
        return;
    m_editing = true;
    m_edits.insert(column, value);
    emit dataChanged(index(m_current, column), index(m_current, column));
    emit fieldChanged(m_fieldNames.at(column));
}

void Query::cancelEdit()
{
    if (!m_editing)
        return;
    m_editing = false;
    m_edits.clear();
    if (m_current >= 0)
        emit dataChanged(index(m_current, 0), index(m_current, columnCount() - 1));
}

void Query::post()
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
    const QVariant keyValue = cell(m_current, key);
    const Busy busy;
    m_connection->ensureAlive();
    // Texts compare byte for byte: the site's collation takes "abc" for "ABC " and would let a
    // change made meanwhile pass for the value the edit started from. NULL-safe throughout.
    auto same = [this](int column, const QVariant& value) {
        const QString name = quoted(m_fieldBaseNames.at(column));
        const QString literal = m_connection->literal(value);
        if (value.typeId() == QMetaType::QString)
            return QStringLiteral("binary %1 <=> binary %2").arg(name, literal);
        return QStringLiteral("%1 <=> %2").arg(name, literal);
    };
    QStringList sets;
    QStringList started; // each changed column still holds what the edit started from
    QStringList wanted; // each changed column holds what the edit writes
    for (auto it = m_edits.cbegin(); it != m_edits.cend(); ++it) {
        sets << quoted(m_fieldBaseNames.at(it.key())) + QStringLiteral(" = ")
                + m_connection->literal(it.value());
        started << same(it.key(), cell(m_current, it.key()));
        wanted << same(it.key(), it.value());
    }
    const QString table = quoted(m_updateTable);
    const QString where
        = QStringLiteral(" where %1 = %2").arg(quoted(m_keyField), m_connection->literal(keyValue));
    auto exec = [this](const QString& sql) {
        try {
            return m_connection->run(sql);
        } catch (const DbError& e) {
            m_connection->noteError(e);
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
            m_connection->noteUse();
            emit postConflict();
            throw PostConflict(QStringLiteral("ข้อมูลนี้ถูกผู้อื่นแก้ไขไปก่อนแล้ว การแก้ไขของท่านจึงยังไม่ถูกบันทึก"));
        }
    }
    m_connection->noteUse();
    for (auto it = m_edits.cbegin(); it != m_edits.cend(); ++it)
        m_posted.insert(qint64(m_current) * m_fieldNames.size() + it.key(), it.value());
    m_edits.clear();
    m_editing = false;
}

int Query::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : recordCount();
}

int Query::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_fieldNames.size());
}

QVariant Query::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= recordCount() || index.column() >= columnCount())
        return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    if (m_editing && index.row() == m_current && m_edits.contains(index.column()))
        return m_edits.value(index.column());
    return cell(index.row(), index.column());
}

QVariant Query::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::DisplayRole && orientation == Qt::Horizontal && section >= 0
        && section < m_fieldNames.size())
        return m_fieldNames.at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}
