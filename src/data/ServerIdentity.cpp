#include "ServerIdentity.h"

bool ServerIdentity::certainlySame(const ServerIdentity& other) const
{
    // A uuid survives a restart, so it narrows the host down but never stands alone: the start
    // time tells the process. A cluster node's id tells the node even where the rest looks
    // alike; a node and a lone server are never the same.
    return isKnown() && other.isKnown() && uuid == other.uuid && hostName == other.hostName
        && port == other.port && startedAt == other.startedAt && node == other.node;
}
