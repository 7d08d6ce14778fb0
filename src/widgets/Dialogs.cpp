#include "Dialogs.h"
#include "Handlers.h"
#include "WaitBox.h"
#include "data/ActionDeadline.h"
#include "data/Query.h"

#include <QGuiApplication>

#include "PickDialog.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {

QWidget* activeParent() { return QApplication::activeWindow(); }

class QtDialogs final : public DialogsImpl {
public:
    void message(const QString& text) override
    {
        QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), text,
            QMessageBox::Ok, activeParent());
        box.exec();
    }
    bool confirm(const QString& text) override
    {
        QMessageBox box(QMessageBox::Warning, QApplication::applicationDisplayName(), text,
            QMessageBox::Ok | QMessageBox::Cancel, activeParent());
        return box.exec() == QMessageBox::Ok;
    }
    void error(const QString& text) override
    {
        QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(), text,
            QMessageBox::Ok, activeParent());
        box.exec();
    }
    bool pick(PickDialog& dialog) override { return dialog.exec() == QDialog::Accepted; }
    bool ask(const QString& text, const QString& acceptText, const QString& rejectText) override
    {
        QMessageBox box(QMessageBox::Question, QApplication::applicationDisplayName(), text,
            QMessageBox::NoButton, activeParent());
        QPushButton* accept = box.addButton(acceptText, QMessageBox::AcceptRole);
        QPushButton* reject = box.addButton(rejectText, QMessageBox::DestructiveRole);
        box.setDefaultButton(accept);
        box.setEscapeButton(accept);
        box.exec();
        // Only the second button itself says no.
        return box.clickedButton() != reject;
    }
};

std::unique_ptr<DialogsImpl>& current()
{
    static std::unique_ptr<DialogsImpl> impl = std::make_unique<QtDialogs>();
    return impl;
}

} // namespace

namespace Dialogs {

std::unique_ptr<DialogsImpl> install(std::unique_ptr<DialogsImpl> impl)
{
    std::unique_ptr<DialogsImpl> previous = std::move(current());
    current() = std::move(impl);
    return previous;
}

std::unique_ptr<DialogsImpl> qtDialogs() { return std::make_unique<QtDialogs>(); }

// The time the user spends on a box is not the database's: the action's time limit starts
// again from the answer.
struct Answered {
    Answered() = default;
    Answered(const Answered&) = delete;
    Answered& operator=(const Answered&) = delete;
    ~Answered()
    {
        // A box shown while a statement waits (a draft that could not be kept) gives the
        // action no more time.
        if (!Connection::isWaiting())
            ActionDeadline::restart();
    }
};

void message(const QString& text)
{
    const Answered answered;
    current()->message(text);
}
bool confirm(const QString& text)
{
    const Answered answered;
    return current()->confirm(text);
}
void error(const QString& text)
{
    const Answered answered;
    current()->error(text);
}
bool pick(PickDialog& dialog)
{
    const Answered answered;
    return current()->pick(dialog);
}
bool ask(const QString& text, const QString& acceptText, const QString& rejectText)
{
    const Answered answered;
    return current()->ask(text, acceptText, rejectText);
}

} // namespace Dialogs

void installBusyCursor()
{
    Query::setBusyHooks([] { QGuiApplication::setOverrideCursor(Qt::WaitCursor); },
        [] { QGuiApplication::restoreOverrideCursor(); });
    Connection::setWaitHook(&WaitBox::show);
}
