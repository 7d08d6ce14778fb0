#pragma once

#include "ResultSet.h"

#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

// What a statement read: its columns by name and its rows, from one result set or from several
// pages read one after the other, in the order they are shown. Values stay in the results and
// are made only when asked for.
class ResultRows {
public:
    // No result: no columns, no rows.
    void clear();
    bool isOpen() const { return !m_pages.empty(); }

    // One statement's result, its rows in their own order.
    void set(std::unique_ptr<ResultSet> result);
    // The first of several pages: its columns name the rows; its rows in `order` (row numbers
    // of the page).
    void setFirstPage(std::unique_ptr<ResultSet> page, const std::vector<int>& order);
    // Another page with the same columns; its rows in `order` after those there.
    void appendPage(std::unique_ptr<ResultSet> page, const std::vector<int>& order);

    int rowCount() const
    {
        if (m_pages.empty())
            return 0;
        return m_paged ? int(m_refs.size()) : m_pages.front()->rowCount();
    }
    int columnCount() const { return int(m_names.size()); }
    QVariant value(int row, int column) const
    {
        if (!m_paged)
            return m_pages.front()->value(row, column);
        const RowRef ref = m_refs[size_t(row)];
        return m_pages[size_t(ref.page)]->value(ref.row, column);
    }

    // Repeated names are numbered name, name_1, name_2 ... in select order.
    const QStringList& names() const { return m_names; }
    // -1 for an unknown name; names ignore case.
    int indexOf(const QString& name) const;
    // The table (or alias) a column comes from, "" for a computed one, and the column's own
    // name there (without the _1 suffix).
    QString table(int column) const { return m_tables.value(column); }
    QString baseName(int column) const { return m_baseNames.value(column); }

private:
    void nameColumns(const ResultSet& result);

    std::vector<std::unique_ptr<ResultSet>> m_pages;
    bool m_paged = false;
    struct RowRef {
        int page;
        int row;
    };
    std::vector<RowRef> m_refs; // paged only: the rows in the order shown
    QStringList m_names;
    QStringList m_tables;
    QStringList m_baseNames;
};
