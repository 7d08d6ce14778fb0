#pragma once

#include <QtGlobal>

// One user action (a handler run) answers within one time limit, whatever goes wrong inside:
// every step of it (a statement, a read's retry on a new connection, the look-up after a lost
// reply) takes its time from what the action has left, never a timeout of its own anew. The
// handler guard opens one per handler; a statement outside any handler opens its own.
//
// Nested: a handler run from a deeper event loop (a dialog's own loop) is an action of its own
// and gives the enclosing one its full time again when it ends, since the user was busy in that
// dialog meanwhile; a guard opened again at the same loop level is the same action. Only the
// thread that runs the handlers uses it.
class ActionDeadline {
public:
    ActionDeadline();
    ~ActionDeadline();
    ActionDeadline(const ActionDeadline&) = delete;
    ActionDeadline& operator=(const ActionDeadline&) = delete;

    // The whole time of an action (40 s; tests shorten it).
    static qint64 budgetMs();
    static void setBudgetMs(qint64 ms);

    static bool isOpen();
    // What the innermost action has left (never below 0); the whole budget when none is open.
    static qint64 remainingMs();
    // The user has just answered a box: what follows is a new wait from the user's side.
    static void restart();

    // For its lifetime, one step gets only `percent` of what is left, keeping the rest for what
    // must follow it (the look-up after a write whose reply is lost).
    class Share {
    public:
        explicit Share(int percent);
        ~Share();
        Share(const Share&) = delete;
        Share& operator=(const Share&) = delete;
    };

private:
    bool m_owns = false;
};
