// TLS to the server, against a MariaDB of its own that requires it (require_secure_transport)
// with the certificates of scripts/db: a verified connection works; another CA, a certificate
// made out to another address, a missing client certificate and a plain connection are refused;
// and the password is never handed over in a form that shows it, except to a verified server.
#include "data/ConfigFile.h"
#include "data/Connection.h"
#include "data/PasswordCodec.h"
#include "db/FakeAuthServer.h"
#include "db/SecondServer.h"
#include "db/TestDb.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

const QString Database = QStringLiteral("tavrik_tls");
const QString Password = QStringLiteral("Tls-Secret-7");
const QString CertUser = QStringLiteral("tls_cert");

QString tlsFile(const QString& name) { return QDir(TestDb::info().tlsDir).filePath(name); }

TlsSettings verified()
{
    TlsSettings tls;
    tls.ca = tlsFile(QStringLiteral("ca.pem"));
    return tls;
}

TlsSettings encryptedOnly()
{
    TlsSettings tls;
    tls.required = true;
    return tls;
}

TlsSettings withClientCertificate()
{
    TlsSettings tls = verified();
    tls.cert = tlsFile(QStringLiteral("client-cert.pem"));
    tls.key = tlsFile(QStringLiteral("client-key.pem"));
    return tls;
}

// The error of opening, or empty when it opened.
QString openError(Connection& c)
{
    try {
        c.open();
        return {};
    } catch (const DbError& e) {
        return e.message();
    }
}

} // namespace

Q_DECLARE_METATYPE(TlsSettings)

class TestTls : public QObject {
    Q_OBJECT

    std::unique_ptr<SecondServer> server;

    void point(
        Connection& c, const QString& host, int port, const QString& user, const TlsSettings& tls)
    {
        c.setServer(host);
        c.setPort(port);
        c.setUserName(user);
        c.setPassword(Password);
        c.setDatabase(Database);
        c.setTls(tls);
    }

private slots:
    void initTestCase()
    {
        const QString dir = TestDb::info().tlsDir;
        QVERIFY2(!dir.isEmpty() && QFile::exists(tlsFile("ca.pem")),
            "no certificates: the connection line of scripts/db names them (tls_dir)");
        SecondServer::Options options;
        options.accounts = true;
        options.moreAddresses = { QStringLiteral("127.0.0.2") };
        options.arguments = { "--ssl-ca=" + tlsFile("ca.pem"),
            "--ssl-cert=" + tlsFile("server-cert.pem"), "--ssl-key=" + tlsFile("server-key.pem"),
            QStringLiteral("--require-secure-transport=ON") };
        options.initStatements = {
            QStringLiteral("create user 'tls_user'@'%' identified by '%1'").arg(Password),
            QStringLiteral("grant all on `%1`.* to 'tls_user'@'%'").arg(Database),
            QStringLiteral("create user '%1'@'%' identified by '%2' require subject "
                           "'/CN=tavrik-client' and issuer '/CN=TavrikDesk test CA'")
                .arg(CertUser, Password),
            QStringLiteral("grant all on `%1`.* to '%2'@'%'").arg(Database, CertUser),
        };
        server = std::make_unique<SecondServer>(Database, options);
    }

    void cleanupTestCase() { server.reset(); }

    void connects_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<TlsSettings>("tls");
        QTest::newRow("server verified against the CA") << QStringLiteral("tls_user") << verified();
        // Encrypted, the certificate not checked (the CA is not given): as the MySQL clients'
        // --ssl.
        QTest::newRow("encrypted only") << QStringLiteral("tls_user") << encryptedOnly();
        QTest::newRow("with a client certificate") << CertUser << withClientCertificate();
    }

    void connects()
    {
        QFETCH(QString, user);
        QFETCH(TlsSettings, tls);
        Connection c;
        point(c, "127.0.0.1", server->port(), user, tls);
        QCOMPARE(openError(c), QString());
        QVERIFY(c.isEncrypted());
        const Connection::Outcome status
            = c.run(QStringLiteral("show session status like 'Ssl_version'"));
        QVERIFY(status.result && status.result->rowCount() == 1);
        QVERIFY2(status.result->value(0, 1).toString().startsWith("TLS"),
            qPrintable(status.result->value(0, 1).toString()));
        c.run(QStringLiteral("create table if not exists t (n int)"));

        // Other TLS settings are another connection.
        TlsSettings other = tls;
        other.ca = tlsFile("other-ca.pem");
        c.setTls(other);
        QVERIFY(!c.isConnected());
    }

    void refused_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("user");
        QTest::addColumn<TlsSettings>("tls");
        QTest::addColumn<QStringList>("said");

        const QString refused = QStringLiteral("Refused the server %1: its certificate is not "
                                               "signed by the CA in \"%2\" (ssl_ca), or not "
                                               "made out to \"%1\".");
        TlsSettings otherCa;
        otherCa.ca = tlsFile("other-ca.pem");
        QTest::newRow("another CA")
            << "127.0.0.1"
            << "tls_user" << otherCa
            << QStringList { refused.arg("127.0.0.1", otherCa.ca), "TLS/SSL error" };
        QTest::newRow("certificate made out to another address")
            << "127.0.0.2"
            << "tls_user" << verified()
            << QStringList { refused.arg("127.0.0.2", verified().ca), "TLS/SSL error" };
        // MariaDB says "Access denied" to a plain connection under require_secure_transport;
        // the same account and password get in over TLS (connects()).
        QTest::newRow("no TLS keys, a server that requires TLS")
            << "127.0.0.1"
            << "tls_user" << TlsSettings() << QStringList { "Access denied" };
        QTest::newRow("no client certificate for an account that requires one")
            << "127.0.0.1" << CertUser << verified() << QStringList { "Access denied" };
        TlsSettings keyOfAnother = withClientCertificate();
        keyOfAnother.key = tlsFile("server-key.pem");
        QTest::newRow("client key that is not the certificate's")
            << "127.0.0.1" << CertUser << keyOfAnother
            << QStringList { "; or the client certificate and key (ssl_cert, ssl_key) do not "
                             "belong together. TLS/SSL error" };
    }

    void refused()
    {
        QFETCH(QString, host);
        QFETCH(QString, user);
        QFETCH(TlsSettings, tls);
        QFETCH(QStringList, said);
        Connection c;
        point(c, host, server->port(), user, tls);
        const QString error = openError(c);
        for (const QString& part : said)
            QVERIFY2(error.contains(part), qPrintable(error));
        QVERIFY(!c.isConnected());
    }

    // A TLS file that is not there is named, before anything goes to the server.
    void unreadableFileIsNamed_data()
    {
        QTest::addColumn<TlsSettings>("tls");
        QTest::addColumn<QString>("said");
        const QString missing = tlsFile("no-such.pem");
        TlsSettings ca;
        ca.ca = missing;
        QTest::newRow("ssl_ca") << ca
                                << QStringLiteral("The CA certificate file \"%1\" (ssl_ca) cannot "
                                                  "be read.")
                                       .arg(missing);
        TlsSettings cert = verified();
        cert.cert = missing;
        QTest::newRow("ssl_cert") << cert
                                  << QStringLiteral("The client certificate file \"%1\" "
                                                    "(ssl_cert) cannot be read.")
                                         .arg(missing);
        TlsSettings key = withClientCertificate();
        key.key = TestDb::info().tlsDir; // a folder
        QTest::newRow("ssl_key, a folder")
            << key
            << QStringLiteral("The client key file \"%1\" (ssl_key) cannot be read.")
                   .arg(TestDb::info().tlsDir);
    }

    void unreadableFileIsNamed()
    {
        QFETCH(TlsSettings, tls);
        QFETCH(QString, said);
        FakeAuthServer fake({});
        Connection c;
        point(c, "127.0.0.1", fake.port(), "tls_user", tls);
        QCOMPARE(openError(c), said);
        QCOMPARE(fake.received(), QByteArray());
    }

    // ssl=1 means encrypted or not at all, also where the client library alone would go on
    // in plain text; the password itself never goes out.
    void serverThatCannotEncryptIsRefused_data()
    {
        QTest::addColumn<TlsSettings>("tls");
        QTest::addColumn<QString>("said");
        QTest::newRow("ssl=1") << encryptedOnly()
                               << QStringLiteral("No encrypted connection to the server "
                                                 "127.0.0.1, which the settings require (ssl): "
                                                 "it offers no TLS.");
        QTest::newRow("ssl_ca") << verified() << QStringLiteral("Refused the server 127.0.0.1");
    }

    void serverThatCannotEncryptIsRefused()
    {
        QFETCH(TlsSettings, tls);
        QFETCH(QString, said);
        FakeAuthServer::Options letsAnyoneIn;
        letsAnyoneIn.plugin.clear();
        FakeAuthServer fake(letsAnyoneIn);
        Connection c;
        point(c, "127.0.0.1", fake.port(), "tls_user", tls);
        const QString error = openError(c);
        QVERIFY2(error.startsWith(said), qPrintable(error));
        QVERIFY(!c.isConnected());
        QVERIFY(!fake.received().contains(Password.toUtf8()));
        // Left to itself, the library takes the plain connection despite MYSQL_OPT_SSL_ENFORCE.
        if (!tls.verifiesServer()) {
            const auto library = fake.connectWithLibraryDefaults("tls_user", Password, true);
            QCOMPARE(library.error, QString());
            QVERIFY(!library.encrypted);
        }
    }

    // Authentication that would show the password on the way (sent as typed) is refused unless
    // the server's certificate is verified; left to itself the client library sends it.
    void passwordShownOnlyToAVerifiedServer_data()
    {
        QTest::addColumn<QByteArray>("plugin");
        QTest::addColumn<bool>("inGreeting");
        QTest::addColumn<bool>("offersTls");
        QTest::addColumn<TlsSettings>("tls");
        QTest::addColumn<bool>("sent");

        for (const QByteArray& plugin :
            { QByteArray("mysql_clear_password"), QByteArray("dialog") }) {
            for (const bool inGreeting : { false, true }) {
                const QByteArray when = inGreeting ? "in the greeting" : "by a switch";
                QTest::addRow("%s %s, plain connection", plugin.constData(), when.constData())
                    << plugin << inGreeting << false << TlsSettings() << false;
                QTest::addRow("%s %s, encrypted to an unverified server", plugin.constData(),
                    when.constData())
                    << plugin << inGreeting << true << encryptedOnly() << false;
                QTest::addRow("%s %s, verified server", plugin.constData(), when.constData())
                    << plugin << inGreeting << true << verified() << true;
            }
        }
        QTest::newRow("mysql_old_password, plain connection")
            << QByteArray("mysql_old_password") << false << false << TlsSettings() << false;
    }

    void passwordShownOnlyToAVerifiedServer()
    {
        QFETCH(QByteArray, plugin);
        QFETCH(bool, inGreeting);
        QFETCH(bool, offersTls);
        QFETCH(TlsSettings, tls);
        QFETCH(bool, sent);
        FakeAuthServer::Options options;
        options.plugin = plugin;
        options.inGreeting = inGreeting;
        if (offersTls) {
            options.certFile = tlsFile("server-cert.pem");
            options.keyFile = tlsFile("server-key.pem");
        }
        FakeAuthServer fake(options);
        Connection c;
        point(c, "127.0.0.1", fake.port(), "tls_user", tls);
        const QString error = openError(c);
        QVERIFY(!c.isConnected());
        QCOMPARE(fake.received().contains(Password.toUtf8()), sent);
        if (sent) {
            QVERIFY2(error.contains("Access denied by the fake server"), qPrintable(error));
            QCOMPARE(fake.tlsSessions(), 1);
        } else {
            QCOMPARE(error,
                QStringLiteral("The server 127.0.0.1 asks for the password in a form that would "
                               "show it on the way; it is only sent to a server whose "
                               "certificate is verified (ssl_ca in the settings)."));
        }
        // Asked by a switch, the client got as far as its login.
        if (!inGreeting)
            QVERIFY(fake.received().contains("tls_user"));

        // The client library by itself hands it over on the plain connection.
        if (!tls.encrypts() && plugin != "mysql_old_password") {
            FakeAuthServer plain(options);
            QVERIFY(!plain.connectWithLibraryDefaults("tls_user", Password).error.isEmpty());
            QVERIFY(plain.received().contains(Password.toUtf8()));
        }
    }

    // From the settings file to the server: the keys, a path beside the file, and a file
    // without TLS keys, which that server refuses.
    void settingsFileToTheServer()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QFile::copy(tlsFile("ca.pem"), dir.filePath("site-ca.pem")));
        const QString ini = dir.filePath("DBConfig.ini");
        const QByteArray common = "[DBConfig]\nserver=127.0.0.1\nport="
            + QByteArray::number(server->port()) + "\ndbtavrik=" + Database.toUtf8()
            + "\nusername=tls_user\npassword=" + EncryptText(Password).toLatin1() + "\n";
        const auto connectWith = [&](const QByteArray& keys) {
            QFile f(ini);
            if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                return QStringLiteral("cannot write the file");
            f.write(common + keys);
            f.close();
            Connection c;
            applyConfigToConnection(ini, c, MissingPassword::KeepCurrent);
            return openError(c);
        };
        QCOMPARE(connectWith("ssl=1\nssl_ca=site-ca.pem\n"), QString());
        QVERIFY2(connectWith("").contains("Access denied"), "a plain connection");
        QVERIFY2(connectWith("ssl_ca=" + tlsFile("other-ca.pem").toUtf8() + "\n")
                     .contains("Refused the server 127.0.0.1"),
            "another CA");
    }
};

QTEST_GUILESS_MAIN(TestTls)
#include "tst_tls.moc"
