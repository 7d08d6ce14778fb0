#include "ServerIdentity.h"

bool ServerIdentity::certainlySame(const ServerIdentity& other) const
{
    // A uuid survives a restart, so it narrows the host down but never stands alone: the start
    // time tells the process.
    return isKnown() && other.isKnown() && uuid == other.uuid && hostName == other.hostName
        && port == other.port && startedAt == other.startedAt;
}
