#pragma once

#include <QString>

// What the program says about itself: its version (one, set in the build), the libraries it
// runs with, its licence, and where its settings file is.
namespace ProgramInfo {

QString version();
// The version of the Qt library loaded at run time.
QString qtVersion();
// The version of the MariaDB Connector/C library loaded at run time.
QString clientLibraryVersion();
QString licence();
QString copyright();
// The settings file the program reads, and the file a link there leads to (the same path when
// it is no link; where the link points when nothing is there).
QString settingsPath();
QString settingsTarget();

} // namespace ProgramInfo
