#include "ConfigFile.h"

#include "BuildSettings.h"
#include "Connection.h"
#include "PasswordCodec.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

// Debian's SimpleIni keeps its template bodies behind this switch (the ready-made instances
// are in libsimpleini.so); this is the one file that uses it.
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

#include <algorithm>
#include <string>

namespace {

constexpr const char* Section = "DBConfig";
// The TLS file keys, in the order they are written.
constexpr const char* TlsFileKeys[] = { "ssl_ca", "ssl_cert", "ssl_key" };

QString& pathOverride()
{
    static QString path;
    return path;
}

std::string utf8(const QString& text) { return text.toUtf8().toStdString(); }

enum class Encoding { Utf8, Utf8Bom, Utf16LE, Utf16BE };

// Without its mark, UTF-16 has a NUL beside nearly every ASCII character.
bool looksLikeUtf16WithoutMark(QByteArrayView bytes)
{
    if (bytes.size() < 4)
        return false;
    qsizetype even = 0;
    qsizetype odd = 0;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        even += bytes[i] == '\0';
        odd += bytes[i + 1] == '\0';
    }
    const qsizetype pairs = bytes.size() / 2;
    return 2 * std::max(even, odd) >= pairs;
}

// Lines as SimpleIni sees them: CR LF, a lone CR and a lone LF each end one.
QList<QByteArrayView> splitLines(QByteArrayView bytes)
{
    QList<QByteArrayView> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\n' && bytes[i] != '\r')
            continue;
        lines.append(bytes.sliced(start, i - start));
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < bytes.size())
        lines.append(bytes.sliced(start));
    return lines;
}

QStringList splitLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\n' && text[i] != u'\r')
            continue;
        lines.append(text.mid(start, i - start));
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.append(text.mid(start));
    return lines;
}

// What makes a line no settings text, empty when it is text.
QString lineFault(const QString& line, bool decoded, const char* encodingName)
{
    if (!decoded)
        return QStringLiteral("is not %1 text").arg(QLatin1String(encodingName));
    for (QChar ch : line) {
        if (ch == QChar(0))
            return QStringLiteral("holds a NUL character");
    }
    for (QChar ch : line) {
        if ((ch < u' ' && ch != u'\t') || ch == QChar(0x7F))
            return QStringLiteral("holds a control character (U+%1)")
                .arg(QString::number(ch.unicode(), 16).toUpper().rightJustified(4, u'0'));
    }
    return {};
}

bool isIniSpace(QChar ch) { return ch == u' ' || ch == u'\t'; }

QString trimIni(QStringView text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && isIniSpace(text[from]))
        ++from;
    while (to > from && isIniSpace(text[to - 1]))
        --to;
    return text.sliced(from, to - from).toString();
}

} // namespace

QString configFilePath()
{
    if (!pathOverride().isEmpty())
        return pathOverride();
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("DBConfig.ini"));
}

void setConfigFilePathOverride(const QString& path) { pathOverride() = path; }

struct ConfigFile::Private {
    // A key of section DBConfig found on more than one line.
    struct Repeated {
        QString key;
        int firstLine = 0;
        int line = 0;
    };

    QString path;
    bool existed = false;
    Encoding encoding = Encoding::Utf8;
    // The first thing in the file that is no settings text. Such a file is never written over:
    // the lines that could not be read would be lost.
    QString textFault;
    QList<Repeated> repeated;
    // Keys set since the file was read (lower case): a repeated key set anew is one line again.
    QStringList setKeys;
    CSimpleIniA ini { false, false, false };

    void read(const QByteArray& bytes);
    QString fault() const;
    QString text(const char* key) const
    {
        const char* value = ini.GetValue(Section, key, nullptr);
        return value ? QString::fromUtf8(value) : QString();
    }
    QString tlsFault() const;
};

QString ConfigFile::Private::tlsFault() const
{
    const QString ssl = text("ssl");
    const std::optional<bool> on = parseSwitch(ssl);
    if (!ssl.isEmpty() && !on)
        return QStringLiteral("\"ssl\" is \"%1\", not 1 or 0").arg(ssl);
    for (const char* key : TlsFileKeys) {
        if (on == false && !text(key).isEmpty())
            return QStringLiteral("\"ssl\" is 0 while \"%1\" is given").arg(QLatin1String(key));
    }
    if (!text("ssl_key").isEmpty() && text("ssl_cert").isEmpty())
        return QStringLiteral("\"ssl_key\" is given without \"ssl_cert\"");
    return {};
}

void ConfigFile::Private::read(const QByteArray& bytes)
{
    QByteArrayView body = bytes;
    if (body.startsWith("\xEF\xBB\xBF")) {
        encoding = Encoding::Utf8Bom;
        body = body.sliced(3);
    } else if (body.startsWith("\xFF\xFE")) {
        encoding = Encoding::Utf16LE;
        body = body.sliced(2);
    } else if (body.startsWith("\xFE\xFF")) {
        encoding = Encoding::Utf16BE;
        body = body.sliced(2);
    } else if (looksLikeUtf16WithoutMark(body)) {
        textFault = QStringLiteral("it is UTF-16 text without a byte-order mark (save it as "
                                   "UTF-8, or as \"Unicode\" with the mark)");
        return;
    }

    // Each line decoded by itself, so that a fault can be put down to its line.
    QStringList lines;
    QList<bool> decoded;
    const bool utf16 = encoding == Encoding::Utf16LE || encoding == Encoding::Utf16BE;
    const char* encodingName = utf16 ? "UTF-16" : "UTF-8";
    if (utf16) {
        if (body.size() % 2 != 0) {
            textFault = QStringLiteral("it ends in half a UTF-16 character");
            return;
        }
        QStringDecoder decoder(
            encoding == Encoding::Utf16LE ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
            QStringDecoder::Flag::Stateless);
        const QString text = decoder.decode(body);
        lines = splitLines(text);
        for (const QString& line : std::as_const(lines))
            decoded.append(!decoder.hasError() || !line.contains(QChar::ReplacementCharacter));
    } else {
        for (QByteArrayView lineBytes : splitLines(body)) {
            QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            lines.append(decoder.decode(lineBytes));
            decoded.append(!decoder.hasError());
        }
    }

    // The lines as SimpleIni reads them: blanks, comments, [section], key=value; anything
    // else is skipped by it. Keys of DBConfig are noted to find one given twice.
    QStringList clean;
    bool inSection = false;
    QHash<QString, Repeated> keyLines; // first line of each key, by its name in lower case
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int lineNo = int(i + 1);
        const QString& line = lines[i];
        const QString trimmed = trimIni(line);
        const bool isSection = trimmed.startsWith(u'[') && trimmed.contains(u']');
        const bool isComment = trimmed.startsWith(u';') || trimmed.startsWith(u'#');
        const qsizetype equals = trimmed.indexOf(u'=');
        const QString key = !trimmed.startsWith(u'[') && !isComment && equals > 0
            ? trimIni(QStringView(trimmed).first(equals))
            : QString();

        const QString fault = lineFault(line, decoded[i], encodingName);
        if (!fault.isEmpty()) {
            if (textFault.isEmpty())
                textFault = key.isEmpty()
                    ? QStringLiteral("line %1 %2").arg(QString::number(lineNo), fault)
                    : QStringLiteral("the value of \"%1\" (line %2) %3")
                          .arg(key, QString::number(lineNo), fault);
            continue;
        }
        if (isSection) {
            const QString name = trimIni(QStringView(trimmed).sliced(1, trimmed.indexOf(u']') - 1));
            inSection = name.compare(QLatin1String(Section), Qt::CaseInsensitive) == 0;
        } else if (inSection && !key.isEmpty()) {
            const QString lower = key.toLower();
            if (const auto first = keyLines.constFind(lower); first == keyLines.cend())
                keyLines.insert(lower, { key, lineNo, 0 });
            else if (std::none_of(repeated.cbegin(), repeated.cend(),
                         [&](const Repeated& r) { return r.key.toLower() == lower; }))
                repeated.append({ first->key, first->firstLine, lineNo });
        }
        clean.append(line);
    }
    const QByteArray text = clean.join(u'\n').toUtf8();
    if (ini.LoadData(text.constData(), size_t(text.size())) < 0)
        throw ConfigError(QStringLiteral("Cannot read file \"%1\". Out of memory")
                              .arg(QDir::toNativeSeparators(path)));
}

QString ConfigFile::Private::fault() const
{
    QString detail = textFault;
    for (const Repeated& r : repeated) {
        if (detail.isEmpty() && !setKeys.contains(r.key.toLower()))
            detail = QStringLiteral("\"%1\" is given twice (lines %2 and %3)")
                         .arg(r.key, QString::number(r.firstLine), QString::number(r.line));
    }
    if (detail.isEmpty()) {
        const char* port = ini.GetValue(Section, "port", nullptr);
        if (port && !parsePort(QString::fromUtf8(port)))
            detail = QStringLiteral("\"port\" is \"%1\", not a port number from 1 to 65535")
                         .arg(QString::fromUtf8(port));
    }
    if (detail.isEmpty())
        detail = tlsFault();
    if (detail.isEmpty())
        return {};
    return QStringLiteral("Cannot use the settings file \"%1\": %2.")
        .arg(QDir::toNativeSeparators(path), detail);
}

ConfigFile::ConfigFile(const QString& path)
    : d(std::make_unique<Private>())
{
    d->path = path;
    d->ini.SetSpaces(false);
    QFile file(path);
    if (!file.exists())
        return;
    d->existed = true;
    if (!file.open(QIODevice::ReadOnly))
        throw ConfigError(QStringLiteral("Cannot open file \"%1\". %2")
                              .arg(QDir::toNativeSeparators(path), file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw ConfigError(QStringLiteral("Cannot read file \"%1\". %2")
                              .arg(QDir::toNativeSeparators(path), file.errorString()));
    d->read(bytes);
}

ConfigFile::~ConfigFile() = default;

QString ConfigFile::path() const { return d->path; }

bool ConfigFile::existed() const { return d->existed; }

QString ConfigFile::fault() const { return d->fault(); }

void ConfigFile::check() const
{
    if (const QString fault = d->fault(); !fault.isEmpty())
        throw ConfigError(fault);
}

bool ConfigFile::contains(const QString& key) const
{
    return d->ini.GetValue(Section, utf8(key).c_str(), nullptr) != nullptr;
}

QString ConfigFile::value(const QString& key, const QString& defaultValue) const
{
    const char* text = d->ini.GetValue(Section, utf8(key).c_str(), nullptr);
    return text ? QString::fromUtf8(text) : defaultValue;
}

QStringList ConfigFile::keys() const
{
    CSimpleIniA::TNamesDepend names;
    d->ini.GetAllKeys(Section, names);
    names.sort(CSimpleIniA::Entry::LoadOrder());
    QStringList result;
    for (const auto& name : names)
        result.append(QString::fromUtf8(name.pItem));
    return result;
}

void ConfigFile::setValue(const QString& key, const QString& value)
{
    for (QChar ch : value) {
        if (ch == u'\n' || ch == u'\r' || ch == u'\0')
            throw ConfigError(
                QStringLiteral("The value of \"%1\" for file \"%2\" holds a line break")
                    .arg(key, QDir::toNativeSeparators(d->path)));
    }
    if (d->ini.SetValue(Section, utf8(key).c_str(), utf8(value).c_str()) < 0)
        throw ConfigError(QStringLiteral("Cannot set \"%1\" in file \"%2\"")
                              .arg(key, QDir::toNativeSeparators(d->path)));
    d->setKeys.append(key.toLower());
}

void ConfigFile::removeValue(const QString& key)
{
    d->ini.Delete(Section, utf8(key).c_str());
    d->setKeys.append(key.toLower());
}

void ConfigFile::save()
{
    // Writing over a file that could not be read whole would lose what was not understood.
    check();
    const QString shownPath = QDir::toNativeSeparators(d->path);
    std::string text;
    if (d->ini.Save(text, false) < 0)
        throw ConfigError(QStringLiteral("Cannot write file \"%1\"").arg(shownPath));

    // The file keeps its encoding and byte-order mark, so Notepad shows it as it was saved.
    QByteArray bytes;
    switch (d->encoding) {
    case Encoding::Utf8:
        bytes = QByteArray(text.data(), qsizetype(text.size()));
        break;
    case Encoding::Utf8Bom:
        bytes = "\xEF\xBB\xBF" + QByteArray(text.data(), qsizetype(text.size()));
        break;
    case Encoding::Utf16LE:
    case Encoding::Utf16BE: {
        QStringEncoder encoder(
            d->encoding == Encoding::Utf16LE ? QStringEncoder::Utf16LE : QStringEncoder::Utf16BE,
            QStringEncoder::Flag::WriteBom);
        bytes = encoder.encode(QString::fromUtf8(text.data(), qsizetype(text.size())));
        break;
    }
    }

    QSaveFile file(d->path);
    if (!file.open(QIODevice::WriteOnly))
        throw ConfigError(
            QStringLiteral("Cannot create file \"%1\". %2").arg(shownPath, file.errorString()));
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw ConfigError(
            QStringLiteral("Cannot write file \"%1\". %2").arg(shownPath, file.errorString()));
    d->existed = true;
}

void writeDefaultSettings(ConfigFile& file)
{
    file.setValue(QStringLiteral("server"), QStringLiteral("localhost"));
    file.setValue(QStringLiteral("dbcenter"), QStringLiteral("dbcenter"));
    file.setValue(QStringLiteral("dbhos"), QStringLiteral("hos"));
    file.setValue(QStringLiteral("dbtavrik"), QStringLiteral("tavrik"));
    file.setValue(QStringLiteral("username"), QStringLiteral("sa"));
    file.setValue(QStringLiteral("password"),
        EncryptText(QString::fromLatin1(BuildSettings::DefaultDbPassword)));
    file.setValue(QStringLiteral("port"), QStringLiteral("3306"));
}

void createDefaultConfigFile(const QString& path)
{
    ConfigFile file(path);
    writeDefaultSettings(file);
    file.save();
}

void applyConfigToConnection(
    const ConfigFile& file, Connection& connection, MissingPassword missingPassword)
{
    // A file that cannot be read as settings is said so, never taken as defaults.
    file.check();
    connection.setServer(file.value(QStringLiteral("server"), connection.server()));
    connection.setDatabase(file.value(QStringLiteral("dbtavrik"), connection.database()));
    connection.setUserName(file.value(QStringLiteral("username"), connection.userName()));
    if (file.contains(QStringLiteral("password")))
        connection.setPassword(DecrypTText(file.value(QStringLiteral("password"))));
    else if (missingPassword == MissingPassword::DecodeCurrent)
        connection.setPassword(DecrypTText(connection.password()));
    if (const auto port = parsePort(file.value(QStringLiteral("port"))))
        connection.setPort(*port); // checked above: a "port" key holds a port
    connection.setTls(resolveTlsPaths(readTlsKeys(file), file.path()));
}

TlsSettings readTlsKeys(const ConfigFile& file)
{
    TlsSettings tls;
    tls.required = parseSwitch(file.value(QStringLiteral("ssl"))).value_or(false);
    tls.ca = file.value(QStringLiteral("ssl_ca"));
    tls.cert = file.value(QStringLiteral("ssl_cert"));
    tls.key = file.value(QStringLiteral("ssl_key"));
    return tls;
}

TlsSettings resolveTlsPaths(const TlsSettings& written, const QString& configPath)
{
    const QDir folder = QFileInfo(configPath).absoluteDir();
    const auto resolve = [&](const QString& path) {
        return path.isEmpty() ? path : QDir::cleanPath(folder.absoluteFilePath(path));
    };
    TlsSettings tls = written;
    tls.ca = resolve(written.ca);
    tls.cert = resolve(written.cert);
    tls.key = resolve(written.key);
    return tls;
}

void writeTlsKeys(ConfigFile& file, const TlsSettings& written)
{
    if (written.encrypts())
        file.setValue(QStringLiteral("ssl"), QStringLiteral("1"));
    else if (file.contains(QStringLiteral("ssl")))
        file.setValue(QStringLiteral("ssl"), QStringLiteral("0"));
    const QString paths[] = { written.ca, written.cert, written.key };
    for (int i = 0; i < 3; ++i) {
        const QString key = QLatin1String(TlsFileKeys[i]);
        if (!paths[i].isEmpty())
            file.setValue(key, paths[i]);
        else if (file.contains(key))
            file.removeValue(key);
    }
}

void applyConfigToConnection(
    const QString& path, Connection& connection, MissingPassword missingPassword)
{
    const ConfigFile file(path);
    applyConfigToConnection(file, connection, missingPassword);
}

void Read_INIFile(Connection& connection) { Read_INIFile(connection, configFilePath()); }

void Read_INIFile(Connection& connection, const QString& path)
{
    if (!QFileInfo::exists(path))
        createDefaultConfigFile(path);
    applyConfigToConnection(path, connection, MissingPassword::KeepCurrent);
}

static void setConnectionKeys(ConfigFile& file, const QString& server, const QString& user,
    const QString& plainPassword, const QString& portText)
{
    file.setValue(QStringLiteral("server"), server);
    file.setValue(QStringLiteral("username"), user);
    file.setValue(QStringLiteral("password"), EncryptText(plainPassword));
    file.setValue(QStringLiteral("port"), portText);
}

void saveConnectionSettings(const QString& path, const QString& server, const QString& user,
    const QString& plainPassword, const QString& portText)
{
    ConfigFile file(path);
    setConnectionKeys(file, server, user, plainPassword, portText);
    file.save();
}

void saveConnectionSettings(const QString& path, const QString& server, const QString& user,
    const QString& plainPassword, const QString& portText, const TlsSettings& tls)
{
    ConfigFile file(path);
    setConnectionKeys(file, server, user, plainPassword, portText);
    writeTlsKeys(file, tls);
    file.save();
}

std::optional<int> parseWholeNumber(const QString& text)
{
    const QString trimmed = text.trimmed();
    qsizetype i = trimmed.startsWith(u'-') || trimmed.startsWith(u'+') ? 1 : 0;
    if (i == trimmed.size())
        return std::nullopt;
    for (; i < trimmed.size(); ++i) {
        if (trimmed[i] < u'0' || trimmed[i] > u'9')
            return std::nullopt;
    }
    bool ok = false;
    const int value = trimmed.toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}

std::optional<bool> parseSwitch(const QString& text)
{
    const QString word = text.trimmed().toLower();
    if (word == u"1" || word == u"on" || word == u"true")
        return true;
    if (word == u"0" || word == u"off" || word == u"false")
        return false;
    return std::nullopt;
}

std::optional<int> parsePort(const QString& text)
{
    const std::optional<int> value = parseWholeNumber(text);
    if (!value || *value < 1 || *value > 65535)
        return std::nullopt;
    return value;
}
