// tavrikdesk-config: reads and writes TavrikDesk's connection settings file (DBConfig.ini) for
// the hospital's IT staff, without starting the program. The password never appears on the
// command line (it would show in the process list) and is never printed, except by "decode".

#include "data/ConfigFile.h"
#include "data/PasswordCodec.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <cstdio>
#include <optional>

namespace {

constexpr int ExitFile = 1; // the file cannot be read or written
constexpr int ExitUsage = 2; // bad command line or input

const char* const HelpText = R"help(Usage: tavrikdesk-config [--file PATH] COMMAND [OPTIONS]

Reads and writes the connection settings file of TavrikDesk (DBConfig.ini, kept beside
TavrikDesk's executable).

Commands:
  show        Print the keys of section [DBConfig] in file order. The password is shown
              only as "password=(set)" or "password=(not set)".
  set         Write the settings given by the options below, in place; other keys and
              the order of the file stay as they are. A missing file is first created
              with TavrikDesk's defaults. Nothing is written when an option is wrong,
              or when the file has a fault the options do not mend.
                --server HOST       database server
                --port N            port, a whole number from 1 to 65535
                --user NAME         database user name
                --password-stdin    read the password as one line from standard input
                --ssl 1|0           1: encrypt the connection and refuse a server that
                                    cannot; 0: no TLS (the TLS files below are removed)
                --ssl-ca FILE       verify the server's certificate, host name included,
                                    against this CA (implies --ssl 1)
                --ssl-cert FILE     a client certificate for servers that ask for one
                --ssl-key FILE      its private key (when not in the certificate's file)
              A relative FILE is taken from the folder of the settings file; an empty
              FILE removes the key.
  encode      Read one line (a password) from standard input; print its stored form.
  decode      Read one line (a stored form) from standard input; print the password.

Options:
  --file PATH   the settings file; default: DBConfig.ini in the current directory
  -h, --help    show this text

The file may be UTF-8 or UTF-16 with its byte-order mark ("Unicode" in Notepad). A file
TavrikDesk cannot use (no text, a NUL or control character, a key given twice, a port
outside 1-65535, an ssl that is no 1 or 0, ssl=0 beside a TLS file, ssl_key without
ssl_cert) is named with the key or line at fault, by show and set alike.

Exit status: 0 done, 1 the file could not be read, used or written, 2 bad command line or
input.
)help";

struct Failure {
    int code;
    QString message;
};

void writeOut(const QString& text)
{
    const QByteArray bytes = (text + u'\n').toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
}

// One line from standard input, without its line end; a missing line is an error, so that an
// empty password is only ever stored on purpose.
QString readLine()
{
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        throw Failure { ExitUsage, QStringLiteral("cannot read standard input") };
    QByteArray line = in.readLine();
    if (line.isEmpty())
        throw Failure { ExitUsage, QStringLiteral("expected one line on standard input") };
    if (line.endsWith('\n'))
        line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(line);
    if (decoder.hasError())
        throw Failure { ExitUsage, QStringLiteral("standard input is not UTF-8 text") };
    return text;
}

int show(const QString& path)
{
    ConfigFile file(path);
    if (!file.existed())
        throw Failure { ExitFile,
            QStringLiteral("\"%1\" does not exist").arg(QDir::toNativeSeparators(path)) };
    // The same faults TavrikDesk itself refuses the file for.
    file.check();
    bool hasPassword = false;
    for (const QString& key : file.keys()) {
        if (key.compare(u"password", Qt::CaseInsensitive) == 0) {
            hasPassword = true;
            writeOut(key
                + (isStoredPasswordText(file.value(key))
                        ? QStringLiteral("=(set)")
                        : QStringLiteral("=(set, but not a stored password text)")));
        } else {
            writeOut(key + u'=' + file.value(key));
        }
    }
    if (!hasPassword)
        writeOut(QStringLiteral("password=(not set)"));
    return 0;
}

struct NewSettings {
    std::optional<QString> server, port, user, password;
    std::optional<bool> ssl;
    std::optional<QString> sslCa, sslCert, sslKey;

    bool setsTls() const { return ssl || sslCa || sslCert || sslKey; }
};

// A TLS file that is not (yet) where the program will look is worth a word, not a refusal: a
// roll-out may copy the certificates after the settings.
void noteMissingFiles(const QString& settingsPath, const TlsSettings& written)
{
    const TlsSettings used = resolveTlsPaths(written, settingsPath);
    const std::pair<const char*, QString> files[]
        = { { "ssl_ca", used.ca }, { "ssl_cert", used.cert }, { "ssl_key", used.key } };
    for (const auto& [key, path] : files) {
        if (path.isEmpty() || QFileInfo(path).isFile())
            continue;
        const QByteArray line = QStringLiteral("tavrikdesk-config: note: %1 names \"%2\", which "
                                               "is not there (yet)\n")
                                    .arg(QLatin1String(key), QDir::toNativeSeparators(path))
                                    .toUtf8();
        std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    }
}

int set(const QString& path, const NewSettings& settings)
{
    // A file with a fault is only written when the values set mend it (save() checks).
    ConfigFile file(path);
    const bool created = !file.existed();
    if (created)
        writeDefaultSettings(file);
    if (settings.server)
        file.setValue(QStringLiteral("server"), *settings.server);
    if (settings.user)
        file.setValue(QStringLiteral("username"), *settings.user);
    if (settings.password)
        file.setValue(QStringLiteral("password"), EncryptText(*settings.password));
    if (settings.port)
        file.setValue(QStringLiteral("port"), *settings.port);
    std::optional<TlsSettings> tls;
    if (settings.setsTls()) {
        tls = readTlsKeys(file);
        if (settings.ssl) {
            tls->required = *settings.ssl;
            if (!*settings.ssl)
                tls->ca = tls->cert = tls->key = QString();
        }
        if (settings.sslCa)
            tls->ca = *settings.sslCa;
        if (settings.sslCert)
            tls->cert = *settings.sslCert;
        if (settings.sslKey)
            tls->key = *settings.sslKey;
        writeTlsKeys(file, *tls);
    }
    file.save();
    if (tls)
        noteMissingFiles(path, *tls);
    if (created)
        writeOut(QStringLiteral("Created %1 with TavrikDesk's defaults")
                     .arg(QDir::toNativeSeparators(path)));
    return 0;
}

int run(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList { QStringLiteral("h"), QStringLiteral("help") });
    const QCommandLineOption fileOption(QStringLiteral("file"), QString(), QStringLiteral("PATH"));
    const QCommandLineOption serverOption(
        QStringLiteral("server"), QString(), QStringLiteral("HOST"));
    const QCommandLineOption portOption(QStringLiteral("port"), QString(), QStringLiteral("N"));
    const QCommandLineOption userOption(QStringLiteral("user"), QString(), QStringLiteral("NAME"));
    const QCommandLineOption passwordOption(QStringLiteral("password-stdin"));
    const QCommandLineOption sslOption(QStringLiteral("ssl"), QString(), QStringLiteral("1|0"));
    const QCommandLineOption sslCaOption(
        QStringLiteral("ssl-ca"), QString(), QStringLiteral("FILE"));
    const QCommandLineOption sslCertOption(
        QStringLiteral("ssl-cert"), QString(), QStringLiteral("FILE"));
    const QCommandLineOption sslKeyOption(
        QStringLiteral("ssl-key"), QString(), QStringLiteral("FILE"));
    parser.addOptions({ help, fileOption, serverOption, portOption, userOption, passwordOption,
        sslOption, sslCaOption, sslCertOption, sslKeyOption });
    if (!parser.parse(arguments))
        throw Failure { ExitUsage, parser.errorText() };
    if (parser.isSet(help)) {
        std::fputs(HelpText, stdout);
        return 0;
    }

    const QStringList commands = parser.positionalArguments();
    if (commands.size() != 1)
        throw Failure { ExitUsage,
            commands.isEmpty() ? QStringLiteral("no command given (try --help)")
                               : QStringLiteral("one command at a time (try --help)") };
    const QString command = commands.first();
    for (const auto& option : { fileOption, serverOption, portOption, userOption, sslOption,
             sslCaOption, sslCertOption, sslKeyOption }) {
        if (parser.values(option).size() > 1)
            throw Failure { ExitUsage,
                QStringLiteral("--%1 given more than once").arg(option.names().first()) };
    }
    if (parser.isSet(fileOption) && parser.value(fileOption).isEmpty())
        throw Failure { ExitUsage, QStringLiteral("--file needs a path") };
    // Absolute, so that messages say which file was meant.
    const QString path = QFileInfo(
        parser.isSet(fileOption) ? parser.value(fileOption) : QStringLiteral("DBConfig.ini"))
                             .absoluteFilePath();

    if (command != u"set") {
        for (const auto& option : { serverOption, portOption, userOption, passwordOption, sslOption,
                 sslCaOption, sslCertOption, sslKeyOption }) {
            if (parser.isSet(option))
                throw Failure { ExitUsage,
                    QStringLiteral("--%1 belongs to the command set").arg(option.names().first()) };
        }
    }

    if (command == u"show")
        return show(path);
    if (command == u"encode") {
        writeOut(EncryptText(readLine()));
        return 0;
    }
    if (command == u"decode") {
        const QString stored = readLine();
        if (!isStoredPasswordText(stored))
            throw Failure { ExitUsage,
                QStringLiteral("standard input is not a stored password text") };
        writeOut(DecrypTText(stored));
        return 0;
    }
    if (command != u"set")
        throw Failure { ExitUsage,
            QStringLiteral("unknown command \"%1\" (try --help)").arg(command) };

    // Every check before the file is touched.
    NewSettings settings;
    if (parser.isSet(serverOption)) {
        settings.server = parser.value(serverOption);
        if (settings.server->trimmed().isEmpty())
            throw Failure { ExitUsage, QStringLiteral("--server needs a host") };
    }
    if (parser.isSet(userOption)) {
        settings.user = parser.value(userOption);
        if (settings.user->trimmed().isEmpty())
            throw Failure { ExitUsage, QStringLiteral("--user needs a name") };
    }
    if (parser.isSet(portOption)) {
        const QString text = parser.value(portOption);
        bool digitsOnly = !text.isEmpty() && text.size() <= 5;
        for (QChar ch : text)
            digitsOnly = digitsOnly && ch >= u'0' && ch <= u'9';
        const int port = digitsOnly ? text.toInt() : 0;
        if (port < 1 || port > 65535)
            throw Failure { ExitUsage,
                QStringLiteral("--port must be a whole number from 1 to 65535, not \"%1\"")
                    .arg(text) };
        settings.port = QString::number(port);
    }
    if (parser.isSet(sslOption)) {
        settings.ssl = parseSwitch(parser.value(sslOption));
        if (!settings.ssl)
            throw Failure { ExitUsage,
                QStringLiteral("--ssl must be 1 or 0, not \"%1\"").arg(parser.value(sslOption)) };
    }
    if (parser.isSet(sslCaOption))
        settings.sslCa = parser.value(sslCaOption);
    if (parser.isSet(sslCertOption))
        settings.sslCert = parser.value(sslCertOption);
    if (parser.isSet(sslKeyOption))
        settings.sslKey = parser.value(sslKeyOption);
    if (settings.ssl == false) {
        for (const auto& file : { settings.sslCa, settings.sslCert, settings.sslKey }) {
            if (file && !file->isEmpty())
                throw Failure { ExitUsage,
                    QStringLiteral("--ssl 0 turns TLS off: it takes no certificate or key") };
        }
    }
    for (const auto& value :
        { settings.server, settings.user, settings.sslCa, settings.sslCert, settings.sslKey }) {
        if (value
            && (value->contains(u'\n') || value->contains(u'\r') || value->contains(QChar(0))))
            throw Failure { ExitUsage, QStringLiteral("a value may not hold a line break") };
    }
    if (!settings.server && !settings.port && !settings.user && !parser.isSet(passwordOption)
        && !settings.setsTls())
        throw Failure { ExitUsage,
            QStringLiteral("set needs --server, --port, --user, --password-stdin or a TLS "
                           "option") };
    if (parser.isSet(passwordOption))
        settings.password = readLine();
    return set(path, settings);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tavrikdesk-config"));
    int code = 0;
    QString message;
    try {
        code = run(QCoreApplication::arguments());
    } catch (const Failure& failure) {
        code = failure.code;
        message = failure.message;
    } catch (const ConfigError& error) {
        code = ExitFile;
        message = error.message();
    } catch (const DbError& error) {
        code = ExitFile;
        message = error.message();
    }
    std::fflush(stdout);
    if (!message.isEmpty()) {
        const QByteArray line
            = QStringLiteral("tavrikdesk-config: %1\n").arg(message.simplified()).toUtf8();
        std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    }
    return code;
}
