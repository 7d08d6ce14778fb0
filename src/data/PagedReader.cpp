#include "PagedReader.h"

#include "Values.h"

#include <QHash>

const QString PagedReader::keysParam = QStringLiteral("xpage_keys");

namespace {

QString limited(const QString& keysSql, int rows)
{
    return keysSql + QStringLiteral("\nLIMIT %1").arg(rows);
}

} // namespace

PagedReader::Key PagedReader::Key::of(const QVariant& value)
{
    if (!value.isNull()) {
        switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::Long:
        case QMetaType::Short:
        case QMetaType::UShort:
            return { QString(), value.toLongLong() };
        default:
            break;
        }
    }
    QString text = Values::text(value);
    bool ok = false;
    const qint64 number = text.toLongLong(&ok);
    if (ok && QString::number(number) == text)
        return { QString(), number };
    return { std::move(text), 0 };
}

PagedReader::PagedReader(SqlStatement& page, const QString& keysSql, const QString& keyField,
    int pageSize, int firstPageSize, int maxPageSize)
    : m_page(page)
    , m_firstKeys(page.connection(), limited(keysSql, firstPageSize > 0 ? firstPageSize : pageSize))
    , m_keys(page.connection(), keysSql)
    , m_keyField(keyField)
    , m_pageSize(pageSize)
    , m_firstPageSize(firstPageSize > 0 ? firstPageSize : pageSize)
    , m_maxPageSize(maxPageSize > 0 ? maxPageSize : pageSize)
    , m_nextPageSize(pageSize)
{
    if (!page.hasParam(keysParam) || pageSize < 1 || firstPageSize < 0 || m_maxPageSize < pageSize)
        throw DbError(
            QStringLiteral("Paging needs :%1 in the statement and a page size").arg(keysParam));
    for (const QString& name : m_keys.paramNames()) {
        if (!page.hasParam(name) || name == keysParam)
            throw DbError(
                QStringLiteral("Parameter '%1' of the keys is not the statement's own").arg(name));
    }
}

int PagedReader::grownPageSize(int size, int maxPageSize)
{
    return size >= maxPageSize / 4 ? maxPageSize : size * 4;
}

void PagedReader::clear()
{
    m_nextPageSize = m_pageSize;
    m_pendingKeys.clear();
    m_nextKey = 0;
    m_keysComplete = true;
    m_keysShown.clear();
}

QVariantList PagedReader::readKeys(SqlStatement& keys)
{
    keys.clearParams();
    for (const QString& name : keys.paramNames())
        keys.setParam(name, m_page.param(name));
    const std::unique_ptr<ResultSet> result = keys.run();
    QVariantList values;
    if (!result)
        return values;
    values.reserve(result->rowCount());
    for (int row = 0; row < result->rowCount(); ++row)
        values << result->value(row, 0);
    return values;
}

PagedReader::Page PagedReader::readFirst()
{
    clear();
    const QVariantList keys = readKeys(m_firstKeys);
    m_pendingKeys = keys;
    Page page;
    try {
        page = readPage(m_firstPageSize);
    } catch (...) {
        clear();
        throw;
    }
    // Fewer keys than the page holds: that was all of them.
    m_keysComplete = keys.size() < m_firstPageSize;
    if (!m_keysComplete) {
        for (const QVariant& key : keys)
            m_keysShown.insert(Key::of(key));
    }
    return page;
}

PagedReader::Page PagedReader::readNext()
{
    if (!m_keysComplete) {
        // Every key now, in order, without the first page's: a row written meanwhile that sorts
        // among them comes next, one deleted is not there.
        const QVariantList keys = readKeys(m_keys);
        m_pendingKeys.clear();
        m_nextKey = 0;
        for (const QVariant& key : keys) {
            if (!m_keysShown.contains(Key::of(key)))
                m_pendingKeys << key;
        }
        m_keysComplete = true;
        m_keysShown.clear();
        if (m_pendingKeys.isEmpty())
            return {};
    }
    const int size = m_nextPageSize;
    Page page = readPage(size);
    m_nextPageSize = grownPageSize(size, m_maxPageSize);
    return page;
}

PagedReader::Page PagedReader::readPage(int size)
{
    const qsizetype n = std::min<qsizetype>(size, m_pendingKeys.size() - m_nextKey);
    const QVariantList keys = m_pendingKeys.mid(m_nextKey, n);
    m_page.setParam(keysParam, QVariant(keys));
    Page page;
    page.rows = m_page.run();
    if (!page.rows)
        throw DbError(QStringLiteral("The page statement returned no rows"));
    int keyColumn = -1;
    for (int c = 0; c < page.rows->columnCount() && keyColumn < 0; ++c) {
        if (page.rows->column(c).name.compare(m_keyField, Qt::CaseInsensitive) == 0)
            keyColumn = c;
    }
    if (keyColumn < 0)
        throw DbError(QStringLiteral("Field '%1' not found").arg(m_keyField));
    m_nextKey += n;

    QHash<Key, int> position;
    position.reserve(keys.size());
    for (qsizetype i = keys.size() - 1; i >= 0; --i)
        position.insert(Key::of(keys.at(i)), int(i));
    // The last: a row whose key was not asked for.
    std::vector<std::vector<int>> byKey(size_t(keys.size()) + 1);
    for (int row = 0; row < page.rows->rowCount(); ++row) {
        const auto it = position.constFind(Key::of(page.rows->value(row, keyColumn)));
        byKey[it == position.constEnd() ? byKey.size() - 1 : size_t(*it)].push_back(row);
    }
    page.order.reserve(size_t(page.rows->rowCount()));
    for (const std::vector<int>& rows : byKey)
        page.order.insert(page.order.end(), rows.begin(), rows.end());
    return page;
}
