#pragma once

// The benchmark's server: what `scripts/db start` prints, and how a benchmark gives up.

#include <QString>

class Connection;

namespace BenchKit {

// host, port, user and password from the line `scripts/db start` prints.
struct Server {
    QString host;
    int port = 3306;
    QString user;
    QString password;
    static Server fromLine(const QString& line);
    // Points a connection of the program at this server and database.
    void apply(Connection& connection, const QString& database) const;
};

[[noreturn]] void fail(const QString& why);

} // namespace BenchKit
