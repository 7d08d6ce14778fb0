#include "ScriptedDialogs.h"

#include "widgets/PickDialog.h"

ScriptedDialogs* ScriptedDialogs::install()
{
    auto impl = std::make_unique<ScriptedDialogs>();
    ScriptedDialogs* raw = impl.get();
    Dialogs::install(std::move(impl));
    return raw;
}

QList<ScriptedDialogs::Shown> ScriptedDialogs::take()
{
    QList<Shown> result;
    result.swap(m_shown);
    return result;
}

QList<ScriptedDialogs::Shown> ScriptedDialogs::takeAfterYes(
    const QString& questionKind, const std::function<void()>& press)
{
    answer(true);
    press();
    QList<Shown> shown = take();
    if (!shown.isEmpty() && shown.first().kind == questionKind)
        shown.removeFirst();
    return shown;
}

QStringList ScriptedDialogs::takeTexts()
{
    QStringList texts;
    for (const Shown& s : take())
        texts << s.text;
    return texts;
}

bool ScriptedDialogs::next(const QString& what)
{
    if (m_answers.isEmpty()) {
        m_unexpected << what;
        return false;
    }
    return m_answers.dequeue();
}

void ScriptedDialogs::message(const QString& text) { m_shown.append({ "message", text, {} }); }

bool ScriptedDialogs::confirm(const QString& text)
{
    m_shown.append({ "confirm", text, {} });
    return next(text);
}

void ScriptedDialogs::error(const QString& text) { m_shown.append({ "error", text, {} }); }

bool ScriptedDialogs::pick(PickDialog& dialog)
{
    m_shown.append({ "pick", dialog.title(), dialog.items() });
    return next(dialog.title());
}

bool ScriptedDialogs::ask(const QString& text, const QString& acceptText, const QString& rejectText)
{
    m_shown.append({ "ask", text, { acceptText, rejectText } });
    return next(text);
}
