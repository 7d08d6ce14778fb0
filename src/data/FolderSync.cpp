#include "FolderSync.h"

#include <QFile>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace FolderSync {

bool sync(const QString& folder)
{
#ifdef _WIN32
    // No documented flush of a folder's entries: the rename QSaveFile makes is what there is.
    Q_UNUSED(folder);
    return true;
#else
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
#endif
}

} // namespace FolderSync
