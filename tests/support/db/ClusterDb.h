#pragma once

#include "data/Connection.h"

#include <QList>
#include <QString>
#include <QVariant>

// The private Galera cluster of scripts/cluster: three nodes behind HAProxy. Its connection line
// comes from TAVRIK_CLUSTER_DB. The test programs' own databases (TestDb) are made on it, through
// HAProxy, so that the program works there as it would at a site.
namespace ClusterDb {

struct Node {
    int port = 0; // its SQL port, reached directly (not through HAProxy)
    QString pidFile;
};

struct Info {
    QString line;
    QString host;
    int proxyPort = 0;
    QString user;
    QString password;
    QList<Node> nodes;
};

// Fails the whole test program with a clear message when TAVRIK_CLUSTER_DB is not set; points
// TestDb at the cluster on its first call (before any TestDb use).
Info info();

// The node (0-based) a connection's session runs on, by the identity read at its connect; -1
// when none.
int nodeOf(const Connection& connection);

// Configures `connection` for this program's test database on node `node` directly.
void configureNode(Connection& connection, int node);

// SIGKILL, as a machine that dies: returns once the node no longer takes connections.
void kill(int node);
// Starts a killed node again and waits until it has rejoined and is synced (and in service).
void revive(int node);
bool isAlive(int node);
// Nodes that are alive.
QList<int> liveNodes();

// The first column of the first row, asked of node `node` directly (after it has applied every
// write the cluster has committed).
QVariant scalarOn(int node, const QString& sql);

// How many KILL statements node `node` has been sent since it started.
int killsReceived(int node);

} // namespace ClusterDb
