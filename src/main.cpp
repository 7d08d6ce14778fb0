#include "app/Startup.h"
#include "app/frm_Main.h"
#include "core/Globals.h"
#include "data/frm_DataModule.h"
#include "widgets/Dialogs.h"
#include "widgets/Handlers.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    TfrmMainfrom::prepareApplication();
    installBusyCursor();

    // Start-up is inside the error path too: anything that fails while starting is shown in the
    // standard error box and ends the program with status 1.
    if (!startProgram(app))
        return 1;

    const int status = app.exec();

    finishProgram();
    return status;
}
