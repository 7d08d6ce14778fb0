#pragma once

#include <QString>
#include <stdexcept>

// Every failure of the data layer: the server's (or our own) message and the native code.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& message, int nativeCode = 0);

    QString message() const { return m_message; }
    int nativeCode() const { return m_nativeCode; }

    // The connection to the server is gone (server restarted, timed out, network dropped).
    bool isConnectionLost() const;
    // Another session holds what the statement needs (a row or table lock) for longer than the
    // statement may wait: nothing was done, the database is busy.
    bool isBusy() const;
    // The statement met a concurrent change of the same rows and was rolled back whole: a
    // deadlock, or on a Galera cluster a write of another node certified first. Not done.
    bool isConflict() const { return m_nativeCode == 1213; }
    // The user action ran out of time (a statement cut short counts as a lost connection too).
    bool isTimedOut() const { return m_timedOut; }

    // The action ran out of time; `cut`: a statement was under way and its connection is gone.
    static DbError timedOut(qint64 budgetMs, bool cut);

private:
    QString m_message;
    int m_nativeCode;
    bool m_timedOut = false;
};

// A statement asked for while the connection still waits for another one (a timer or a queued
// call running inside the wait): refused, and not an error to show; the caller tries later.
class ConnectionBusy : public DbError {
public:
    ConnectionBusy();
};
