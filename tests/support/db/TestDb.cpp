#include "TestDb.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace TestDb {

Info info()
{
    static const Info parsed = [] {
        Info i;
        const QHash<QString, QString> fields
            = lineFields("TAVRIK_TEST_DB", QStringLiteral("scripts/db start"));
        i.host = fields.value(QStringLiteral("host"));
        i.port = fields.value(QStringLiteral("port")).toInt();
        i.user = fields.value(QStringLiteral("user"));
        i.password = fields.value(QStringLiteral("password"));
        i.templateDatabase = fields.value(QStringLiteral("test_database"));
        i.readOnlyUser = fields.value(QStringLiteral("ro_user"));
        i.appUser = fields.value(QStringLiteral("app_user"));
        i.tlsDir = fields.value(QStringLiteral("tls_dir"));
        // Each test program has a database of its own, so programs may run side by side.
        QString program = QFileInfo(QCoreApplication::applicationFilePath()).baseName();
        program.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_]")), QStringLiteral("_"));
        i.database = i.templateDatabase + u'_' + program;
        return i;
    }();
    return parsed;
}

QHash<QString, QString> lineFields(const char* variable, const QString& printedBy)
{
    const QString line = qEnvironmentVariable(variable);
    if (line.isEmpty()) {
        std::fprintf(stderr,
            "%s is not set: run the tests through scripts/test, or export the line that %s "
            "prints\n",
            variable, qPrintable(printedBy));
        std::exit(2);
    }
    QHash<QString, QString> fields;
    for (const QString& part : line.split(u' ', Qt::SkipEmptyParts)) {
        const qsizetype eq = part.indexOf(u'=');
        fields.insert(part.left(eq), part.mid(eq + 1));
    }
    return fields;
}

namespace {

    // The program's database anew, with the template's tables and their rows (risk_score).
    void createOwnDatabase(const Info& i)
    {
        Connection c;
        c.setServer(i.host);
        c.setPort(i.port);
        c.setDatabase(i.templateDatabase);
        c.setUserName(i.user);
        c.setPassword(i.password);
        c.open();
        auto run = [&](const QString& sql) {
            try {
                return c.run(sql);
            } catch (const DbError& e) {
                qFatal("preparing the test database: %s", qPrintable(e.message()));
            }
        };
        const QString db = QStringLiteral("`%1`").arg(i.database);
        run(QStringLiteral("drop database if exists %1").arg(db));
        run(QStringLiteral("create database %1 character set utf8mb4 collate utf8mb4_thai_520_w2")
                .arg(db));
        const Connection::Outcome tables
            = run(QStringLiteral("select table_name from information_schema.tables "
                                 "where table_schema = database() and table_type = 'BASE TABLE'"));
        QStringList names;
        for (int r = 0; r < tables.result->rowCount(); ++r)
            names << tables.result->value(r, 0).toString();
        for (const QString& t : std::as_const(names)) {
            run(QStringLiteral("create table %1.`%2` like `%2`").arg(db, t));
            run(QStringLiteral("insert into %1.`%2` select * from `%2`").arg(db, t));
        }
    }

    void ensureOwnDatabase()
    {
        static bool done = false;
        if (!done) {
            createOwnDatabase(info());
            done = true;
        }
    }

} // namespace

void configure(Connection& connection, bool readOnly)
{
    ensureOwnDatabase();
    const Info i = info();
    connection.setServer(i.host);
    connection.setPort(i.port);
    connection.setDatabase(i.database);
    const QString app = i.appUser.isEmpty() ? i.user : i.appUser;
    connection.setUserName(readOnly ? i.readOnlyUser : app);
    connection.setPassword(i.password);
}

Connection& checker()
{
    static std::unique_ptr<Connection> c;
    if (!c) {
        c = std::make_unique<Connection>();
        configure(*c);
        // The checker resets tables (auto_increment included): the account that made them.
        c->setUserName(info().user);
    }
    if (!c->isConnected())
        c->open();
    return *c;
}

namespace {
    Connection::Outcome run(Connection& c, const QString& sql)
    {
        try {
            return c.run(sql);
        } catch (const DbError& e) {
            // The checker's connection may have been cut by a server restart: once more.
            if (!e.isConnectionLost())
                throw;
            c.close();
            c.open();
            return c.run(sql);
        }
    }
}

void exec(const QString& sql) { run(checker(), sql); }

QVariant scalar(const QString& sql)
{
    const Connection::Outcome outcome = run(checker(), sql);
    if (!outcome.result || outcome.result->rowCount() == 0)
        return {};
    return outcome.result->value(0, 0);
}

QVariantMap row(const QString& sql)
{
    const Connection::Outcome outcome = run(checker(), sql);
    QVariantMap values;
    if (!outcome.result || outcome.result->rowCount() == 0)
        return values;
    for (int c = 0; c < outcome.result->columnCount(); ++c)
        values.insert(outcome.result->column(c).name, outcome.result->value(0, c));
    return values;
}

void reset()
{
    static const QStringList statements = [] {
        QFile f(QStringLiteral(TAVRIK_SOURCE_DIR "/tests/support/db/fixture.sql"));
        if (!f.open(QIODevice::ReadOnly))
            qFatal("cannot read fixture.sql");
        QStringList result;
        QString current;
        for (const QString& line : QString::fromUtf8(f.readAll()).split(u'\n')) {
            if (line.trimmed().startsWith(u"--"))
                continue;
            current += line + u'\n';
            if (line.trimmed().endsWith(u';')) {
                result << current.trimmed();
                current.clear();
            }
        }
        return result;
    }();
    for (const char* table : { "risk_report", "risk_likelihood", "risk_second_choice",
             "risk_effect", "risk_main_choice", "risk_department", "login" })
        exec(QStringLiteral("delete from %1").arg(QLatin1String(table)));
    exec(QStringLiteral("alter table risk_report auto_increment = 1"));
    exec(QStringLiteral("alter table risk_likelihood auto_increment = 1"));
    for (const QString& s : statements)
        exec(s);
}

void restartServer()
{
    QProcess p;
    p.setProgram(QStringLiteral(TAVRIK_SOURCE_DIR "/scripts/db"));
    p.setArguments({ QStringLiteral("restart") });
    p.start();
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        qFatal("scripts/db restart failed: %s", p.readAllStandardError().constData());
}

} // namespace TestDb
