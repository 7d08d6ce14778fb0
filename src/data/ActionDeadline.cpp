#include "ActionDeadline.h"

#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <vector>

namespace {

qint64 budget = 40000;

struct Frame {
    qint64 end; // on now()'s clock
    int loopLevel;
};
// Per thread: a thread of its own (a test's helper) never shares the handlers' actions.
thread_local std::vector<Frame> frames;
thread_local std::vector<qint64> shareEnds;

qint64 now()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer c;
        c.start();
        return c;
    }();
    return clock.elapsed();
}

int loopLevel() { return QThread::currentThread()->loopLevel(); }

} // namespace

ActionDeadline::ActionDeadline()
{
    const int level = loopLevel();
    if (!frames.empty() && frames.back().loopLevel >= level)
        return; // the same action, reached through a helper that guards too
    frames.push_back({ now() + budget, level });
    m_owns = true;
}

ActionDeadline::~ActionDeadline()
{
    if (!m_owns)
        return;
    frames.pop_back();
    restart();
}

qint64 ActionDeadline::budgetMs() { return budget; }

void ActionDeadline::setBudgetMs(qint64 ms) { budget = std::max<qint64>(ms, 1); }

bool ActionDeadline::isOpen() { return !frames.empty(); }

qint64 ActionDeadline::remainingMs()
{
    if (frames.empty())
        return budget;
    qint64 end = frames.back().end;
    for (qint64 shareEnd : shareEnds)
        end = std::min(end, shareEnd);
    return std::max<qint64>(end - now(), 0);
}

void ActionDeadline::restart()
{
    if (!frames.empty())
        frames.back().end = now() + budget;
}

ActionDeadline::Share::Share(int percent)
{
    shareEnds.push_back(now() + remainingMs() * percent / 100);
}

ActionDeadline::Share::~Share() { shareEnds.pop_back(); }
