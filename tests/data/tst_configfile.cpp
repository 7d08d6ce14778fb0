#include "BuildSettings.h"
#include "data/ConfigFile.h"
#include "data/Connection.h"
#include "data/PasswordCodec.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

namespace {

#ifdef Q_OS_WIN
const QString nl = QStringLiteral("\r\n");
#else
const QString nl = QStringLiteral("\n");
#endif

QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<cannot read>");
    return file.readAll();
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Lines joined with the platform's line end, the way the file is written.
QByteArray lines(const QStringList& list) { return (list.join(nl) + nl).toUtf8(); }

struct Settings {
    QString server, database, user, password;
    int port = 0;
    bool operator==(const Settings&) const = default;
};

Settings settingsOf(const Connection& c)
{
    return { c.server(), c.database(), c.userName(), c.password(), c.port() };
}

void preset(Connection& c)
{
    c.setServer(QStringLiteral("pre-server"));
    c.setDatabase(QStringLiteral("pre-db"));
    c.setUserName(QStringLiteral("pre-user"));
    c.setPassword(QStringLiteral("pre-pass"));
    c.setPort(3399);
}

char* describe(const Settings& s)
{
    return QTest::toString(QStringLiteral("%1 / %2 / %3 / %4 / %5")
                               .arg(s.server, s.database, s.user, s.password)
                               .arg(s.port));
}

} // namespace

namespace QTest {
template <> char* toString(const Settings& s) { return describe(s); }
template <> char* toString(const TlsSettings& t)
{
    return QTest::toString(QStringLiteral("ssl=%1 ca=%2 cert=%3 key=%4")
                               .arg(t.required ? "1" : "0", t.ca, t.cert, t.key));
}
}

Q_DECLARE_METATYPE(Settings)
Q_DECLARE_METATYPE(TlsSettings)
Q_DECLARE_METATYPE(MissingPassword)
Q_DECLARE_METATYPE(QStringEncoder::Encoding)

class TestConfigFile : public QObject {
    Q_OBJECT
private slots:
    void init();
    void createdWhenMissing();
    void existingFileIsNotRewritten();
    void defaultPath();
    void apply_data();
    void apply();
    void tlsKeys_data();
    void tlsKeys();
    void tlsKeysWritten_data();
    void tlsKeysWritten();
    void creationFails_data();
    void creationFails();
    void failedSaveKeepsOldFile();
    void saveKeepsOtherKeys_data();
    void saveKeepsOtherKeys();
    void saveToMissingFile();
    void lineBreakIsRefused();
    void faults_data();
    void faults();
    void utf16WithItsMark_data();
    void utf16WithItsMark();
    void utf8KeepsItsSignature_data();
    void utf8KeepsItsSignature();

private:
    QString filePath() const { return m_dir.filePath(QStringLiteral("DBConfig.ini")); }
    QTemporaryDir m_dir;
};

void TestConfigFile::init()
{
    QVERIFY(m_dir.isValid());
    QFile::remove(filePath());
    setConfigFilePathOverride(QString());
}

void TestConfigFile::createdWhenMissing()
{
    Connection connection;
    preset(connection);
    Read_INIFile(connection, filePath());

    const QString password = EncryptText(QString::fromLatin1(BuildSettings::DefaultDbPassword));
    QCOMPARE(readAll(filePath()),
        lines({ "[DBConfig]", "server=localhost", "dbcenter=dbcenter", "dbhos=hos",
            "dbtavrik=tavrik", "username=sa", "password=" + password, "port=3306" }));
    QCOMPARE(settingsOf(connection),
        (Settings { "localhost", "tavrik", "sa", BuildSettings::DefaultDbPassword, 3306 }));
    QVERIFY(!connection.isConnected());
}

void TestConfigFile::existingFileIsNotRewritten()
{
    const QByteArray text = "[DBConfig]\nserver=db7\n";
    writeAll(filePath(), text);
    Connection connection;
    preset(connection);
    Read_INIFile(connection, filePath());
    QCOMPARE(readAll(filePath()), text);
    QCOMPARE(connection.server(), QStringLiteral("db7"));
    QCOMPARE(connection.userName(), QStringLiteral("pre-user"));
}

void TestConfigFile::defaultPath()
{
    QCOMPARE(configFilePath(), QCoreApplication::applicationDirPath() + "/DBConfig.ini");
    setConfigFilePathOverride(filePath());
    QCOMPARE(configFilePath(), filePath());
    Connection connection;
    Read_INIFile(connection);
    QVERIFY(QFile::exists(filePath()));
    QCOMPARE(connection.database(), QStringLiteral("tavrik"));
}

void TestConfigFile::apply_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<MissingPassword>("missing");
    QTest::addColumn<Settings>("expected");

    const auto keep = MissingPassword::KeepCurrent;
    const auto decode = MissingPassword::DecodeCurrent;
    const QByteArray pw1 = EncryptText(QStringLiteral("pw1")).toLatin1();
    const QByteArray full = "[DBConfig]\nserver=db1\ndbcenter=dbcenter\ndbhos=hos\ndbtavrik=tv\n"
                            "username=u1\npassword="
        + pw1 + "\nport=3310\n";
    const Settings fullSettings { "db1", "tv", "u1", "pw1", 3310 };
    const Settings pre { "pre-server", "pre-db", "pre-user", "pre-pass", 3399 };
    auto withPort = [&](int port) {
        Settings s = pre;
        s.port = port;
        return s;
    };

    QTest::newRow("all keys") << full << keep << fullSettings;
    QTest::newRow("all keys, login") << full << decode << fullSettings;
    QByteArray crlf = full;
    crlf.replace("\n", "\r\n");
    QTest::newRow("CRLF line ends") << crlf << keep << fullSettings;
    QTest::newRow("empty file") << QByteArray() << keep << pre;
    QTest::newRow("empty section") << QByteArray("[DBConfig]\n") << keep << pre;
    QTest::newRow("another section only")
        << QByteArray("[Other]\nserver=x\nport=1\n") << keep << pre;
    Settings decoded = pre;
    decoded.password = DecrypTText(QStringLiteral("pre-pass"));
    QTest::newRow("no password, login decodes the current one")
        << QByteArray("[DBConfig]\n") << decode << decoded;
    Settings emptyPassword = pre;
    emptyPassword.password = QString("");
    QTest::newRow("empty password")
        << QByteArray("[DBConfig]\npassword=\n") << decode << emptyPassword;
    Settings mixedCase = withPort(3311);
    mixedCase.server = "db9";
    QTest::newRow("names in any case")
        << QByteArray("[dbconfig]\nSERVER=db9\nPort=3311\n") << keep << mixedCase;
    Settings spaced = pre;
    spaced.server = "db2";
    spaced.user = QStringLiteral("ผู้ใช้");
    QTest::newRow("spaces around, BOM, Thai")
        << QByteArray("\xEF\xBB\xBF[DBConfig]\nserver = db2 \nusername=ผู้ใช้\n") << keep << spaced;
    QTest::newRow("port with leading zeros")
        << QByteArray("[DBConfig]\nport=03306\n") << keep << withPort(3306);
    QTest::newRow("port with sign")
        << QByteArray("[DBConfig]\nport=+3307\n") << keep << withPort(3307);
    QTest::newRow("a key twice in another section")
        << QByteArray("[Other]\nserver=x\nserver=y\n[DBConfig]\nport=3312\n") << keep
        << withPort(3312);
}

void TestConfigFile::apply()
{
    QFETCH(QByteArray, text);
    QFETCH(MissingPassword, missing);
    QFETCH(Settings, expected);
    writeAll(filePath(), text);
    Connection connection;
    preset(connection);
    applyConfigToConnection(filePath(), connection, missing);
    QCOMPARE(settingsOf(connection), expected);

    // Read_INIFile applies an existing file the same way, keeping the current password.
    if (missing == MissingPassword::KeepCurrent) {
        Connection other;
        preset(other);
        Read_INIFile(other, filePath());
        QCOMPARE(settingsOf(other), expected);
        QCOMPARE(readAll(filePath()), text);
    }
}

void TestConfigFile::tlsKeys_data()
{
    QTest::addColumn<QByteArray>("keys");
    QTest::addColumn<TlsSettings>("expected");

    const QString dir = QFileInfo(filePath()).absolutePath();
    const auto tls = [](bool required, const QString& ca, const QString& cert = QString(),
                         const QString& key = QString()) {
        TlsSettings t;
        t.required = required;
        t.ca = ca;
        t.cert = cert;
        t.key = key;
        return t;
    };
    QTest::newRow("none: plain, as always") << QByteArray() << TlsSettings();
    QTest::newRow("ssl=1") << QByteArray("ssl=1\n") << tls(true, {});
    QTest::newRow("ssl=ON") << QByteArray("ssl=ON\n") << tls(true, {});
    QTest::newRow("ssl=true") << QByteArray("ssl=true\n") << tls(true, {});
    QTest::newRow("ssl=0") << QByteArray("ssl=0\n") << TlsSettings();
    QTest::newRow("ssl empty") << QByteArray("ssl=\n") << TlsSettings();
    QTest::newRow("a CA beside the file")
        << QByteArray("ssl=1\nssl_ca=ca.pem\n") << tls(true, dir + "/ca.pem");
    QTest::newRow("a CA alone, relative with ..")
        << QByteArray("SSL_CA=certs/../tls/ca.pem\n") << tls(false, dir + "/tls/ca.pem");
    QTest::newRow("absolute paths as given")
        << QByteArray("ssl_ca=/etc/tavrik/ca.pem\nssl_cert=/etc/tavrik/me.pem\n"
                      "ssl_key=/etc/tavrik/me.key\n")
        << tls(false, "/etc/tavrik/ca.pem", "/etc/tavrik/me.pem", "/etc/tavrik/me.key");
    QTest::newRow("client certificate with its key in the same file")
        << QByteArray("ssl=1\nssl_cert=me.pem\n") << tls(true, {}, dir + "/me.pem");
    QTest::newRow("empty paths count as none")
        << QByteArray("ssl_ca=\nssl_cert=\nssl_key=\n") << TlsSettings();
}

void TestConfigFile::tlsKeys()
{
    QFETCH(QByteArray, keys);
    QFETCH(TlsSettings, expected);
    writeAll(filePath(), "[DBConfig]\nserver=db1\n" + keys);
    QCOMPARE(ConfigFile(filePath()).fault(), QString());
    Connection connection;
    // What an earlier file set never outlives a file that says otherwise.
    TlsSettings earlier;
    earlier.ca = "/earlier/ca.pem";
    connection.setTls(earlier);
    applyConfigToConnection(filePath(), connection, MissingPassword::KeepCurrent);
    QCOMPARE(connection.tls(), expected);
    QCOMPARE(readAll(filePath()), "[DBConfig]\nserver=db1\n" + keys);
}

void TestConfigFile::tlsKeysWritten_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<TlsSettings>("written");
    QTest::addColumn<QStringList>("after");

    const QStringList plain { "[DBConfig]", "server=db1", "port=3306" };
    QTest::newRow("no TLS keys, none given: none added") << plain << TlsSettings() << plain;
    TlsSettings ca;
    ca.ca = "ca.pem";
    QTest::newRow("a CA given: ssl=1 and the path, at the end")
        << plain << ca << plain + QStringList { "ssl=1", "ssl_ca=ca.pem" };
    TlsSettings all;
    all.required = true;
    all.ca = "C:\\TavrikDesk\\ca.pem";
    all.cert = "me.pem";
    all.key = "me.key";
    QTest::newRow("every key, updated in place")
        << QStringList { "[DBConfig]", "SSL=0", "server=db1", "ssl_key=old.key", "port=3306" }
        << all
        << QStringList { "[DBConfig]", "SSL=1", "server=db1", "ssl_key=me.key", "port=3306",
               "ssl_ca=C:\\TavrikDesk\\ca.pem", "ssl_cert=me.pem" };
    QTest::newRow("turned off: ssl=0, the paths gone") << QStringList {
        "[DBConfig]", "ssl=1", "server=db1", "ssl_ca=ca.pem", "ssl_cert=me.pem", "port=3306"
    } << TlsSettings() << QStringList { "[DBConfig]", "ssl=0", "server=db1", "port=3306" };
}

void TestConfigFile::tlsKeysWritten()
{
    QFETCH(QStringList, before);
    QFETCH(TlsSettings, written);
    QFETCH(QStringList, after);
    writeAll(filePath(), lines(before));
    ConfigFile file(filePath());
    writeTlsKeys(file, written);
    file.save();
    QCOMPARE(readAll(filePath()), lines(after));
    // Read back as written, the encryption that a file implies stated.
    TlsSettings back = written;
    back.required = written.encrypts();
    QCOMPARE(readTlsKeys(ConfigFile(filePath())), back);
}

void TestConfigFile::creationFails_data()
{
    QTest::addColumn<QString>("dir");
    QTest::addColumn<QString>("reason");

    writeAll(m_dir.filePath(QStringLiteral("plainfile")), "x");
    QTest::newRow("parent is a file") << m_dir.filePath(QStringLiteral("plainfile")) << QString();
    QTest::newRow("no such directory")
        << m_dir.filePath(QStringLiteral("missing/deeper")) << QString();

    const QString readOnly = m_dir.filePath(QStringLiteral("readonly"));
    QDir().mkpath(readOnly);
    QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    QTest::newRow("read-only directory") << readOnly << QStringLiteral("Permission denied");
}

void TestConfigFile::creationFails()
{
    QFETCH(QString, dir);
    QFETCH(QString, reason);
    const QString path = dir + "/DBConfig.ini";
    if (!reason.isEmpty()) {
        QFile probe(dir + "/probe");
        if (probe.open(QIODevice::WriteOnly)) {
            probe.remove();
            QSKIP("The directory is writable anyway (running as root)");
        }
    }

    Connection connection;
    preset(connection);
    try {
        Read_INIFile(connection, path);
        QFAIL("no error");
    } catch (const ConfigError& error) {
        const QString prefix = QStringLiteral("Cannot create file \"%1\". ").arg(path);
        QVERIFY2(error.message().startsWith(prefix), qPrintable(error.message()));
        QVERIFY2(error.message().size() > prefix.size(), "the reason is missing");
        if (!reason.isEmpty())
            QVERIFY2(error.message().contains(reason), qPrintable(error.message()));
    }
    QCOMPARE(settingsOf(connection),
        (Settings { "pre-server", "pre-db", "pre-user", "pre-pass", 3399 }));
    QVERIFY(!QFile::exists(path));
}

void TestConfigFile::failedSaveKeepsOldFile()
{
    const QString dir = m_dir.filePath(QStringLiteral("locked"));
    QDir().mkpath(dir);
    const QString path = dir + "/DBConfig.ini";
    const QByteArray text = "[DBConfig]\nserver=old\nport=3306\n";
    writeAll(path, text);
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    auto restore = qScopeGuard([&] {
        QFile::setPermissions(
            dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    });
    QFile probe(dir + "/probe");
    if (probe.open(QIODevice::WriteOnly)) {
        probe.remove();
        QSKIP("The directory is writable anyway (running as root)");
    }
    QVERIFY_THROWS_EXCEPTION(ConfigError, saveConnectionSettings(path, "new", "u", "p", "3307"));
    QCOMPARE(readAll(path), text);
}

void TestConfigFile::saveKeepsOtherKeys_data()
{
    QTest::addColumn<QByteArray>("lineEnd");
    QTest::newRow("LF") << QByteArray("\n");
    QTest::newRow("CRLF") << QByteArray("\r\n");
}

void TestConfigFile::saveKeepsOtherKeys()
{
    QFETCH(QByteArray, lineEnd);
    const QStringList before { "[DBConfig]", "Server=old", "dbcenter=dbcenter", "dbhos=hos",
        "dbtavrik=tavrik_site", "; set by IT", "username=sa", "password=4845526D45773D3D",
        "port=3306", "extra=keep me", "", "[Other]", "server=untouched" };
    writeAll(filePath(), (before.join(QString::fromLatin1(lineEnd)) + lineEnd).toUtf8());

    const QString password = QStringLiteral("ผ่าน 1");
    saveConnectionSettings(filePath(), "db2.hospital.local", "risk", password, "03306");

    // Blank lines are the writer's own layout; every other line stays in its place.
    const QString stored = EncryptText(password);
    QStringList after = QString::fromUtf8(readAll(filePath())).split(nl);
    after.removeAll(QString());
    QCOMPARE(after,
        QStringList({ "[DBConfig]", "Server=db2.hospital.local", "dbcenter=dbcenter", "dbhos=hos",
            "dbtavrik=tavrik_site", "; set by IT", "username=risk", "password=" + stored,
            "port=03306", "extra=keep me", "[Other]", "server=untouched" }));

    const ConfigFile file(filePath());
    QCOMPARE(DecrypTText(file.value("password")), password);
    Connection connection;
    applyConfigToConnection(file, connection, MissingPassword::DecodeCurrent);
    QCOMPARE(connection.port(), 3306);
    QCOMPARE(connection.password(), password);
}

void TestConfigFile::saveToMissingFile()
{
    saveConnectionSettings(filePath(), "db3", "u3", QString(), "3310");
    QCOMPARE(readAll(filePath()),
        lines({ "[DBConfig]", "server=db3", "username=u3", "password=", "port=3310" }));
}

void TestConfigFile::lineBreakIsRefused()
{
    const QByteArray text = "[DBConfig]\nserver=old\n";
    writeAll(filePath(), text);
    for (const QString& server : { QStringLiteral("a\nport=1"), QStringLiteral("a\rb") }) {
        try {
            saveConnectionSettings(filePath(), server, "u", "secret", "3306");
            QFAIL("no error");
        } catch (const ConfigError& error) {
            QVERIFY2(error.message().contains(filePath()), qPrintable(error.message()));
            QVERIFY(!error.message().contains("port=1"));
        }
        QCOMPARE(readAll(filePath()), text);
    }
}

void TestConfigFile::faults_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("detail");
    // Whether the settings window's save (server, username, password, port) mends the file.
    QTest::addColumn<bool>("mendedBySave");

    auto utf16 = [](const QString& text, bool littleEndian) {
        QStringEncoder encoder(littleEndian ? QStringEncoder::Utf16LE : QStringEncoder::Utf16BE);
        return QByteArray(encoder.encode(text));
    };
    const QString settings = QStringLiteral("[DBConfig]\r\nserver=db1\r\nport=3306\r\n");

    const QString noMark = QStringLiteral("it is UTF-16 text without a byte-order mark (save it "
                                          "as UTF-8, or as \"Unicode\" with the mark)");
    QTest::newRow("UTF-16 without its mark") << utf16(settings, true) << noMark << false;
    QTest::newRow("UTF-16 big-endian without its mark")
        << utf16(settings, false) << noMark << false;
    QTest::newRow("UTF-16 cut in half a character")
        << QByteArray("\xFF\xFE") + utf16(settings, true).chopped(1)
        << "it ends in half a UTF-16 character" << false;
    QTest::newRow("binary garbage")
        << QByteArray("\x89PNG\r\n\x1A\n\x00\x00\x00\rIHDR\x00\x00\x01\x00", 20)
        << "line 1 is not UTF-8 text" << false;
    QTest::newRow("NUL inside a value")
        << QByteArray("[DBConfig]\nserver=db1\0evil\nport=3306\n", 37)
        << "the value of \"server\" (line 2) holds a NUL character" << false;
    QTest::newRow("NUL inside a value, UTF-16 with its mark")
        << QByteArray("\xFF\xFE")
            + utf16(QStringLiteral("[DBConfig]\r\nusername=sa%1x\r\n").arg(QChar(0)), true)
        << "the value of \"username\" (line 2) holds a NUL character" << false;
    QTest::newRow("bytes that are no UTF-8 in a value")
        << QByteArray("[DBConfig]\nserver=db1\nusername=\xE0\xB8\n")
        << "the value of \"username\" (line 3) is not UTF-8 text" << false;
    QTest::newRow("control character in a value")
        << QByteArray("[DBConfig]\r\ndbtavrik=tav\x01rik\r\n")
        << "the value of \"dbtavrik\" (line 2) holds a control character (U+0001)" << false;
    QTest::newRow("NUL in another section")
        << QByteArray("[DBConfig]\nserver=db1\n[Other]\n\0\n", 32) << "line 4 holds a NUL character"
        << false;
    for (const char* port :
        { "70000", "0", "-1", "65536", "99999999999", "abc", "", "33.06", "0x10", "๓๓๐๖" })
        QTest::addRow("port \"%s\"", port)
            << QByteArray("[DBConfig]\nserver=db1\nport=") + port + "\n"
            << QStringLiteral("\"port\" is \"%1\", not a port number from 1 to 65535")
                   .arg(QString::fromUtf8(port))
            << true;
    QTest::newRow("key given twice")
        << QByteArray("[DBConfig]\nserver=db1\nport=3306\nserver=db2\n")
        << "\"server\" is given twice (lines 2 and 4)" << true;
    QTest::newRow("key given twice, in two spellings and sections")
        << QByteArray("[DBConfig]\r\nPort=3306\r\n[Other]\r\nx=1\r\n[dbconfig]\r\nport=3307\r\n")
        << "\"Port\" is given twice (lines 2 and 6)" << true;
    QTest::newRow("a key the save does not write, twice")
        << QByteArray("[DBConfig]\ndbtavrik=a\ndbtavrik=b\n")
        << "\"dbtavrik\" is given twice (lines 2 and 3)" << false;
    QTest::newRow("ssl that is no switch") << QByteArray("[DBConfig]\nserver=db1\nssl=required\n")
                                           << "\"ssl\" is \"required\", not 1 or 0" << false;
    // A CA that would quietly not be used.
    QTest::newRow("ssl=0 beside a CA") << QByteArray("[DBConfig]\nssl=0\nssl_ca=ca.pem\n")
                                       << "\"ssl\" is 0 while \"ssl_ca\" is given" << false;
    QTest::newRow("a client key without its certificate")
        << QByteArray("[DBConfig]\nssl=1\nssl_key=me.key\n")
        << "\"ssl_key\" is given without \"ssl_cert\"" << false;
}

void TestConfigFile::faults()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, detail);
    QFETCH(bool, mendedBySave);
    writeAll(filePath(), bytes);
    const QString message = QStringLiteral("Cannot use the settings file \"%1\": %2.")
                                .arg(QDir::toNativeSeparators(filePath()), detail);

    {
        const ConfigFile file(filePath());
        QVERIFY(file.existed());
        QCOMPARE(file.fault(), message);
    }

    // Neither the login nor the start-up falls back to defaults: the fault is told, and the
    // connection keeps what it had.
    const auto mustRefuse = [&](auto&& step) {
        Connection connection;
        preset(connection);
        try {
            step(connection);
            QFAIL("no error");
        } catch (const ConfigError& error) {
            QCOMPARE(error.message(), message);
        }
        QCOMPARE(settingsOf(connection),
            (Settings { "pre-server", "pre-db", "pre-user", "pre-pass", 3399 }));
    };
    mustRefuse([&](Connection& c) {
        applyConfigToConnection(filePath(), c, MissingPassword::DecodeCurrent);
    });
    mustRefuse([&](Connection& c) { Read_INIFile(c, filePath()); });
    QCOMPARE(readAll(filePath()), bytes);

    // The settings window's save writes over a value at fault; what it cannot mend, and a
    // file it could not read whole, stay as they are.
    if (mendedBySave) {
        saveConnectionSettings(filePath(), "db9", "u9", "pw9", "3309");
        const ConfigFile file(filePath());
        QCOMPARE(file.fault(), QString());
        Connection connection;
        applyConfigToConnection(file, connection, MissingPassword::DecodeCurrent);
        QCOMPARE(connection.server(), QStringLiteral("db9"));
        QCOMPARE(connection.port(), 3309);
        QCOMPARE(connection.password(), QStringLiteral("pw9"));
    } else {
        try {
            saveConnectionSettings(filePath(), "db9", "u9", "pw9", "3309");
            QFAIL("no error");
        } catch (const ConfigError& error) {
            QCOMPARE(error.message(), message);
        }
        QCOMPARE(readAll(filePath()), bytes);
    }
}

void TestConfigFile::utf16WithItsMark_data()
{
    QTest::addColumn<QStringEncoder::Encoding>("encoding");
    QTest::addColumn<QByteArray>("mark");
    QTest::newRow("little-endian, as Notepad saves \"Unicode\"")
        << QStringEncoder::Utf16LE << QByteArray("\xFF\xFE");
    QTest::newRow("big-endian") << QStringEncoder::Utf16BE << QByteArray("\xFE\xFF");
}

void TestConfigFile::utf16WithItsMark()
{
    QFETCH(QStringEncoder::Encoding, encoding);
    QFETCH(QByteArray, mark);
    const QString text = QStringLiteral("[DBConfig]\r\nserver=db1\r\ndbtavrik=tv\r\n"
                                        "username=ผู้ใช้\r\npassword=%1\r\nport=3310\r\n")
                             .arg(EncryptText(QStringLiteral("รหัส")));
    QStringEncoder encoder(encoding, QStringEncoder::Flag::WriteBom);
    const QByteArray bytes = encoder.encode(text);
    QVERIFY(bytes.startsWith(mark));
    writeAll(filePath(), bytes);

    Connection connection;
    preset(connection);
    applyConfigToConnection(filePath(), connection, MissingPassword::DecodeCurrent);
    QCOMPARE(settingsOf(connection),
        (Settings { "db1", "tv", QStringLiteral("ผู้ใช้"), QStringLiteral("รหัส"), 3310 }));

    // Saved back in its own encoding, with its mark; Notepad opens it as it was.
    saveConnectionSettings(filePath(), "db2", QStringLiteral("ผู้ใช้"), "pw2", "3311");
    const QByteArray saved = readAll(filePath());
    QVERIFY(saved.startsWith(mark));
    QStringDecoder decoder(
        encoding == QStringEncoder::Utf16LE ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
    const QString savedText = decoder.decode(saved.sliced(2));
    QVERIFY(!decoder.hasError());
    QVERIFY2(savedText.contains(QStringLiteral("username=ผู้ใช้")), qPrintable(savedText));
    QVERIFY2(savedText.contains(QStringLiteral("server=db2")), qPrintable(savedText));
    Connection again;
    applyConfigToConnection(filePath(), again, MissingPassword::DecodeCurrent);
    QCOMPARE(settingsOf(again),
        (Settings { "db2", "tv", QStringLiteral("ผู้ใช้"), QStringLiteral("pw2"), 3311 }));
}

void TestConfigFile::utf8KeepsItsSignature_data()
{
    QTest::addColumn<QByteArray>("signature");
    QTest::newRow("without") << QByteArray();
    QTest::newRow("with") << QByteArray("\xEF\xBB\xBF");
}

void TestConfigFile::utf8KeepsItsSignature()
{
    QFETCH(QByteArray, signature);
    writeAll(filePath(), signature + "[DBConfig]\r\nusername=ผู้ใช้\r\nport=3306\r\n");
    saveConnectionSettings(filePath(), "db2", QStringLiteral("ผู้ใช้"), "pw", "3307");
    const QByteArray saved = readAll(filePath());
    QCOMPARE(saved.startsWith("\xEF\xBB\xBF"), !signature.isEmpty());
    QVERIFY(saved.contains("username=ผู้ใช้"));
    QCOMPARE(ConfigFile(filePath()).fault(), QString());
}

QTEST_GUILESS_MAIN(TestConfigFile)
#include "tst_configfile.moc"
