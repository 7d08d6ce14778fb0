#pragma once

#include "Dialogs.h"
#include "data/ActionDeadline.h"
#include "data/Connection.h"
#include "data/DbError.h"

#include <QObject>
#include <QTimer>

#include <exception>
#include <utility>

// The one error path: every event handler runs inside guarded(), so an error that escapes it
// is shown once, in the standard error box, and never crosses a Qt frame.
// It is also one user action: everything the handler does shares one time limit
// (ActionDeadline). While a statement is under way (its progress box on screen, a timer firing
// meanwhile) no handler runs at all: a second press of a button that is still saving does
// nothing, and nothing else reaches the busy connection. Such a run returns false, silently.
template <typename F>
bool guarded(F&& f)
{
    if (Connection::isWaiting())
        return false;
    try {
        const ActionDeadline deadline;
        std::forward<F>(f)();
        return true;
    } catch (const ConnectionBusy&) {
        // Asked for while the connection waited: not the user's error; tried again later.
    } catch (const DbError& e) {
        Dialogs::error(e.message());
    } catch (const std::exception& e) {
        Dialogs::error(QString::fromUtf8(e.what()));
    }
    return false;
}

// For steps where silence is right for the user (an empty choice, a lookup that may find
// nothing). Never for a write. Returns false when something was swallowed.
template <typename F>
bool trap(F&& f)
{
    try {
        std::forward<F>(f)();
        return true;
    } catch (...) {
        return false;
    }
}

// Connects a signal to a handler method without arguments, run inside guarded().
template <typename Sender, typename Signal, typename Receiver>
QMetaObject::Connection handle(Sender* sender, Signal signal, Receiver* receiver,
    void (Receiver::*method)())
{
    return QObject::connect(sender, signal, receiver,
        [receiver, method] { guarded([&] { (receiver->*method)(); }); });
}

// Connects a signal to any callable, run inside guarded() with the signal's arguments.
template <typename Sender, typename Signal, typename F>
QMetaObject::Connection handleWith(Sender* sender, Signal signal, const QObject* context, F f)
{
    return QObject::connect(sender, signal, context,
        [f = std::move(f)](auto&&... args) { guarded([&] { f(args...); }); });
}

// Runs `f` inside guarded() once the event loop comes round. A call the program queues for
// itself is put off while a statement is under way, never dropped as a press would be.
template <typename F>
void later(QObject* context, F f, int delayMs = 0)
{
    QTimer::singleShot(delayMs, context, [context, f = std::move(f)]() mutable {
        if (Connection::isWaiting()) {
            later(context, std::move(f), 50);
            return;
        }
        guarded(f);
    });
}

// Statements that may take a moment show the busy cursor until they end, and a progress box
// once they have taken more than a second (WaitBox).
void installBusyCursor();
