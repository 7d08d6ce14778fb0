// The report's save through a proxy that breaks the insert on the wire: the request or the
// reply lost, a network gone silent, the server gone before or after running it. Every fault
// ends with the report stored exactly once, or not at all with the user told and the entry
// kept; pressing save again never stores it twice, and no fault holds the window past its
// timeout.
#include "core/Globals.h"
#include "data/frm_DataModule.h"
#include "db/FaultProxy.h"
#include "db/TestDb.h"
#include "reporting/TopicChoice.h"
#include "reporting/WritePage.h"
#include "reporting/frm_WriteRisk.h"
#include "ui/AppFixture.h"
#include "ui/Controls.h"
#include "widgets/LookupComboBox.h"
#include "widgets/MaskedEdit.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTest>

#include <memory>

namespace {

// Short, so that a silent network ends soon.
constexpr int readTimeoutSeconds = 2;
// Only a guard against a frozen window: far above the read timeout (and its retries).
constexpr qint64 freezeGuardMs = 15000;

const QString storedMessage = QStringLiteral("บันทึกข้อมูลเรียบร้อย");
const QString failedPrefix = QStringLiteral("บันทึกข้อมูลไม่สำเร็จ");
const QString eventText = QStringLiteral("ผู้ป่วยได้รับยาผิดชนิด\nพบก่อนรับประทาน แจ้งแพทย์แล้ว");

} // namespace

class TestFaults : public QObject {
    Q_OBJECT

    ScriptedDialogs* dialogs = nullptr;
    std::unique_ptr<FaultProxy> proxy;
    QPointer<TfrmWriteRisk> window;

    QLabel* lblSerial() { return child<QLabel>(window, "lblSerial"); }
    QLineEdit* edtHN() { return child<QLineEdit>(window, "edtHN"); }
    QPlainTextEdit* mmEvent() { return child<QPlainTextEdit>(window, "mmEvent"); }
    QPushButton* btnSaveRiskReport() { return child<QPushButton>(window, "btnSaveRiskReport"); }

    // Topic 2 (clinical, needs an HN and a related department), chosen as the search would.
    void fillEntry()
    {
        TopicChoice topic;
        topic.clinic = QStringLiteral("CLINIC");
        topic.mainChoice = 1;
        topic.secondChoiceId = 2;
        topic.effectId = 1;
        topic.needHn = true;
        topic.needDes = true;
        topic.publicTopic = true;
        topic.publicDep = QStringLiteral("ER");
        window->entryPage()->applyTopic(topic);
        edtHN()->setText(QStringLiteral("650001234"));
        child<MaskedEdit>(window, "scDateEdit1")->setMaskedText(QStringLiteral("28/02/2026"));
        child<MaskedEdit>(window, "scTimeEdit1")->setMaskedText(QStringLiteral("13:45:30"));
        child<LookupComboBox>(window, "clcNeedDes")->setValue(QStringLiteral("IPD1"));
        child<QRadioButton>(window, "rbClinicE")->setChecked(true);
        mmEvent()->setPlainText(eventText);
    }

    static int rowsWithSerial(const QString& serial)
    {
        return TestDb::scalar(
            QStringLiteral("select count(*) from risk_report where serial = '%1'").arg(serial))
            .toInt();
    }
    static int allRows() { return TestDb::scalar("select count(*) from risk_report").toInt(); }
    // The program's inserts the server is still working on (its own thread may be gone).
    static int insertsRunning()
    {
        return TestDb::scalar(
            QStringLiteral("select count(*) from information_schema.processlist "
                           "where db = '%1' and info like 'INSERT INTO risk_report%'")
                .arg(TestDb::info().database))
            .toInt();
    }

    // Presses save and confirms; what was shown after the confirmation, and how long it took.
    QList<ScriptedDialogs::Shown> pressSave(qint64* elapsedMs)
    {
        dialogs->answer(true);
        QElapsedTimer timer;
        timer.start();
        QTest::mouseClick(btnSaveRiskReport(), Qt::LeftButton);
        *elapsedMs = timer.elapsed();
        QList<ScriptedDialogs::Shown> shown = dialogs->take();
        if (!shown.isEmpty() && shown.first().kind == u"pick")
            shown.removeFirst();
        return shown;
    }

    // The one box after the confirmation says stored, or is the save's error.
    static void checkTold(const QList<ScriptedDialogs::Shown>& shown, bool stored)
    {
        QCOMPARE(shown.size(), 1);
        const QString told = shown.first().kind + QStringLiteral(": ") + shown.first().text;
        if (stored)
            QVERIFY2(shown.first().kind == u"message" && shown.first().text == storedMessage,
                qPrintable(told));
        else
            QVERIFY2(shown.first().kind == u"error" && shown.first().text.startsWith(failedPrefix),
                qPrintable(told));
    }

    // After the error: everything typed is still there for the next press.
    void checkEntryKept(const QString& serial)
    {
        QCOMPARE(mmEvent()->toPlainText(), eventText);
        QCOMPARE(edtHN()->text(), QStringLiteral("650001234"));
        QCOMPARE(lblSerial()->text(), serial);
        QVERIFY(btnSaveRiskReport()->isEnabled());
    }

    // The report is there once, whole, and nothing else was stored.
    static void checkStoredOnce(const QString& serial)
    {
        QCOMPARE(rowsWithSerial(serial), 1);
        QCOMPARE(allRows(), 1);
        QCOMPARE(
            TestDb::scalar(
                QStringLiteral("select event from risk_report where serial = '%1'").arg(serial))
                .toString(),
            eventText);
    }

    // The second press, with the network whole again: stored, once in all.
    void retryStoresOnce(const QString& serial)
    {
        qint64 elapsed = 0;
        const QList<ScriptedDialogs::Shown> shown = pressSave(&elapsed);
        checkStoredOnce(serial);
        if (QTest::currentTestFailed())
            return;
        checkTold(shown, true);
    }

private slots:
    void initTestCase()
    {
        dialogs = AppFixture::start();
        const TestDb::Info db = TestDb::info();
        proxy = std::make_unique<FaultProxy>(db.host, db.port);
    }

    void cleanupTestCase()
    {
        delete window;
        proxy.reset();
    }

    void init()
    {
        TestDb::reset();
        AppFixture::loginAsErNurse();
        Connection& connection = *frmDataModule->TavrikConnect;
        TestDb::configure(connection);
        connection.setPort(proxy->port());
        connection.setReadTimeout(readTimeoutSeconds);
        window = new TfrmWriteRisk();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        fillEntry();
    }

    void cleanup()
    {
        QCOMPARE(dialogs->unexpected(), QStringList());
        QVERIFY(!dialogs->pendingAnswers());
        dialogs->take();
        // A case that failed half-way leaves no fault armed and no server down behind.
        proxy->disarm();
        proxy->startServer();
        delete window;
    }

    void faultOnTheInsert_data()
    {
        QTest::addColumn<FaultProxy::Fault>("fault");
        QTest::addColumn<int>("rowsAfterFault"); // what the server holds after the first press
        QTest::addColumn<bool>("toldStored");
        QTest::addColumn<bool>("serverDown"); // the server stays away until the test starts it

        using F = FaultProxy::Fault;
        QTest::newRow("request lost") << F::DropRequest << 0 << false << false;
        QTest::newRow("reply lost: the server stored it") << F::DropReply << 1 << true << false;
        QTest::newRow("silent before the server") << F::SilentRequest << 0 << false << false;
        QTest::newRow("silent after the server stored it") << F::SilentReply << 1 << true << false;
        QTest::newRow("server stops as the insert arrives")
            << F::ServerDownBeforeRun << 0 << false << true;
        // Stored, but the server cannot be asked: the user is told it failed and keeps the
        // entry; the next press finds the row instead of storing a second one.
        QTest::newRow("server stores it and stops before replying")
            << F::ServerDownAfterRun << 1 << false << true;
    }

    void faultOnTheInsert()
    {
        QFETCH(FaultProxy::Fault, fault);
        QFETCH(int, rowsAfterFault);
        QFETCH(bool, toldStored);
        QFETCH(bool, serverDown);
        const QString serial = lblSerial()->text();
        const int firedBefore = proxy->firedCount();
        proxy->arm(fault);

        qint64 elapsed = 0;
        const QList<ScriptedDialogs::Shown> shown = pressSave(&elapsed);
        QCOMPARE(proxy->firedCount(), firedBefore + 1);
        // A silent network is ended by the read timeout, not by the outage ending.
        QVERIFY2(elapsed < freezeGuardMs, qPrintable(QString::number(elapsed) + " ms"));
        const int rows = rowsWithSerial(serial);
        QVERIFY2(rows == rowsAfterFault && allRows() == rowsAfterFault,
            qPrintable(QStringLiteral("%1 row(s) after %2 ms; told %3")
                           .arg(rows)
                           .arg(elapsed)
                           .arg(shown.isEmpty() ? QString() : shown.first().text)));
        checkTold(shown, toldStored);
        if (QTest::currentTestFailed())
            return;
        if (toldStored) {
            checkStoredOnce(serial);
            // The page moved on to the next report.
            QVERIFY(mmEvent()->toPlainText().isEmpty());
            return;
        }
        checkEntryKept(serial);

        if (serverDown)
            proxy->startServer();
        retryStoresOnce(serial);
    }

    // No statement reaches a stopped server; once it is back the same entry saves. A server
    // that came back while the user typed is reached on a new connection at once, whether the
    // connection sat idle for a while or was used a moment ago.
    void serverStopped_data()
    {
        QTest::addColumn<bool>("backBeforeSave");
        QTest::addColumn<int>("idleMs"); // between the server's return and the press
        QTest::newRow("down at the press") << false << 0;
        QTest::newRow("back before the press") << true << 0;
        QTest::newRow("back before the press, connection idle") << true << 1500;
    }

    void serverStopped()
    {
        QFETCH(bool, backBeforeSave);
        QFETCH(int, idleMs);
        const QString serial = lblSerial()->text();
        proxy->stopServer();
        if (backBeforeSave)
            proxy->startServer();
        QTest::qWait(idleMs);

        qint64 elapsed = 0;
        const QList<ScriptedDialogs::Shown> shown = pressSave(&elapsed);
        QVERIFY2(elapsed < freezeGuardMs, qPrintable(QString::number(elapsed) + " ms"));
        checkTold(shown, backBeforeSave);
        if (QTest::currentTestFailed())
            return;
        if (backBeforeSave) {
            checkStoredOnce(serial);
            return;
        }
        QCOMPARE(allRows(), 0);
        checkEntryKept(serial);

        proxy->startServer();
        retryStoresOnce(serial);
    }

    // The server takes longer than the read timeout (the insert waits for a lock another
    // session holds) and stores the report after the program has given up and asked for it.
    // The user may be told it failed, but pressing save again must not store it twice.
    void insertOutlastingTheReadTimeout()
    {
        const QString serial = lblSerial()->text();
        Connection locker;
        TestDb::configure(locker);
        locker.open();
        QSqlQuery lock(locker.sqlDatabase());
        QVERIFY(lock.exec(QStringLiteral("start transaction")));
        // A lock up to the end of the table: every insert waits for the commit.
        QVERIFY(lock.exec(QStringLiteral("select id from risk_report for update")));

        qint64 elapsed = 0;
        const QList<ScriptedDialogs::Shown> shown = pressSave(&elapsed);
        QVERIFY(lock.exec(QStringLiteral("commit")));
        QVERIFY2(elapsed < freezeGuardMs, qPrintable(QString::number(elapsed) + " ms"));
        checkTold(shown, false);
        checkEntryKept(serial);
        if (QTest::currentTestFailed())
            return;
        // The abandoned insert goes on once the lock is gone.
        QTRY_COMPARE_WITH_TIMEOUT(insertsRunning(), 0, 10000);

        retryStoresOnce(serial);
    }
};

QTEST_MAIN(TestFaults)
#include "tst_faults.moc"
