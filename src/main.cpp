#include "app/frm_Main.h"
#include "core/Globals.h"
#include "data/frm_DataModule.h"
#include "widgets/Dialogs.h"
#include "widgets/Handlers.h"

#include <QApplication>
#include <QPointer>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    TfrmMainfrom::prepareApplication();
    installBusyCursor();

    // Start-up is inside the error path too: a missing driver or anything else that fails here
    // is shown in the standard error box and ends the program with a failure status.
    const bool started = guarded([&] {
        frmDataModule = new TfrmDataModule(&app);
        // A server away from the built-in address is set in DBConfig.ini, which only the login
        // reads: carry on to it, it reports a connection that does not open.
        frmDataModule->connectDefaults();

        frmMainfrom = new TfrmMainfrom();
        // The frame ends the program even while a top-level administration window is open.
        QObject::connect(frmMainfrom, &QObject::destroyed, &app, &QApplication::quit);
        frmMainfrom->show();
    });
    if (!started)
        return 1;

    const int status = app.exec();

    // Windows still open (administration, login) go before the connection they use.
    QList<QPointer<QWidget>> left;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!w->parentWidget())
            left.append(w);
    for (const QPointer<QWidget>& w : left)
        delete w.data();
    return status;
}
