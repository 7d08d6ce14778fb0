#pragma once

#include "data/Connection.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <QVariantMap>

// The private test server (scripts/db): its address comes from TAVRIK_TEST_DB.
namespace TestDb {

struct Info {
    QString host;
    int port = 0;
    QString user;
    QString password;
    QString database; // this test program's own database, made from the template
    QString templateDatabase; // the schema's database that scripts/db testdb loads
    QString readOnlyUser;
    // The account the program's connection uses: rows only, as schema/account.sql grants.
    QString appUser;
    // Certificates made by scripts/db: ca.pem, server-cert.pem/-key.pem (for 127.0.0.1),
    // client-cert.pem/-key.pem (CN tavrik-client), other-ca.pem (an unrelated CA).
    QString tlsDir;
};

// Fails the whole test program with a clear message when TAVRIK_TEST_DB is not set.
Info info();

// The key=value fields of a connection line as scripts/db and scripts/cluster print it; the
// whole program fails, saying what to run, when the variable that carries it is not set.
QHash<QString, QString> lineFields(const char* variable, const QString& printedBy);

// Points a connection at the test database as the program's account (rows only), or as the user
// that may only read.
void configure(Connection& connection, bool readOnly = false);

// A connection of its own, for checking rows behind the program's back.
Connection& checker();

// Empties every table but risk_score and loads the known rows of fixture.sql.
void reset();

void exec(const QString& sql);
// The first column of the first row (invalid when there is none).
QVariant scalar(const QString& sql);
// The first row, by column name (empty when there is none).
QVariantMap row(const QString& sql);

// Stops and starts the private server (same port and data): open connections are lost.
void restartServer();

} // namespace TestDb
