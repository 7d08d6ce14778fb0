#pragma once

#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

struct st_mysql_res;
struct st_mysql_rows;

// A result as the server sent it, kept whole in the client library's own buffers; a value is
// made only when something asks for it. Far leaner than a QVariant per cell for large grids:
// beside the library's stored rows only a row pointer per row and a length per value are kept.
class ResultSet {
public:
    struct Column {
        QString name; // as selected (the alias)
        QString table; // the table or its alias; empty for a computed column
        QString orgName; // the column's own name in its table
        QString orgTable; // the table itself
        int type = 0; // enum_field_types
        unsigned flags = 0;
        unsigned charset = 0;
    };

    // Takes the stored result (mysql_store_result) over.
    explicit ResultSet(st_mysql_res* result);
    ~ResultSet();
    ResultSet(const ResultSet&) = delete;
    ResultSet& operator=(const ResultSet&) = delete;

    int rowCount() const { return int(m_rows.size()); }
    int columnCount() const { return int(m_columns.size()); }
    const Column& column(int c) const { return m_columns[size_t(c)]; }

    // Dates as QDate, date-times as QDateTime, times as text "HH:mm:ss", whole numbers as int
    // (qlonglong when wider), decimals as double, binary as QByteArray, text as QString; NULL as
    // a null value of the column's type.
    QVariant value(int row, int column) const;

private:
    st_mysql_res* m_result;
    std::vector<char**> m_rows;
    // Every value's length (mysql_fetch_lengths), row after row: values may hold NUL bytes.
    // 32 bits hold any value the server sends (max_allowed_packet is at most 1 GB). Measured a
    // block of rows at a time, when a value of the block is first read: a long list of which a
    // window shows a few rows is not walked twice before it is shown. The memory is taken at
    // once but only touched block by block. value() is therefore not for two threads at once.
    void measureBlock(size_t block) const;
    std::unique_ptr<quint32[]> m_lengths;
    // Where each block of rows starts (mysql_row_tell), and whether it has been measured.
    std::vector<st_mysql_rows*> m_blockStarts;
    mutable std::vector<bool> m_measured;
    std::vector<Column> m_columns;
    std::vector<QMetaType> m_types;
};
