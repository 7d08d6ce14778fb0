#include "ProgramInfo.h"

#include "BuildSettings.h"
#include "ConfigFile.h"

#include <QDir>
#include <QFileInfo>

#include <mysql.h>

namespace ProgramInfo {

QString version() { return QString::fromLatin1(BuildSettings::Version); }

QString qtVersion() { return QString::fromLatin1(qVersion()); }

QString clientLibraryVersion() { return QString::fromLatin1(mysql_get_client_info()); }

QString licence() { return QString::fromUtf8(BuildSettings::Licence); }

QString copyright() { return QString::fromUtf8(BuildSettings::Copyright); }

QString settingsPath() { return QDir::toNativeSeparators(configFilePath()); }

QString settingsTarget()
{
    const QFileInfo info(configFilePath());
    if (!info.isSymLink())
        return settingsPath();
    // A package keeps the file under /etc and links it beside the executable.
    const QString target = info.canonicalFilePath();
    return QDir::toNativeSeparators(target.isEmpty() ? info.symLinkTarget() : target);
}

} // namespace ProgramInfo
