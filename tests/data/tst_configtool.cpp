#include "BuildSettings.h"
#include "data/PasswordCodec.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

namespace {

#ifdef Q_OS_WIN
const QString toolPath = QStringLiteral(TAVRIK_BINARY_DIR "/tavrikdesk-config.exe");
const QByteArray nl = "\r\n";
#else
const QString toolPath = QStringLiteral(TAVRIK_BINARY_DIR "/tavrikdesk-config");
const QByteArray nl = "\n";
#endif

struct Result {
    int code = -1;
    QByteArray out;
    QByteArray err;
};

Result runTool(const QStringList& arguments, const QByteArray& input = QByteArray(),
    const QString& workingDir = QString())
{
    QProcess process;
    if (!workingDir.isEmpty())
        process.setWorkingDirectory(workingDir);
    process.start(toolPath, arguments);
    if (!process.waitForStarted())
        return {};
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    Result result;
    result.code = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray lines(const QList<QByteArray>& list)
{
    QByteArray text;
    for (const QByteArray& line : list)
        text += line + nl;
    return text;
}

} // namespace

class TestConfigTool : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void encodeDecode_data();
    void encodeDecode();
    void inputLineEnds();
    void setAndShow();
    void defaultFileIsInCurrentDirectory();
    void showPasswordState_data();
    void showPasswordState();
    void badInput_data();
    void badInput();
    void fileProblems_data();
    void fileProblems();
    void setMendsWhatItWrites();
    void utf16WithItsMark();
    void tlsOptions();

private:
    QString filePath() const { return m_dir.filePath(QStringLiteral("DBConfig.ini")); }
    QTemporaryDir m_dir;
};

void TestConfigTool::initTestCase()
{
    QVERIFY2(QFileInfo::exists(toolPath), "build the target tavrikdesk-config first");
    QVERIFY(m_dir.isValid());
}

void TestConfigTool::init() { QFile::remove(filePath()); }

void TestConfigTool::encodeDecode_data()
{
    QTest::addColumn<QString>("password");
    QTest::newRow("empty") << QString("");
    QTest::newRow("ASCII") << QStringLiteral("sa");
    QTest::newRow("Thai") << QStringLiteral("รหัสผ่าน๑๒๓");
    QTest::newRow("spaces and signs") << QStringLiteral("  p@ss word=;#[x]\\ ");
    QTest::newRow("Latin-1 and beyond the BMP") << QStringLiteral("é😀");
}

void TestConfigTool::encodeDecode()
{
    QFETCH(QString, password);
    const Result encoded = runTool({ "encode" }, password.toUtf8() + "\n");
    QCOMPARE(encoded.code, 0);
    QCOMPARE(encoded.err, QByteArray());
    QCOMPARE(encoded.out, EncryptText(password).toLatin1() + nl);

    const Result decoded = runTool({ "decode" }, encoded.out);
    QCOMPARE(decoded.code, 0);
    QCOMPARE(QString::fromUtf8(decoded.out), password + QString::fromLatin1(nl));
}

void TestConfigTool::inputLineEnds()
{
    const QByteArray stored = EncryptText(QStringLiteral("sa")).toLatin1() + nl;
    QCOMPARE(runTool({ "encode" }, "sa").out, stored);
    QCOMPARE(runTool({ "encode" }, "sa\r\n").out, stored);
    // Only the first line counts.
    QCOMPARE(runTool({ "encode" }, "sa\nsecond line\n").out, stored);
}

void TestConfigTool::setAndShow()
{
    const QString password = QStringLiteral("s3cr3t-ผ่าน");
    Result result = runTool({ "--file", filePath(), "set", "--server", "db1.hospital.local",
                                "--port", "3310", "--user", "risk", "--password-stdin" },
        password.toUtf8() + "\n");
    QCOMPARE(result.code, 0);
    QCOMPARE(result.err, QByteArray());
    QVERIFY(!result.out.contains("s3cr3t"));
    QCOMPARE(readAll(filePath()),
        lines({ "[DBConfig]", "server=db1.hospital.local", "dbcenter=dbcenter", "dbhos=hos",
            "dbtavrik=tavrik", "username=risk", "password=" + EncryptText(password).toLatin1(),
            "port=3310" }));

    result = runTool({ "show", "--file", filePath() });
    QCOMPARE(result.code, 0);
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(result.out,
        lines({ "server=db1.hospital.local", "dbcenter=dbcenter", "dbhos=hos", "dbtavrik=tavrik",
            "username=risk", "password=(set)", "port=3310" }));

    // One key changes in place; the rest stays, leading zeros are not kept.
    const QByteArray before = readAll(filePath());
    result = runTool({ "set", "--file", filePath(), "--port", "03311" });
    QCOMPARE(result.code, 0);
    QCOMPARE(result.out, QByteArray());
    QByteArray expected = before;
    expected.replace("port=3310", "port=3311");
    QCOMPARE(readAll(filePath()), expected);
}

void TestConfigTool::defaultFileIsInCurrentDirectory()
{
    const Result result = runTool({ "set", "--user", "u2" }, {}, m_dir.path());
    QCOMPARE(result.code, 0);
    QVERIFY(result.out.contains(filePath().toUtf8()));
    const QByteArray text = readAll(filePath());
    QVERIFY(text.contains(nl + "username=u2" + nl));
    QVERIFY(text.contains("password="
        + EncryptText(QString::fromLatin1(BuildSettings::DefaultDbPassword)).toLatin1()));
}

void TestConfigTool::showPasswordState_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("missing") << QByteArray("[DBConfig]\nserver=a\n")
                             << lines({ "server=a", "password=(not set)" });
    QTest::newRow("empty") << QByteArray("[DBConfig]\nPassword=\n") << lines({ "Password=(set)" });
    QTest::newRow("not a stored text")
        << QByteArray("[DBConfig]\npassword=plaintext\r\n")
        << lines({ "password=(set, but not a stored password text)" });
    QTest::newRow("other sections ignored")
        << QByteArray("[Other]\npassword=x\n[dbconfig]\nport=1\n")
        << lines({ "port=1", "password=(not set)" });
}

void TestConfigTool::showPasswordState()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, expected);
    writeAll(filePath(), text);
    const Result result = runTool({ "--file", filePath(), "show" });
    QCOMPARE(result.code, 0);
    QCOMPARE(result.out, expected);
}

void TestConfigTool::badInput_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    for (const char* port : { "0", "65536", "abc", "-1", "", "3306 ", "+3306", "๓๓๐๖" })
        QTest::addRow("port \"%s\"", port)
            << QStringList { "set", "--port", port, "--server", "new" } << QByteArray();
    QTest::newRow("unknown command") << QStringList { "frob" } << QByteArray();
    QTest::newRow("unknown option") << QStringList { "show", "--bogus" } << QByteArray();
    QTest::newRow("no command") << QStringList {} << QByteArray();
    QTest::newRow("two commands") << QStringList { "show", "set" } << QByteArray();
    QTest::newRow("set option with show")
        << QStringList { "show", "--server", "x" } << QByteArray();
    QTest::newRow("option twice") << QStringList { "set", "--port", "1", "--port", "2" }
                                  << QByteArray();
    QTest::newRow("nothing to set") << QStringList { "set" } << QByteArray();
    QTest::newRow("empty server") << QStringList { "set", "--server", "" } << QByteArray();
    QTest::newRow("line break in server")
        << QStringList { "set", "--server", "a\nport=1" } << QByteArray();
    QTest::newRow("no password line")
        << QStringList { "set", "--port", "1", "--password-stdin" } << QByteArray();
    QTest::newRow("password not UTF-8")
        << QStringList { "set", "--port", "1", "--password-stdin" } << QByteArray("\xff\xfe\n");
    QTest::newRow("decode of a plain text") << QStringList { "decode" } << QByteArray("secret\n");
    QTest::newRow("encode without input") << QStringList { "encode" } << QByteArray();
    QTest::newRow("ssl that is no switch") << QStringList { "set", "--ssl", "yes" } << QByteArray();
    QTest::newRow("ssl 0 with a CA")
        << QStringList { "set", "--ssl", "0", "--ssl-ca", "ca.pem" } << QByteArray();
    QTest::newRow("TLS option with show")
        << QStringList { "show", "--ssl-ca", "x" } << QByteArray();
    QTest::newRow("line break in a TLS file")
        << QStringList { "set", "--ssl-cert", "a\nssl=0" } << QByteArray();
}

void TestConfigTool::badInput()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    const QByteArray text = "[DBConfig]\nserver=old\nport=3306\n";
    writeAll(filePath(), text);

    const Result result = runTool(QStringList { "--file", filePath() } + arguments, input);
    QCOMPARE(result.code, 2);
    QCOMPARE(result.out, QByteArray());
    QVERIFY2(result.err.startsWith("tavrikdesk-config: ") && result.err.count('\n') == 1
            && result.err.endsWith('\n'),
        result.err.constData());
    QVERIFY(!result.err.contains("secret"));
    QCOMPARE(readAll(filePath()), text);
}

void TestConfigTool::fileProblems_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("message");

    // The faults TavrikDesk refuses a file for, told the same way.
    const QString garbled = m_dir.filePath(QStringLiteral("garbled.ini"));
    const QByteArray nul("[DBConfig]\nserver=a\0b\n", 22);
    const QByteArray nulMessage = "Cannot use the settings file \"" + garbled.toUtf8()
        + "\": the value of \"server\" (line 2) holds a NUL character.";
    QTest::newRow("show, NUL") << garbled << nul << QStringList { "show" } << nulMessage;
    QTest::newRow("set, NUL") << garbled << nul << QStringList { "set", "--port", "1" }
                              << nulMessage;
    const QByteArray utf16("[\0D\0B\0C\0o\0n\0f\0i\0g\0]\0\n\0", 22);
    QTest::newRow("show, UTF-16 without its mark")
        << garbled << utf16 << QStringList { "show" }
        << QByteArray("it is UTF-16 text without a byte-order mark");
    const QByteArray twice = "[DBConfig]\nusername=a\nport=3306\nUsername=b\n";
    QTest::newRow("show, key twice") << garbled << twice << QStringList { "show" }
                                     << QByteArray("\"username\" is given twice (lines 2 and 4)");
    QTest::newRow("set, key twice, not mended")
        << garbled << twice << QStringList { "set", "--port", "3307" }
        << QByteArray("\"username\" is given twice (lines 2 and 4)");
    QTest::newRow("show, port out of range")
        << garbled << QByteArray("[DBConfig]\nport=70000\n") << QStringList { "show" }
        << QByteArray("\"port\" is \"70000\", not a port number from 1 to 65535");
    QTest::newRow("set, a client key without its certificate")
        << garbled << QByteArray("[DBConfig]\nport=3306\n")
        << QStringList { "set", "--ssl-key", "me.key" }
        << QByteArray("\"ssl_key\" is given without \"ssl_cert\"");
    QTest::newRow("show, missing") << m_dir.filePath(QStringLiteral("none.ini")) << QByteArray()
                                   << QStringList { "show" } << QByteArray("does not exist");
    const QString plainFile = m_dir.filePath(QStringLiteral("plainfile"));
    QTest::newRow("set, parent is a file")
        << plainFile + "/DBConfig.ini" << QByteArray() << QStringList { "set", "--port", "1" }
        << "Cannot create file \"" + plainFile.toUtf8() + "/DBConfig.ini\". ";
}

void TestConfigTool::fileProblems()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, contents);
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, message);
    writeAll(m_dir.filePath(QStringLiteral("plainfile")), "x");
    if (!contents.isEmpty())
        writeAll(path, contents);

    const Result result = runTool(QStringList { "--file", path } + arguments);
    QCOMPARE(result.code, 1);
    QCOMPARE(result.out, QByteArray());
    QVERIFY2(result.err.contains(message), result.err.constData());
    QCOMPARE(result.err.count('\n'), 1);
    if (!contents.isEmpty())
        QCOMPARE(readAll(path), contents);
    else
        QVERIFY(!QFileInfo(path).isFile());
}

void TestConfigTool::setMendsWhatItWrites()
{
    writeAll(filePath(), "[DBConfig]\r\nusername=a\r\nport=0\r\nusername=b\r\n");
    const Result result
        = runTool({ "--file", filePath(), "set", "--port", "3307", "--user", "risk" });
    QCOMPARE(result.code, 0);
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(runTool({ "--file", filePath(), "show" }).out,
        lines({ "username=risk", "port=3307", "password=(not set)" }));
}

void TestConfigTool::utf16WithItsMark()
{
    // As Notepad saves "Unicode": little-endian with its mark, CRLF.
    QStringEncoder encoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    writeAll(
        filePath(), encoder.encode(QStringLiteral("[DBConfig]\r\nserver=db1\r\nusername=ผู้ใช้\r\n")));
    Result result = runTool({ "--file", filePath(), "show" });
    QCOMPARE(result.code, 0);
    QCOMPARE(result.out, lines({ "server=db1", "username=ผู้ใช้", "password=(not set)" }));

    result = runTool({ "--file", filePath(), "set", "--port", "3310" });
    QCOMPARE(result.code, 0);
    QVERIFY(readAll(filePath()).startsWith("\xFF\xFE"));
    QCOMPARE(runTool({ "--file", filePath(), "show" }).out,
        lines({ "server=db1", "username=ผู้ใช้", "port=3310", "password=(not set)" }));
}

// The TLS keys are set as given, relative paths kept as written; a file missing where the
// program will look is noted, not refused; other settings leave them alone; --ssl 0 turns TLS
// off.
void TestConfigTool::tlsOptions()
{
    writeAll(filePath(), "[DBConfig]\nserver=db1\nport=3306\n");
    writeAll(m_dir.filePath(QStringLiteral("site-ca.pem")), "a CA");
    Result result = runTool({ "--file", filePath(), "set", "--ssl-ca", "site-ca.pem", "--ssl-cert",
        "me.pem", "--ssl-key", "me.key" });
    QCOMPARE(result.code, 0);
    QCOMPARE(result.out, QByteArray());
    QCOMPARE(QList<QByteArray>(result.err.split('\n')),
        QList<QByteArray>({ "tavrikdesk-config: note: ssl_cert names \""
                + m_dir.filePath(QStringLiteral("me.pem")).toUtf8()
                + "\", which is not there (yet)",
            "tavrikdesk-config: note: ssl_key names \""
                + m_dir.filePath(QStringLiteral("me.key")).toUtf8()
                + "\", which is not there (yet)",
            "" }));
    const QByteArray withTls = lines({ "[DBConfig]", "server=db1", "port=3306", "ssl=1",
        "ssl_ca=site-ca.pem", "ssl_cert=me.pem", "ssl_key=me.key" });
    QCOMPARE(readAll(filePath()), withTls);
    QCOMPARE(runTool({ "--file", filePath(), "show" }).out,
        lines({ "server=db1", "port=3306", "ssl=1", "ssl_ca=site-ca.pem", "ssl_cert=me.pem",
            "ssl_key=me.key", "password=(not set)" }));

    result = runTool({ "--file", filePath(), "set", "--port", "3307" });
    QCOMPARE(result.code, 0);
    QCOMPARE(result.err, QByteArray());
    QByteArray expected = withTls;
    expected.replace("port=3306", "port=3307");
    QCOMPARE(readAll(filePath()), expected);

    // An empty file name removes its key; the certificate's own file serves as its key.
    result = runTool({ "--file", filePath(), "set", "--ssl-key", "" });
    QCOMPARE(result.code, 0);
    expected.replace("ssl_key=me.key" + nl, "");
    QCOMPARE(readAll(filePath()), expected);

    result = runTool({ "--file", filePath(), "set", "--ssl", "0" });
    QCOMPARE(result.code, 0);
    QCOMPARE(result.err, QByteArray());
    QCOMPARE(readAll(filePath()), lines({ "[DBConfig]", "server=db1", "port=3307", "ssl=0" }));
}

QTEST_GUILESS_MAIN(TestConfigTool)
#include "tst_configtool.moc"
