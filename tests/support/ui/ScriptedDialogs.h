#pragma once

#include "widgets/Dialogs.h"

#include <QList>
#include <QQueue>
#include <QStringList>

#include <functional>

// Records every box the program shows and answers the questions from a queue, without any
// modal loop. A question with no queued answer is a failure of the test.
class ScriptedDialogs final : public DialogsImpl {
public:
    struct Shown {
        QString kind; // "message", "confirm", "error", "pick", "ask"
        QString text; // for "pick": the title
        QStringList lines; // for "pick": the list; for "ask": the two answers
    };

    // Installs a fresh instance for the program and returns it (owned by Dialogs).
    static ScriptedDialogs* install();

    void answer(bool ok) { m_answers.enqueue(ok); }

    // Everything shown since the last take, and forget it.
    QList<Shown> take();
    // Runs `press` (a button whose action asks first) with a yes queued, and takes what was shown
    // after the question: the question itself (a box of `questionKind`, "confirm" or "pick") is
    // left out.
    QList<Shown> takeAfterYes(const QString& questionKind, const std::function<void()>& press);
    // Only the texts, e.g. for QCOMPARE against a list of messages.
    QStringList takeTexts();
    int shownCount() const { return int(m_shown.size()); }
    // Questions that came with no answer queued (each is a test failure).
    QStringList unexpected() const { return m_unexpected; }
    bool pendingAnswers() const { return !m_answers.isEmpty(); }

    void message(const QString& text) override;
    bool confirm(const QString& text) override;
    void error(const QString& text) override;
    bool pick(PickDialog& dialog) override;
    bool ask(const QString& text, const QString& acceptText, const QString& rejectText) override;

private:
    bool next(const QString& what);

    QList<Shown> m_shown;
    QQueue<bool> m_answers;
    QStringList m_unexpected;
};
