#include "WriteOnce.h"

#include "ActionDeadline.h"
#include "Connection.h"

bool WriteOnce::foundDoneEarlier(const std::function<bool()>& isDone)
{
    if (!m_unknown || !isDone())
        return false;
    m_unknown = false;
    return true;
}

WriteOnce::Outcome WriteOnce::run(Connection& connection, const std::function<void()>& write,
    const std::function<bool()>& isDone, OnConflict onConflict)
{
    if (foundDoneEarlier(isDone))
        return Outcome::FoundDone;

    for (int attempt = 0;; ++attempt) {
        // The session the statement goes out on: the one to end if its reply is lost.
        connection.ensureAlive();
        const qulonglong session = connection.threadId();
        const ServerIdentity server = connection.serverIdentity();
        try {
            // The write may take only a part of the action's time: if its reply does not come,
            // what is left is enough to end it on the server and look whether it took effect.
            const ActionDeadline::Share share(65);
            write();
        } catch (const DbError& e) {
            // Rolled back whole, so sending it again cannot do it twice.
            if (e.isConflict() && onConflict == OnConflict::RetryOnce && attempt == 0)
                continue;
            if (!e.isConnectionLost())
                throw;
            if (settleLost(connection, session, server, isDone))
                return Outcome::FoundDone;
            throw;
        }
        m_unknown = false;
        return Outcome::Written;
    }
}

bool WriteOnce::settleLost(Connection& connection, qulonglong session, const ServerIdentity& server,
    const std::function<bool()>& isDone)
{
    // The server may have done it, or may still be about to (a timeout): end what the old
    // session is doing, then look before anyone is told anything.
    m_unknown = true;
    const bool settled = connection.settleLostStatement(session, server);
    if (isDone()) {
        m_unknown = false;
        return true;
    }
    // Not done and nothing left running: it never will be.
    if (settled)
        m_unknown = false;
    return false;
}
