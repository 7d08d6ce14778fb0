#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A DBConfig.ini in a directory of its own, for tests that point the program at it with
// setConfigFilePathOverride().
class ScratchConfig {
public:
    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.filePath(QStringLiteral("DBConfig.ini")); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }

    // Replaces the file's bytes; false when it cannot be written.
    bool write(const QByteArray& bytes) const;
    // The file's bytes, or nothing when it does not exist.
    QByteArray bytes() const;

private:
    QTemporaryDir m_dir;
};
