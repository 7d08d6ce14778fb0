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
class Query;
class QObject;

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

// A statement of a window or page on the program's one connection, named (objectName) so that
// tests and probes can find it. The SQL text is UTF-8.
Query* windowQuery(const char* objectName, const QString& sql, QObject* owner);
// The same for a long list, read a page at a time (Query::setPaging): keysSql gives the keys
// (keyField) in display order; the first page holds a screen and more, the later ones grow
// from a few hundred rows to a few thousand, so that a long list takes few round trips and no
// single read keeps the window waiting long.
Query* pagedWindowQuery(const char* objectName, const QString& sql, const QString& keysSql,
    const QString& keyField, QObject* owner);
