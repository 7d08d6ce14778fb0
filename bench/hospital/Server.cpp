#include "Server.h"

#include "data/Connection.h"

#include <cstdio>
#include <cstdlib>

namespace BenchKit {

void Server::apply(Connection& connection, const QString& database) const
{
    connection.setServer(host);
    connection.setPort(port);
    connection.setUserName(user);
    connection.setPassword(password);
    connection.setDatabase(database);
}

Server Server::fromLine(const QString& line)
{
    Server s;
    for (const QString& part : line.split(u' ', Qt::SkipEmptyParts)) {
        const QString key = part.section(u'=', 0, 0);
        const QString value = part.section(u'=', 1);
        if (key == u"host")
            s.host = value;
        else if (key == u"port")
            s.port = value.toInt();
        else if (key == u"user")
            s.user = value;
        else if (key == u"password")
            s.password = value;
    }
    if (s.host.isEmpty() || s.user.isEmpty())
        fail(QStringLiteral("set TAVRIK_TEST_DB to the line scripts/db start prints"));
    return s;
}

void fail(const QString& why)
{
    std::fprintf(stderr, "bench_hospital: %s\n", qPrintable(why));
    std::fflush(stderr);
    std::_Exit(1);
}

} // namespace BenchKit
