#include "core/Globals.h"

#include "data/frm_DataModule.h"

QPointer<TfrmDataModule> frmDataModule;
QPointer<TfrmMainfrom> frmMainfrom;
QPointer<TfrmLogin> frmLogin;
QPointer<TfrmConnect> frmConnect;
QPointer<TfrmWriteRisk> frmWriteRisk;
QPointer<TfrmSearch> frmSearch;
QPointer<TfrmRiskMange> frmRiskMange;
