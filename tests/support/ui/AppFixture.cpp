#include "AppFixture.h"

#include "core/Globals.h"
#include "app/frm_Main.h"
#include "data/Session.h"
#include "data/frm_DataModule.h"
#include "db/TestDb.h"
#include "widgets/Handlers.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTimer>

namespace AppFixture {

ScriptedDialogs* start()
{
    QLocale::setDefault(QLocale(QLocale::Thai, QLocale::Thailand));
    ScriptedDialogs* dialogs = ScriptedDialogs::install();
    // As the program does: the busy cursor, and the progress box of a slow statement.
    installBusyCursor();
    if (!frmDataModule)
        frmDataModule = new TfrmDataModule(QCoreApplication::instance());
    TestDb::configure(*frmDataModule->TavrikConnect);
    if (!frmMainfrom) {
        frmMainfrom = new TfrmMainfrom();
        frmMainfrom->Timer1->stop();
    }
    return dialogs;
}

void login(const QString& cid, const QString& fullName, const QString& position,
    const QString& role)
{
    SessionUser user;
    user.cid = cid;
    user.fullName = fullName;
    user.position = position;
    user.role = role;
    Session::start(user);
}

void loginAsErNurse()
{
    login(QStringLiteral("1100000000013"), QStringLiteral("วิภา แสงทอง"),
        QStringLiteral("พยาบาลวิชาชีพ"), QStringLiteral("ER"));
}

void onProgramConnection(const QString& sql)
{
    Query q(frmDataModule->TavrikConnect, sql);
    q.execute();
}

} // namespace AppFixture
