#include "SocketCheck.h"

#ifdef _WIN32
#include <winsock2.h>
#else
#include <poll.h>
#endif

namespace SocketCheck {

bool hasInput(qintptr socket)
{
#ifdef _WIN32
    if (SOCKET(socket) == INVALID_SOCKET)
        return false;
    WSAPOLLFD pfd {};
    pfd.fd = SOCKET(socket);
    pfd.events = POLLRDNORM;
    // Any event counts: a closed peer shows as POLLHUP there, without POLLRDNORM.
    return WSAPoll(&pfd, 1, 0) > 0;
#else
    if (socket < 0)
        return false;
    pollfd pfd {};
    pfd.fd = int(socket);
    pfd.events = POLLIN;
    // Any event counts: data, a hang-up, an error or a socket that is no longer open.
    return ::poll(&pfd, 1, 0) > 0;
#endif
}

} // namespace SocketCheck
