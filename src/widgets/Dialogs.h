#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class PickDialog;
class QWidget;

// The only place that shows a message box or the pick-list confirmation. The program installs
// the Qt implementation; tests install a scripted one.
class DialogsImpl {
public:
    virtual ~DialogsImpl() = default;
    virtual void message(const QString& text) = 0;
    virtual bool confirm(const QString& text) = 0;
    virtual void error(const QString& text) = 0;
    // Shows the dialog modally; true when it ended with OK.
    virtual bool pick(PickDialog& dialog) = 0;
    // A question with two named answers; true for the first. An implementation without boxes of
    // its own (a tool's, a benchmark's) answers it as a confirmation.
    virtual bool ask(const QString& text, const QString& acceptText, const QString& rejectText)
    {
        Q_UNUSED(acceptText);
        Q_UNUSED(rejectText);
        return confirm(text);
    }
};

namespace Dialogs {

// Replaces the implementation; returns the previous one.
std::unique_ptr<DialogsImpl> install(std::unique_ptr<DialogsImpl> impl);
std::unique_ptr<DialogsImpl> qtDialogs();

// A plain box with OK.
void message(const QString& text);
// A warning with OK and Cancel; true for OK.
bool confirm(const QString& text);
// An error icon with OK.
void error(const QString& text);
bool pick(PickDialog& dialog);
// A question with two named answers; the first is the default button, and Escape or closing the
// box chooses it too: what the user would lose is only ever lost by pressing the second.
bool ask(const QString& text, const QString& acceptText, const QString& rejectText);

} // namespace Dialogs
