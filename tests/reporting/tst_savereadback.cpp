// The server confirms the save's insert, then goes away before the row is read back, and cannot
// be reached for the read's retry either: the user is told it is not known whether the report
// is stored, with the entry kept, and the next press finds the stored row instead of storing a
// second one.
#include "core/Globals.h"
#include "data/frm_DataModule.h"
#include "db/FaultProxy.h"
#include "db/TestDb.h"
#include "reporting/WritePage.h"
#include "reporting/frm_WriteRisk.h"
#include "ui/AppFixture.h"
#include "ui/Controls.h"
#include "ui/TestTopics.h"
#include "widgets/LookupComboBox.h"
#include "widgets/MaskedEdit.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <memory>

class TestSaveReadBack : public QObject {
    Q_OBJECT

    ScriptedDialogs* dialogs = nullptr;
    std::unique_ptr<FaultProxy> proxy;
    QPointer<TfrmWriteRisk> window;

    QList<ScriptedDialogs::Shown> pressSave()
    {
        return dialogs->takeAfterYes(QStringLiteral("pick"), [this] {
            QTest::mouseClick(child<QPushButton>(window, "btnSaveRiskReport"), Qt::LeftButton);
        });
    }

private slots:
    void initTestCase()
    {
        dialogs = AppFixture::start();
        const TestDb::Info db = TestDb::info();
        proxy = std::make_unique<FaultProxy>(db.host, db.port);
        TestDb::reset();
        AppFixture::loginAsErNurse();
        TestDb::configure(*frmDataModule->TavrikConnect);
        frmDataModule->TavrikConnect->setPort(proxy->port());
    }

    void cleanupTestCase()
    {
        delete window.data();
        proxy.reset();
    }

    void aFailedReadBackIsLookedUpAtTheNextPress()
    {
        window = new TfrmWriteRisk();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        window->entryPage()->applyTopic(clinicalTopicNeedingHn());
        child<QLineEdit>(window, "edtHN")->setText(QStringLiteral("650001234"));
        child<MaskedEdit>(window, "scDateEdit1")->setMaskedText(QStringLiteral("28/02/2026"));
        child<MaskedEdit>(window, "scTimeEdit1")->setMaskedText(QStringLiteral("13:45:30"));
        child<LookupComboBox>(window, "clcNeedDes")->setValue(QStringLiteral("IPD1"));
        child<QRadioButton>(window, "rbClinicE")->setChecked(true);
        child<QPlainTextEdit>(window, "mmEvent")->setPlainText(QStringLiteral("ล้มในหอผู้ป่วย"));
        const QString serial = child<QLabel>(window, "lblSerial")->text();

        proxy->arm(FaultProxy::Fault::ServerDownBeforeRun,
            QByteArrayLiteral("select * from risk_report where serial"));
        QList<ScriptedDialogs::Shown> shown = pressSave();
        QCOMPARE(proxy->firedCount(), 1);
        QCOMPARE(TestDb::scalar("select count(*) from risk_report").toInt(), 1);
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().kind, QStringLiteral("error"));
        QVERIFY2(shown.first().text.contains(QStringLiteral("ยังไม่ทราบว่ารายงานถูกบันทึกแล้วหรือไม่")),
            qPrintable(shown.first().text));
        QCOMPARE(child<QLabel>(window, "lblSerial")->text(), serial);
        QCOMPARE(
            child<QPlainTextEdit>(window, "mmEvent")->toPlainText(), QStringLiteral("ล้มในหอผู้ป่วย"));

        proxy->startServer();
        shown = pressSave();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().text, QStringLiteral("บันทึกข้อมูลเรียบร้อย"));
        QCOMPARE(TestDb::scalar("select count(*) from risk_report").toInt(), 1);
        QCOMPARE(dialogs->unexpected(), QStringList());
    }
};

QTEST_MAIN(TestSaveReadBack)
#include "tst_savereadback.moc"
