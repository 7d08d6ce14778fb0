#pragma once

#include "ServerIdentity.h"

#include <QtGlobal>

#include <functional>

class Connection;

// One write (a single statement) whose reply may be lost on the way: the network cut, a read
// timeout, the server gone after running it. Such a write is never sent again blindly. After a
// lost reply the old session's statement is ended and waited for, then the caller's look-up
// says whether the write took effect. When that cannot be made certain the outcome stays
// unknown, and the next attempt looks before it writes. Kept by whatever holds the entry the
// user may try again (a page, a form), one per write.
class WriteOnce {
public:
    enum class Outcome {
        // The statement ran and answered: its own result (insert id, rows) is at hand.
        Written,
        // Its reply was lost, now or at an earlier attempt, and the look-up found it done.
        FoundDone,
    };

    // What a write rolled back by a concurrent change of its rows (DbError::isConflict) does.
    enum class OnConflict {
        // Thrown to the caller, who tells the user (the outcome is known: not done).
        Throw,
        // Sent once more, for a write that may safely be repeated (a guarded update that
        // changes nothing the second time); a second conflict is thrown.
        RetryOnce,
    };

    // Runs `write` (one statement on `connection`) unless an earlier attempt whose outcome stayed
    // unknown is found done by `isDone`. After a lost reply: FoundDone when the look-up finds it
    // done; otherwise the error is thrown again, the outcome known ("not done") when nothing of
    // the old session is left running, unknown else. Any other error is thrown as it is (a
    // failing look-up's too, leaving the outcome unknown).
    Outcome run(Connection& connection, const std::function<void()>& write,
        const std::function<bool()>& isDone, OnConflict onConflict = OnConflict::Throw);

    // The look-up alone, for a write whose own checks would refuse a retry that has already
    // taken effect (a key that exists). True when an earlier attempt's outcome was unknown and
    // is now found done: the outcome is known.
    bool foundDoneEarlier(const std::function<bool()>& isDone);

    // A write whose reply was lost, sent on `session` of `server`: by run(), or by an earlier
    // run of the program that ended before the reply was read (killed, the PC's power gone).
    // Ends what that session may still run, on that very server only, then asks `isDone`; true
    // when done. Otherwise the outcome stays unknown, so that the next run() looks first, unless
    // nothing of the old session is left running. A failing look-up throws, the outcome unknown.
    bool settleLost(Connection& connection, qulonglong session, const ServerIdentity& server,
        const std::function<bool()>& isDone);

    // The write was answered, but reading back what it did failed (the connection lost on the
    // way, on a cluster the node gone): the next run() looks before it writes.
    void lookFirstNextTime() { m_unknown = true; }

    // The last attempt ended without knowing whether the write took effect.
    bool outcomeUnknown() const { return m_unknown; }

private:
    bool m_unknown = false;
};
