#include "Startup.h"

#include "core/Globals.h"
#include "data/frm_DataModule.h"
#include "frm_Main.h"
#include "widgets/Handlers.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>

namespace {

// Runs a step once, after the first paint of a window.
class AfterFirstPaint : public QObject {
public:
    AfterFirstPaint(QWidget* window, std::function<void()> step)
        : QObject(window)
        , m_step(std::move(step))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            // After the paint has ended, not inside it.
            QTimer::singleShot(0, this, [this] {
                m_step();
                deleteLater();
            });
        }
        return false;
    }

private:
    std::function<void()> m_step;
};

} // namespace

bool startProgram(QApplication& app, std::function<void(Connection&)> beforeConnect)
{
    return guarded([&] {
        frmDataModule = new TfrmDataModule(&app);
        frmMainfrom = new TfrmMainfrom();
        // The frame ends the program even while a top-level administration window is open.
        QObject::connect(frmMainfrom, &QObject::destroyed, &app, &QApplication::quit);
        new AfterFirstPaint(frmMainfrom, [&app, beforeConnect] {
            const bool connected = guarded([&] {
                Connection& connection = *frmDataModule->TavrikConnect;
                if (beforeConnect)
                    beforeConnect(connection);
                // A server away from the built-in address is set in DBConfig.ini, which only
                // the login reads: carry on to it, it reports a connection that does not open.
                frmDataModule->connectDefaults();
            });
            if (!connected)
                app.exit(1);
        });
        frmMainfrom->show();
    });
}

void finishProgram()
{
    QList<QPointer<QWidget>> left;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!w->parentWidget())
            left.append(w);
    for (const QPointer<QWidget>& w : left)
        delete w.data();
}
