#pragma once

#include <QString>

// Which running server a session belongs to. A session id means that session only on the very
// server process that handed it out: behind a load balancer a new connection may land on another
// server, and a restarted server hands the same ids out again, to other people. The nodes of a
// Galera cluster hand out the same ids too, and nodes started together on one machine share the
// host name and nearly the start time: a node is told by its own id in the cluster.
struct ServerIdentity {
    QString uuid; // @@server_uuid where the server has one (MySQL); MariaDB has none
    QString hostName; // @@hostname
    int port = 0; // @@port
    qint64 startedAt = 0; // when the server process started, by its own clock (s); 0: unknown
    // A Galera node's id in its cluster (status wsrep_gcomm_uuid): no two nodes share it and a
    // node takes a new one whenever it (re)joins. Empty on a server outside a cluster.
    QString node;

    // Everything needed to tell this server from another is known.
    bool isKnown() const { return !hostName.isEmpty() && port > 0 && startedAt > 0; }
    // Certainly the same server process; false when either side is not fully known.
    bool certainlySame(const ServerIdentity& other) const;
};
