#pragma once

#include <QString>

// The one place that asks the system to put a folder's entries on disk (a file renamed into it
// survives a power cut only then), with the system's own call.
namespace FolderSync {

// False when the system refused; where it offers no such call (Windows) nothing is done.
bool sync(const QString& folder);

} // namespace FolderSync
