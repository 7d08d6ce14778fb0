#pragma once

#include <QPointer>
#include <QString>

class TfrmDataModule;
class TfrmMainfrom;
class TfrmLogin;
class TfrmConnect;
class TfrmWriteRisk;
class TfrmSearch;
class TfrmRiskMange;

// The references the windows share. QPointer: a destroyed window reads as null, so nothing acts
// on a closed window.
extern QPointer<TfrmDataModule> frmDataModule;
extern QPointer<TfrmMainfrom> frmMainfrom;
extern QPointer<TfrmLogin> frmLogin;
extern QPointer<TfrmConnect> frmConnect;
extern QPointer<TfrmWriteRisk> frmWriteRisk; // the newest risk reporting window
extern QPointer<TfrmSearch> frmSearch;
extern QPointer<TfrmRiskMange> frmRiskMange;

// Who is logged in (the risk role included) is data/Session, not a window's text.
