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

} // namespace Dialogs
