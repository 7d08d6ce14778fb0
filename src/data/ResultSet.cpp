#include "ResultSet.h"

#include "Values.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <algorithm>

#include <mysql.h>

namespace {

constexpr unsigned binaryCharset = 63;

// Rows measured together (see ResultSet::measureBlock).
constexpr size_t lengthBlock = 256;

QMetaType metaTypeOf(const MYSQL_FIELD& f)
{
    switch (f.type) {
    case MYSQL_TYPE_TINY:
    case MYSQL_TYPE_SHORT:
    case MYSQL_TYPE_INT24:
    case MYSQL_TYPE_YEAR:
        return QMetaType::fromType<int>();
    case MYSQL_TYPE_LONG:
        return (f.flags & UNSIGNED_FLAG) ? QMetaType::fromType<qlonglong>()
                                         : QMetaType::fromType<int>();
    case MYSQL_TYPE_LONGLONG:
        return QMetaType::fromType<qlonglong>();
    case MYSQL_TYPE_FLOAT:
    case MYSQL_TYPE_DOUBLE:
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL:
        return QMetaType::fromType<double>();
    case MYSQL_TYPE_DATE:
    case MYSQL_TYPE_NEWDATE:
        return QMetaType::fromType<QDate>();
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_TIMESTAMP:
        return QMetaType::fromType<QDateTime>();
    case MYSQL_TYPE_BIT:
        return QMetaType::fromType<QByteArray>();
    case MYSQL_TYPE_TINY_BLOB:
    case MYSQL_TYPE_MEDIUM_BLOB:
    case MYSQL_TYPE_LONG_BLOB:
    case MYSQL_TYPE_BLOB:
    case MYSQL_TYPE_VAR_STRING:
    case MYSQL_TYPE_STRING:
    case MYSQL_TYPE_VARCHAR:
        return f.charsetnr == binaryCharset && (f.flags & BINARY_FLAG)
            ? QMetaType::fromType<QByteArray>()
            : QMetaType::fromType<QString>();
    default:
        return QMetaType::fromType<QString>();
    }
}

QDate dateOf(const char* s, qsizetype n)
{
    if (n < 10)
        return {};
    return QDate::fromString(QString::fromLatin1(s, 10), QStringLiteral("yyyy-MM-dd"));
}

} // namespace

ResultSet::ResultSet(st_mysql_res* result)
    : m_result(result)
{
    MYSQL_RES* res = m_result;
    const unsigned count = mysql_num_fields(res);
    const MYSQL_FIELD* fields = mysql_fetch_fields(res);
    m_columns.reserve(count);
    m_types.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        const MYSQL_FIELD& f = fields[i];
        Column c;
        c.name = Values::fromUtf8(f.name, f.name_length);
        c.table = Values::fromUtf8(f.table, f.table_length);
        c.orgName = Values::fromUtf8(f.org_name, f.org_name_length);
        c.orgTable = Values::fromUtf8(f.org_table, f.org_table_length);
        c.type = int(f.type);
        c.flags = f.flags;
        c.charset = f.charsetnr;
        m_columns.push_back(std::move(c));
        m_types.push_back(metaTypeOf(f));
    }
    // Only the row pointers and the lengths are kept; the values stay in the library's buffers.
    const size_t rows = size_t(mysql_num_rows(res));
    m_rows.reserve(rows);
    m_blockStarts.reserve(rows / lengthBlock + 1);
    for (;;) {
        if (m_rows.size() % lengthBlock == 0)
            m_blockStarts.push_back(mysql_row_tell(res));
        MYSQL_ROW row = mysql_fetch_row(res);
        if (!row)
            break;
        m_rows.push_back(row);
    }
    m_measured.assign(m_blockStarts.size(), false);
    // Uninitialised on purpose: pages are only touched as blocks are measured.
    m_lengths.reset(new quint32[std::max<size_t>(m_rows.size() * count, 1)]);
}

void ResultSet::measureBlock(size_t block) const
{
    MYSQL_RES* res = m_result;
    const size_t count = m_columns.size();
    const size_t first = block * lengthBlock;
    const size_t end = std::min(first + lengthBlock, m_rows.size());
    mysql_row_seek(res, m_blockStarts[block]);
    for (size_t row = first; row < end; ++row) {
        mysql_fetch_row(res);
        const unsigned long* lengths = mysql_fetch_lengths(res);
        std::copy(lengths, lengths + count, m_lengths.get() + row * count);
    }
    m_measured[block] = true;
}

ResultSet::~ResultSet() { mysql_free_result(m_result); }

QVariant ResultSet::value(int row, int column) const
{
    const char* s = m_rows[size_t(row)][column];
    const QMetaType type = m_types[size_t(column)];
    if (!s)
        return QVariant(type);
    const size_t block = size_t(row) / lengthBlock;
    if (!m_measured[block])
        measureBlock(block);
    const qsizetype n = qsizetype(m_lengths[size_t(row) * m_columns.size() + size_t(column)]);

    switch (type.id()) {
    case QMetaType::Int:
        return QByteArray::fromRawData(s, n).toInt();
    case QMetaType::LongLong:
        return QByteArray::fromRawData(s, n).toLongLong();
    case QMetaType::Double:
        return QByteArray::fromRawData(s, n).toDouble();
    case QMetaType::QDate:
        return dateOf(s, n);
    case QMetaType::QDateTime: {
        const QDate d = dateOf(s, n);
        const QTime t = n >= 19
            ? QTime::fromString(QString::fromLatin1(s + 11, 8), QStringLiteral("HH:mm:ss"))
            : QTime(0, 0);
        return QDateTime(d, t);
    }
    case QMetaType::QByteArray:
        return QByteArray(s, n);
    default:
        return Values::fromUtf8(s, n);
    }
}
