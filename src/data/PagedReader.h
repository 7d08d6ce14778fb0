#pragma once

#include "SqlStatement.h"

#include <QSet>
#include <QVariantList>

#include <memory>
#include <vector>

// Reads a long result a page at a time, so that the first rows are on screen at once however
// many follow. The keys' statement lists the keys of the rows in the order they are shown; its
// parameters are among the page statement's own, and an index alone should serve it. The page
// statement restricts its key column with ":xpage_keys" ("... AND t.id IN (:xpage_keys)"),
// bound here to one page of keys at a time, and returns the key under its field name.
//
// The first page reads just its own keys (the keys' statement with a LIMIT), then their rows.
// The next read takes every key, without those shown, so that a row written meanwhile that sorts
// among them comes next; then pages of rows follow until every key is read. Rows keep the keys'
// order; a row deleted meanwhile is simply not there. With a largest page size above the page
// size, each page after the first is four times the one before, up to that size: a long list
// takes few round trips, and no single read keeps the window waiting long.
class PagedReader {
public:
    // The parameter the page statement takes the keys in; never set by the caller.
    static const QString keysParam;

    // Throws DbError when the page statement has no ":xpage_keys", a size is wrong, or the
    // keys' statement asks for a value of its own. A largest page size of 0 keeps every page at
    // pageSize.
    PagedReader(SqlStatement& page, const QString& keysSql, const QString& keyField, int pageSize,
        int firstPageSize, int maxPageSize = 0);

    // The size of the page after one of `size` rows.
    static int grownPageSize(int size, int maxPageSize);

    QString keysSql() const { return m_keys.sql(); }
    QString firstKeysSql() const { return m_firstKeys.sql(); }
    QString keyField() const { return m_keyField; }
    int pageSize() const { return m_pageSize; }
    int firstPageSize() const { return m_firstPageSize; }
    int maxPageSize() const { return m_maxPageSize; }

    struct Page {
        std::unique_ptr<ResultSet> rows; // null when the keys left nothing to read
        std::vector<int> order; // the page's rows in the keys' order
    };
    // Starts again with the page statement's values: the first page's keys and their rows.
    Page readFirst();
    // Keys not read yet.
    bool hasMore() const { return m_nextKey < m_pendingKeys.size() || !m_keysComplete; }
    // The next page; its rows may all have been deleted meanwhile.
    Page readNext();
    // Nothing more to read.
    void clear();

private:
    // A key to find rows by: a whole number by its value (an id, the usual key), anything else
    // by its text as shown; two keys are the same exactly when their texts are.
    struct Key {
        QString text; // null for a whole number
        qint64 number = 0;
        static Key of(const QVariant& value);
        friend bool operator==(const Key& a, const Key& b)
        {
            return a.text.isNull() == b.text.isNull()
                && (a.text.isNull() ? a.number == b.number : a.text == b.text);
        }
        friend size_t qHash(const Key& key, size_t seed = 0)
        {
            return key.text.isNull() ? qHash(key.number, seed) : qHash(key.text, seed);
        }
    };

    QVariantList readKeys(SqlStatement& keys);
    Page readPage(int size);

    SqlStatement& m_page;
    SqlStatement m_firstKeys;
    SqlStatement m_keys;
    QString m_keyField;
    int m_pageSize;
    int m_firstPageSize;
    int m_maxPageSize;
    int m_nextPageSize; // of the next page after the first
    QVariantList m_pendingKeys;
    qsizetype m_nextKey = 0; // the first key of m_pendingKeys not read yet
    bool m_keysComplete = true;
    QSet<Key> m_keysShown; // the first page's, until every key is read
};
