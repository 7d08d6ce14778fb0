#pragma once

#include "Connection.h"
#include "DbError.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// A settings file that cannot be read or written; the message names the file.
class ConfigError : public DbError {
public:
    using DbError::DbError;
};

// DBConfig.ini beside the running executable (or the path set for tests).
QString configFilePath();
// An empty path goes back to the executable's directory.
void setConfigFilePathOverride(const QString& path);

// The keys of section "DBConfig" of one settings file. Names match without regard to case;
// keys are updated in place and new ones go to the end of the section, so hand edits and the
// order of the file survive a save. Text is UTF-8 (with or without its signature) or UTF-16
// with its byte-order mark, as Notepad saves "Unicode"; CRLF line ends are read as well, and a
// save keeps the file's encoding.
class ConfigFile {
public:
    // Reads the file when there is one; a missing file reads as empty. Throws ConfigError when
    // the file is there but cannot be opened or read. What it holds is checked by fault().
    explicit ConfigFile(const QString& path);
    ~ConfigFile();
    ConfigFile(const ConfigFile&) = delete;
    ConfigFile& operator=(const ConfigFile&) = delete;

    QString path() const;
    bool existed() const;
    // Why the file cannot serve as settings, naming the file and the key (or line) at fault;
    // empty when it can. Faults: a line that is no text (UTF-16 without its mark, bytes that
    // are no UTF-8, a NUL or control character), a key of DBConfig given twice, a "port" that
    // is no port from 1 to 65535, an "ssl" that is no switch, "ssl=0" beside a TLS file (which
    // would quietly not be used), "ssl_key" without "ssl_cert". The values that could be read
    // are still there to show.
    QString fault() const;
    // Throws ConfigError with fault() when there is one.
    void check() const;

    bool contains(const QString& key) const;
    QString value(const QString& key, const QString& defaultValue = QString()) const;
    // Keys of the section as spelt in the file, in file order.
    QStringList keys() const;

    // Throws ConfigError for a value with a line break or NUL: it would spill into other keys.
    // A key given twice in the file is one key again once it is set.
    void setValue(const QString& key, const QString& value);
    // Takes the key out of the section (nothing when it is not there).
    void removeValue(const QString& key);

    // Writes the whole file to a temporary file beside it and renames that over the old one,
    // so a failure leaves the old file as it was. Throws ConfigError naming the file, also
    // when fault() is not empty: what was set must have mended it.
    void save();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// The seven keys of a new settings file, in their order.
void writeDefaultSettings(ConfigFile& file);
// Writes the defaults into the file at `path` and saves it. Throws ConfigError.
void createDefaultConfigFile(const QString& path);

// What the password becomes when the file has no "password" key.
enum class MissingPassword {
    KeepCurrent, // start-up: the connection keeps its password
    DecodeCurrent, // login: the connection's password is read as a stored text and decoded
};

// The TLS keys of the file, as written: "ssl" (1 or 0; on/off and true/false too), "ssl_ca",
// "ssl_cert", "ssl_key". An empty value counts as none.
TlsSettings readTlsKeys(const ConfigFile& file);
// The paths as the connection uses them: a relative one is taken from the folder of the
// settings file at `configPath`, so that certificates can sit beside DBConfig.ini whatever the
// working directory.
TlsSettings resolveTlsPaths(const TlsSettings& written, const QString& configPath);
// Writes the TLS keys: "ssl=1" when they encrypt, "ssl=0" only where the file had an "ssl"
// key; a path that is empty leaves the file. A file without TLS keys that is given none
// stays without them.
void writeTlsKeys(ConfigFile& file, const TlsSettings& written);

// Sets server ("server"), database ("dbtavrik"), user name ("username"), password (decoded
// "password") and port ("port") on the connection, in that order; a missing key keeps the
// connection's value. TLS is what the file's TLS keys say: none when it has none. Does not
// connect. Throws ConfigError, changing nothing, for a file with a fault().
void applyConfigToConnection(
    const ConfigFile& file, Connection& connection, MissingPassword missingPassword);
void applyConfigToConnection(
    const QString& path, Connection& connection, MissingPassword missingPassword);

// Creates the settings file with its defaults when it is missing, then applies it to the
// connection (a failed creation throws and leaves the connection as it was).
void Read_INIFile(Connection& connection);
void Read_INIFile(Connection& connection, const QString& path);

// The connection settings window's save: "server", "username", "password" (encoded) and
// "port" (as typed), in that order; every other key stays as it is.
void saveConnectionSettings(const QString& path, const QString& server, const QString& user,
    const QString& plainPassword, const QString& portText);
// The same, then the TLS keys as written (writeTlsKeys).
void saveConnectionSettings(const QString& path, const QString& server, const QString& user,
    const QString& plainPassword, const QString& portText, const TlsSettings& tls);

// A whole number in decimal: optional spaces around, optional sign, digits; fits an int.
std::optional<int> parseWholeNumber(const QString& text);
// A TCP port: a whole number from 1 to 65535 (a bigger one would wrap to another port).
std::optional<int> parsePort(const QString& text);
// A switch as the MySQL clients write one: 1/0, on/off, true/false, in any case.
std::optional<bool> parseSwitch(const QString& text);
