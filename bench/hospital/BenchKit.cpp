/*
 * Gives the benchmarks a direct Connector/C client to compare the program against, plus helpers
 * for counting round trips, binding parameters into SQL text, summarizing samples and printing the
 * comparison table. RawClient opens its own session with the program's sql_mode and server
 * profiling on, so statements sent through run, firstColumn and scalar can be timed by the server;
 * lastServerTimes and lastServerMs read those durations back from show profiles. RoundTrips reads
 * session counters through the program's Connection, and mark must be called before sinceMark.
 * Every query error on either side is handed to fail.
 */
#include "BenchKit.h"

#include "data/Connection.h"
#include "data/Query.h"

#include <mysql.h>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace BenchKit {

RawClient::RawClient(const Server& server, const QString& database)
    : m_mysql(mysql_init(nullptr))
{
    const QByteArray host = server.host.toUtf8(), user = server.user.toUtf8(),
                     pass = server.password.toUtf8(), db = database.toUtf8();
    if (!mysql_real_connect(m_mysql, host.constData(), user.constData(), pass.constData(),
            db.constData(), unsigned(server.port), nullptr, 0))
        fail(QStringLiteral("raw connect: ") + QString::fromUtf8(mysql_error(m_mysql)));
    // Set after connecting so that the UTF-8 text produced by bind is read by the server as UTF-8.
    mysql_set_character_set(m_mysql, "utf8mb4");
    // The program's session settings, so both sides run the statements alike.
    run("set session sql_mode = '" + Connection::sessionSqlMode().toUtf8() + "'");
    // Profiling lets lastServerTimes read each statement's server-side duration; the history size
    // of 100 caps how many entries it can return.
    run("set profiling = 1");
    run("set profiling_history_size = 100");
}

RawClient::~RawClient() { mysql_close(m_mysql); }

RawClient::Result RawClient::run(const QByteArray& sql)
{
    if (mysql_real_query(m_mysql, sql.constData(), sql.size()) != 0)
        fail(QStringLiteral("raw: %1\n%2")
                 .arg(QString::fromUtf8(mysql_error(m_mysql)), QString::fromUtf8(sql.left(300))));
    Result r;
    MYSQL_RES* res = mysql_store_result(m_mysql);
    // Statements without a result set, such as set or insert, give a null result, and the Result
    // keeps zero rows and zero bytes.
    if (!res)
        return r;
    const unsigned columns = mysql_num_fields(res);
    while (MYSQL_ROW row = mysql_fetch_row(res)) {
        const unsigned long* lengths = mysql_fetch_lengths(res);
        for (unsigned i = 0; i < columns; ++i)
            r.bytes += row[i] ? lengths[i] : 0;
        ++r.rows;
    }
    mysql_free_result(res);
    return r;
}

QList<QByteArray> RawClient::firstColumn(const QByteArray& sql)
{
    if (mysql_real_query(m_mysql, sql.constData(), sql.size()) != 0)
        fail(QStringLiteral("raw: ") + QString::fromUtf8(mysql_error(m_mysql)));
    QList<QByteArray> values;
    if (MYSQL_RES* res = mysql_store_result(m_mysql)) {
        while (MYSQL_ROW row = mysql_fetch_row(res)) {
            const unsigned long* lengths = mysql_fetch_lengths(res);
            // Only the first column is kept; a NULL cell becomes an empty array.
            values << QByteArray(row[0], row[0] ? qsizetype(lengths[0]) : 0);
        }
        mysql_free_result(res);
    }
    return values;
}

std::vector<double> RawClient::lastServerTimes(int count)
{
    const QByteArray sql = "show profiles";
    if (mysql_real_query(m_mysql, sql.constData(), sql.size()) != 0)
        fail(QStringLiteral("show profiles: ") + QString::fromUtf8(mysql_error(m_mysql)));
    MYSQL_RES* res = mysql_store_result(m_mysql);
    std::vector<std::pair<long long, double>> all;
    while (MYSQL_ROW row = mysql_fetch_row(res))
        all.emplace_back(std::atoll(row[0]), std::atof(row[1]) * 1000.0);
    mysql_free_result(res);
    // Sorting by query id puts entries in execution order, so the last entries are the newest.
    std::sort(all.begin(), all.end());
    std::vector<double> times;
    // With 5 profiles and count 3, the loop starts at index 2 and returns the three newest, oldest
    // first; a count above the stored number returns all of them.
    for (size_t i = all.size() > size_t(count) ? all.size() - size_t(count) : 0; i < all.size();
         ++i)
        times.push_back(all[i].second);
    return times;
}

QString RawClient::scalar(const QByteArray& sql)
{
    if (mysql_real_query(m_mysql, sql.constData(), sql.size()) != 0)
        fail(QStringLiteral("raw: ") + QString::fromUtf8(mysql_error(m_mysql)));
    MYSQL_RES* res = mysql_store_result(m_mysql);
    QString value;
    if (res) {
        // Stays empty when there is no row or the first cell is NULL.
        if (MYSQL_ROW row = mysql_fetch_row(res); row && row[0])
            value = QString::fromUtf8(row[0]);
        mysql_free_result(res);
    }
    return value;
}

double RawClient::lastServerMs()
{
    const std::vector<double> times = lastServerTimes(1);
    // Gives 0 when no profile has been recorded yet.
    return times.empty() ? 0 : times.back();
}

std::int64_t RawClient::globalStatus(const char* name)
{
    const QByteArray sql = QByteArray("show global status like '") + name + "'";
    if (mysql_real_query(m_mysql, sql.constData(), sql.size()) != 0)
        fail(QString::fromUtf8(mysql_error(m_mysql)));
    MYSQL_RES* res = mysql_store_result(m_mysql);
    std::int64_t value = 0;
    // Column 1 holds the value; 0 when no variable matches the name.
    if (MYSQL_ROW row = mysql_fetch_row(res); row && row[1])
        value = std::atoll(row[1]);
    mysql_free_result(res);
    return value;
}

RoundTrips::RoundTrips(Connection* connection)
    : m_connection(connection)
{
    // What the counting statement itself adds.
    const std::int64_t a = read();
    // Two reads in a row differ by what one read itself adds, e.g. 40 then 41 gives m_self 1.
    const std::int64_t b = read();
    m_self = b - a;
}

std::int64_t RoundTrips::read()
{
    Query q(m_connection,
        QStringLiteral("show session status where variable_name in ('Questions', "
                       "'Com_stmt_prepare')"));
    q.execute();
    std::int64_t total = 0;
    // Sums the two counters, so a prepare and a query each add one.
    for (int row = 0; row < q.recordCount(); ++row)
        total += q.value(row, QStringLiteral("Value")).toLongLong();
    return total;
}

void RoundTrips::mark() { m_mark = read(); }

// If mark reads 100 and three statements run, the next read gives 104 (including itself);
// subtracting m_self 1 yields 3.
int RoundTrips::sinceMark() { return int(read() - m_mark - m_self); }

QByteArray bind(Connection* connection, const QString& sql, const QHash<QString, QVariant>& params)
{
    auto nameStart = [](QChar c) { return c.isLetter() || c == u'_'; };
    auto nameChar = [](QChar c) { return c.isLetterOrNumber() || c == u'_'; };
    QString out;
    QChar quote;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        // Inside a quoted span, text is copied as is, so colons there are never parameters; a
        // backslash carries the next character along, except in backtick identifiers.
        if (!quote.isNull()) {
            out += c;
            if (c == u'\\' && quote != u'`' && i + 1 < sql.size())
                out += sql.at(++i);
            else if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"' || c == u'`') {
            quote = c;
            out += c;
            continue;
        }
        // A colon preceded by another colon is not a parameter, so ::name stays unchanged.
        const bool afterColon = i > 0 && sql.at(i - 1) == u':';
        if (c == u':' && !afterColon && i + 1 < sql.size() && nameStart(sql.at(i + 1))) {
            qsizetype j = i + 1;
            while (j < sql.size() && nameChar(sql.at(j)))
                ++j;
            const QString name = sql.mid(i + 1, j - i - 1);
            if (!params.contains(name))
                fail(QStringLiteral("no value for :%1").arg(name));
            // The parameter name must match a hash key exactly, and the value is replaced by the
            // connection's literal for it.
            out += connection->literal(params.value(name));
            // Set to j - 1 so that the loop's ++i resumes at the first character after the name.
            i = j - 1;
            continue;
        }
        out += c;
    }
    return out.toUtf8();
}

double Samples::median() const
{
    std::vector<double> v = values;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    // With an even count, the two middle values are averaged: {1,3,5,7} gives 4. At least one
    // sample is expected, as in min and max.
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double Samples::min() const { return *std::min_element(values.begin(), values.end()); }

double Samples::max() const { return *std::max_element(values.begin(), values.end()); }

QString number(double v, int decimals)
{
    // A fixed English locale gives '.' decimals whatever the system locale is.
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    return english.toString(v, 'f', decimals);
}

// 123.4 gives 0 decimals, 12.34 gives 1 and 1.234 gives 2.
static int decimalsFor(double v) { return v >= 100 ? 0 : v >= 10 ? 1 : 2; }

QString Samples::text(const char* unit) const
{
    const double m = median();
    const int d = decimalsFor(m);
    // The decimals come from the median and are shared by min and max, e.g. "12.3 ms (11.8–14.0)".
    return QStringLiteral("%1 %2 (%3–%4)")
        .arg(number(m, d), QLatin1String(unit), number(min(), d), number(max(), d));
}

QString ratio(double ours, double raw)
{
    // A raw value of zero or less gives a dash instead of a division.
    if (raw <= 0)
        return QStringLiteral("—");
    return number(ours / raw, 2) + QStringLiteral("×");
}

void printTable(const std::vector<Row>& rows)
{
    std::printf("| figure | TavrikDesk | raw Connector/C, same run | ratio |\n");
    std::printf("|---|---|---|---|\n");
    for (const Row& r : rows)
        std::printf("| %s | %s | %s | %s |\n", qPrintable(r.figure), qPrintable(r.ours),
            qPrintable(r.raw), qPrintable(r.ratio));
    std::fflush(stdout);
}

std::int64_t heapInUse()
{
    const struct mallinfo2 m = mallinfo2();
    // glibc's bytes in use in the arena plus bytes in mmap-allocated blocks.
    return std::int64_t(m.uordblks + m.hblkhd);
}

} // namespace BenchKit
