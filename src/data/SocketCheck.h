#pragma once

#include <QtGlobal>

// The one place that looks at the connection's socket itself (mysql_get_socket gives it), with
// the system's own call on each platform.
namespace SocketCheck {

// True when something can be read from the socket right now, without waiting: between two
// statements the server sends nothing, so that is its closing of the connection (or a shutdown
// notice). False for an invalid socket (-1, INVALID_SOCKET on Windows).
bool hasInput(qintptr socket);

} // namespace SocketCheck
