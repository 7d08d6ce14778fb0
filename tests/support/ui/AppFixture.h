#pragma once

#include "ScriptedDialogs.h"

#include <QString>

class TfrmMainfrom;

// The program as the windows see it: the shared data module on the test database, a main window
// (its login gate stopped) and scripted dialogs. One per test program.
namespace AppFixture {

ScriptedDialogs* start();

// Fills the login state as a successful login would.
void login(const QString& cid, const QString& fullName, const QString& position,
    const QString& role);

// The fixture's ER risk person (er1), a department user with private topics.
void loginAsErNurse();

// Runs a statement on the program's own connection (e.g. "set time_zone = '+05:00'").
void onProgramConnection(const QString& sql);

} // namespace AppFixture
