#include "ConfigFile.h"

#include "BuildSettings.h"
#include "Connection.h"
#include "PasswordCodec.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

// Debian's SimpleIni keeps its template bodies behind this switch (the ready-made instances
// are in libsimpleini.so); this is the one file that uses it.
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

#include <string>

namespace {

constexpr const char* Section = "DBConfig";

QString& pathOverride()
{
    static QString path;
    return path;
}

std::string utf8(const QString& text) { return text.toUtf8().toStdString(); }

bool isUtf8Text(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    if (bytes.contains('\0'))
        return false;
    QStringDecoder decoder(QStringDecoder::Utf8);
    [[maybe_unused]] const QString text = decoder.decode(bytes);
    return !decoder.hasError();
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
    QString path;
    bool existed = false;
    bool isText = true;
    CSimpleIniA ini { false, false, false };
};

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
    d->isText = isUtf8Text(bytes);
    if (d->ini.LoadData(bytes.constData(), size_t(bytes.size())) < 0)
        throw ConfigError(QStringLiteral("Cannot read file \"%1\". Out of memory")
                              .arg(QDir::toNativeSeparators(path)));
}

ConfigFile::~ConfigFile() = default;

QString ConfigFile::path() const { return d->path; }

bool ConfigFile::existed() const { return d->existed; }

bool ConfigFile::isText() const { return d->isText; }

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
}

void ConfigFile::save()
{
    const QString shownPath = QDir::toNativeSeparators(d->path);
    std::string text;
    // A file that came with a UTF-8 signature keeps it.
    if (d->ini.Save(text, d->ini.IsUnicode()) < 0)
        throw ConfigError(QStringLiteral("Cannot write file \"%1\"").arg(shownPath));

    QSaveFile file(d->path);
    if (!file.open(QIODevice::WriteOnly))
        throw ConfigError(
            QStringLiteral("Cannot create file \"%1\". %2").arg(shownPath, file.errorString()));
    if (file.write(text.data(), qint64(text.size())) != qint64(text.size()) || !file.commit())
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
    connection.setServer(file.value(QStringLiteral("server"), connection.server()));
    connection.setDatabase(file.value(QStringLiteral("dbtavrik"), connection.database()));
    connection.setUserName(file.value(QStringLiteral("username"), connection.userName()));
    if (file.contains(QStringLiteral("password")))
        connection.setPassword(DecrypTText(file.value(QStringLiteral("password"))));
    else if (missingPassword == MissingPassword::DecodeCurrent)
        connection.setPassword(DecrypTText(connection.password()));
    if (const auto port = parsePort(file.value(QStringLiteral("port"))))
        connection.setPort(*port);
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

void saveConnectionSettings(const QString& path, const QString& server, const QString& user,
    const QString& plainPassword, const QString& portText)
{
    ConfigFile file(path);
    file.setValue(QStringLiteral("server"), server);
    file.setValue(QStringLiteral("username"), user);
    file.setValue(QStringLiteral("password"), EncryptText(plainPassword));
    file.setValue(QStringLiteral("port"), portText);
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

std::optional<int> parsePort(const QString& text)
{
    const std::optional<int> value = parseWholeNumber(text);
    if (!value || *value < 1 || *value > 65535)
        return std::nullopt;
    return value;
}
