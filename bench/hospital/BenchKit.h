#pragma once

// Pieces of the hospital benchmark: the raw Connector/C client it compares against, samples
// and the Markdown table, and binding a statement's parameters as the program does.

#include "Server.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <chrono>
#include <cstdint>
#include <vector>

class Connection;
struct st_mysql;

namespace BenchKit {

// A plain Connector/C session: text protocol, stored result, every value touched once. The
// limit the program is measured against.
class RawClient {
public:
    RawClient(const Server& server, const QString& database);
    ~RawClient();
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    struct Result {
        std::int64_t rows = 0;
        std::uint64_t bytes = 0;
    };
    // Runs the statement, stores its result and reads every value's bytes.
    Result run(const QByteArray& sql);
    // The first value of the first row, or empty.
    QString scalar(const QByteArray& sql);
    // The first column of every row, as the server sent it.
    QList<QByteArray> firstColumn(const QByteArray& sql);
    // The server's time for the last statement (SHOW PROFILES), in milliseconds.
    double lastServerMs();
    // The same for each of the last `count` statements (at most 100), oldest first.
    std::vector<double> lastServerTimes(int count);
    // A server-wide counter (SHOW GLOBAL STATUS).
    std::int64_t globalStatus(const char* name);
    st_mysql* handle() { return m_mysql; }

private:
    st_mysql* m_mysql;
};

// Round trips seen by the server on the program's connection: the statements it counted
// (Questions) and the preparations it does not count among them.
class RoundTrips {
public:
    explicit RoundTrips(Connection* connection);
    // Round trips since the last mark(), the counting statement itself left out.
    void mark();
    int sinceMark();

private:
    std::int64_t read();
    Connection* m_connection;
    std::int64_t m_mark = 0;
    std::int64_t m_self = 1;
};

// What bench/hospital.sql writes as the database's comment when the hospital is complete. Rows
// are deleted (the reports a run saved) only in a database that carries it: one the benchmark
// generated itself.
inline constexpr const char* hospitalMarker = "TavrikDesk bench hospital 1";

// Ends the run unless the raw client's database carries the hospital's marker.
void requireGeneratedHospital(RawClient& raw);

// The statement as the program sends it: each ":name" outside quoted text replaced by the
// parameter's literal, escaped by the connection.
QByteArray bind(Connection* connection, const QString& sql, const QHash<QString, QVariant>& params);

// Milliseconds of one run of f.
template <typename F> double timeMs(F&& f);

struct Samples {
    std::vector<double> values;
    void add(double v) { values.push_back(v); }
    double median() const;
    double min() const;
    double max() const;
    // "12.3 ms (11.8–13.9)"; unit "ms" or "MB".
    QString text(const char* unit = "ms") const;
};

struct Row {
    QString figure;
    QString ours;
    QString raw;
    QString ratio;
};

QString ratio(double ours, double raw);
QString number(double v, int decimals);
void printTable(const std::vector<Row>& rows);

// Heap bytes in use (glibc's own count, mapped blocks included).
std::int64_t heapInUse();

} // namespace BenchKit

template <typename F> double BenchKit::timeMs(F&& f)
{
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}
