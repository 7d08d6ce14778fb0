#include "core/Globals.h"

#include "data/frm_DataModule.h"

QPointer<TfrmDataModule> frmDataModule;
QPointer<TfrmMainfrom> frmMainfrom;
QPointer<TfrmLogin> frmLogin;
QPointer<TfrmConnect> frmConnect;
QPointer<TfrmWriteRisk> frmWriteRisk;
QPointer<TfrmSearch> frmSearch;
QPointer<TfrmRiskMange> frmRiskMange;

Query* windowQuery(const char* objectName, const QString& sql, QObject* owner)
{
    auto* q = new Query(frmDataModule ? frmDataModule->TavrikConnect : nullptr, sql, owner);
    q->setObjectName(QString::fromLatin1(objectName));
    return q;
}

Query* pagedWindowQuery(const char* objectName, const QString& sql, const QString& keysSql,
    const QString& keyField, QObject* owner)
{
    constexpr int firstPageRows = 50;
    constexpr int pageRows = 200;
    constexpr int largestPageRows = 3200;
    Query* q = windowQuery(objectName, sql, owner);
    q->setPaging(keysSql, keyField, pageRows, firstPageRows, largestPageRows);
    return q;
}
