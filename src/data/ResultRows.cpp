#include "ResultRows.h"

#include <QHash>

void ResultRows::clear()
{
    m_pages.clear();
    m_refs.clear();
    m_paged = false;
    m_names.clear();
    m_tables.clear();
    m_baseNames.clear();
}

void ResultRows::set(std::unique_ptr<ResultSet> result)
{
    clear();
    nameColumns(*result);
    m_pages.push_back(std::move(result));
}

void ResultRows::setFirstPage(std::unique_ptr<ResultSet> page, const std::vector<int>& order)
{
    clear();
    nameColumns(*page);
    m_paged = true;
    appendPage(std::move(page), order);
}

void ResultRows::appendPage(std::unique_ptr<ResultSet> page, const std::vector<int>& order)
{
    const int index = int(m_pages.size());
    m_pages.push_back(std::move(page));
    m_refs.reserve(m_refs.size() + order.size());
    for (int row : order)
        m_refs.push_back({ index, row });
}

void ResultRows::nameColumns(const ResultSet& result)
{
    const int columns = result.columnCount();
    m_names.reserve(columns);
    QHash<QString, int> seen;
    for (int i = 0; i < columns; ++i) {
        const ResultSet::Column& c = result.column(i);
        m_baseNames << (c.orgName.isEmpty() ? c.name : c.orgName);
        m_tables << (c.orgTable.isEmpty() ? c.table : c.orgTable);
        const QString key = c.name.toLower();
        const int n = seen.value(key, 0);
        seen.insert(key, n + 1);
        m_names << (n == 0 ? c.name : QStringLiteral("%1_%2").arg(c.name).arg(n));
    }
}

int ResultRows::indexOf(const QString& name) const
{
    for (int i = 0; i < m_names.size(); ++i) {
        if (m_names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}
