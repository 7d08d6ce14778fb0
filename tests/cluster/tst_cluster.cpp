// The program on a three-node Galera cluster behind HAProxy (scripts/cluster), with the node
// under its connection killed (SIGKILL) in the middle of a write or a read: before the statement
// runs, after it ran but before its reply, or before the save's read-back. The next statement
// reaches a live node through HAProxy; every write is done exactly once on every surviving node,
// or not at all with the user told and the entry kept (and then done once by the next press);
// no KILL ever goes to another node.
#include "admin/frm_RiskMange.h"
#include "app/frm_Main.h"
#include "core/Globals.h"
#include "data/ActionDeadline.h"
#include "data/Session.h"
#include "data/frm_DataModule.h"
#include "db/ClusterDb.h"
#include "db/KillingRelay.h"
#include "db/TestDb.h"
#include "reporting/WritePage.h"
#include "reporting/frm_WriteRisk.h"
#include "ui/AppFixture.h"
#include "ui/Controls.h"
#include "ui/GridAndLists.h"
#include "ui/TestTopics.h"
#include "widgets/DataGrid.h"
#include "widgets/LookupComboBox.h"
#include "widgets/MaskedEdit.h"
#include "widgets/TaskItem.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTest>

#include <functional>
#include <memory>

Q_DECLARE_METATYPE(KillingRelay::Moment)

namespace {

const QString storedMessage = QStringLiteral("บันทึกข้อมูลเรียบร้อย");
const QString failedPrefix = QStringLiteral("บันทึกข้อมูลไม่สำเร็จ");
const QString eventText = QStringLiteral("ผู้ป่วยลื่นล้มในห้องน้ำ\nแจ้งแพทย์เวรแล้ว");
const QString user1Cid = QStringLiteral("1100000000014");

// The same count on every node still alive: what the cluster holds, whichever node is asked.
int countOnEveryNode(const QString& sql)
{
    const QList<int> live = ClusterDb::liveNodes();
    int first = -1;
    for (int n : live) {
        const int c = ClusterDb::scalarOn(n, sql).toInt();
        if (first == -1)
            first = c;
        if (c != first) {
            QTest::qFail(qPrintable(QStringLiteral("node %1 holds %2, node %3 holds %4: %5")
                                        .arg(live.first() + 1)
                                        .arg(first)
                                        .arg(n + 1)
                                        .arg(c)
                                        .arg(sql)),
                __FILE__, __LINE__);
            return -1;
        }
    }
    return first;
}

// KILL statements received by every node (-1: dead).
QList<int> killsPerNode()
{
    QList<int> kills;
    for (int n = 0; n < 3; ++n)
        kills << (ClusterDb::isAlive(n) ? ClusterDb::killsReceived(n) : -1);
    return kills;
}

// No node still alive has been sent a KILL since `before` (the one that died could not be).
void checkNoKillSent(const QList<int>& before)
{
    const QList<int> after = killsPerNode();
    for (int n = 0; n < 3; ++n) {
        if (after.at(n) >= 0)
            QVERIFY2(after.at(n) == before.at(n), qPrintable(QStringLiteral("node %1").arg(n + 1)));
    }
}

} // namespace

class TestCluster : public QObject {
    Q_OBJECT

    ScriptedDialogs* dialogs = nullptr;
    std::unique_ptr<KillingRelay> relay;
    QPointer<TfrmWriteRisk> window;
    QPointer<TfrmRiskMange> admin;

    Connection& program() { return *frmDataModule->TavrikConnect; }

    // Arms the relay to kill the node the program's connection is on when `marker` passes.
    void killProgramNodeAt(const QByteArray& marker, KillingRelay::Moment moment, int skip = 0)
    {
        program().ensureAlive();
        const int node = ClusterDb::nodeOf(program());
        QVERIFY2(node >= 0, "the program's session is on no node of the cluster");
        relay->arm(
            marker, moment, [node] { ClusterDb::kill(node); }, skip);
    }

    void openRiskWindow()
    {
        AppFixture::loginAsErNurse();
        window = new TfrmWriteRisk();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
    }

    void fillEntry()
    {
        window->entryPage()->applyTopic(clinicalTopicNeedingHn());
        child<QLineEdit>(window, "edtHN")->setText(QStringLiteral("650004321"));
        child<MaskedEdit>(window, "scDateEdit1")->setMaskedText(QStringLiteral("28/02/2026"));
        child<MaskedEdit>(window, "scTimeEdit1")->setMaskedText(QStringLiteral("09:15:00"));
        child<LookupComboBox>(window, "clcNeedDes")->setValue(QStringLiteral("IPD1"));
        child<QRadioButton>(window, "rbClinicC")->setChecked(true);
        child<QPlainTextEdit>(window, "mmEvent")->setPlainText(eventText);
    }

    // Save pressed and confirmed: the boxes shown after the confirmation.
    QList<ScriptedDialogs::Shown> pressSave()
    {
        return dialogs->takeAfterYes(QStringLiteral("pick"), [this] {
            QTest::mouseClick(child<QPushButton>(window, "btnSaveRiskReport"), Qt::LeftButton);
        });
    }

    static void checkTold(
        const QList<ScriptedDialogs::Shown>& shown, const QString& kind, const QString& start)
    {
        const QString told = shown.isEmpty()
            ? QStringLiteral("(nothing)")
            : shown.first().kind + QStringLiteral(": ") + shown.first().text;
        QVERIFY2(shown.size() == 1, qPrintable(told));
        QVERIFY2(
            shown.first().kind == kind && shown.first().text.startsWith(start), qPrintable(told));
    }

    // Which moments each write meets: the node killed before the statement ran (not done,
    // the user told, the next press does it), or after it ran (done, and said so).
    static void moments()
    {
        QTest::addColumn<QByteArray>("marker");
        QTest::addColumn<KillingRelay::Moment>("moment");
        QTest::addColumn<bool>("doneAtOnce");
        using M = KillingRelay::Moment;
        QTest::newRow("node dies as the write arrives") << QByteArray() << M::BeforeRun << false;
        QTest::newRow("node dies after the write, before its reply")
            << QByteArray() << M::AfterRun << true;
    }

private slots:
    void initTestCase()
    {
        ClusterDb::info(); // TestDb works on the cluster from here on
        dialogs = AppFixture::start();
        relay = std::make_unique<KillingRelay>(ClusterDb::info().proxyPort);
    }

    void cleanupTestCase()
    {
        relay.reset();
        for (int n = 0; n < 3; ++n) {
            if (!ClusterDb::isAlive(n))
                ClusterDb::revive(n);
        }
    }

    void init()
    {
        for (int n = 0; n < 3; ++n) {
            if (!ClusterDb::isAlive(n))
                ClusterDb::revive(n);
        }
        TestDb::reset();
        TestDb::configure(program());
        program().setPort(relay->port());
        program().close();
    }

    void cleanup()
    {
        relay->disarm();
        QCOMPARE(dialogs->unexpected(), QStringList());
        QVERIFY(!dialogs->pendingAnswers());
        dialogs->take();
        delete window.data();
        delete admin.data();
        program().close();
        Session::clearForTests();
    }

    // Each node is told apart by its own id, though all run on this machine and started
    // within seconds of each other; the program's sessions there wait for the cluster's
    // writes before they read.
    void theNodesAreToldApart()
    {
        QList<ServerIdentity> nodes;
        for (int n = 0; n < 3; ++n) {
            Connection c;
            ClusterDb::configureNode(c, n);
            c.open();
            QVERIFY(c.isClusterNode());
            QVERIFY(c.serverIdentity().isKnown());
            QVERIFY(!c.serverIdentity().node.isEmpty());
            QCOMPARE(c.run("select @@session.wsrep_sync_wait").result->value(0, 0).toInt(), 7);
            nodes << c.serverIdentity();
        }
        for (int a = 0; a < 3; ++a) {
            for (int b = 0; b < 3; ++b)
                QCOMPARE(nodes.at(a).certainlySame(nodes.at(b)), a == b);
        }
        // Through HAProxy: one of them, the same one again on a new session.
        Connection c;
        TestDb::configure(c);
        c.open();
        const int node = ClusterDb::nodeOf(c);
        QVERIFY(node >= 0);
        QVERIFY(c.serverIdentity().certainlySame(nodes.at(node)));
        c.reconnect();
        QVERIFY(c.serverIdentity().certainlySame(nodes.at(node)));
    }

    // A lost reply on a node that stays: the new session lands on the same node, which ends the
    // old one. The node then dies: the next session is on another node, where nothing is killed.
    void theLostSessionIsEndedOnItsOwnNodeOnly()
    {
        Connection c;
        TestDb::configure(c);
        c.setReadTimeout(1);
        c.open();
        qulonglong lost = c.threadId();
        ServerIdentity server = c.serverIdentity();
        try {
            c.run("select sleep(20)");
            QFAIL("the reply was not lost");
        } catch (const DbError& e) {
            c.noteError(e);
        }
        QVERIFY(c.settleLostStatement(lost, server));
        QVERIFY(c.serverIdentity().certainlySame(server));

        lost = c.threadId();
        server = c.serverIdentity();
        const int node = ClusterDb::nodeOf(c);
        ClusterDb::kill(node);
        const QList<int> killsBefore = killsPerNode();
        c.close();
        QVERIFY(!c.settleLostStatement(lost, server));
        QVERIFY(c.isConnected());
        QVERIFY(ClusterDb::nodeOf(c) != node);
        checkNoKillSent(killsBefore);
    }

    void saveWhileItsNodeDies_data()
    {
        QTest::addColumn<QByteArray>("marker");
        QTest::addColumn<KillingRelay::Moment>("moment");
        QTest::addColumn<bool>("doneAtOnce");
        using M = KillingRelay::Moment;
        const QByteArray insert = "INSERT INTO risk_report";
        const QByteArray readBack = "select * from risk_report where serial";
        QTest::newRow("node dies as the insert arrives") << insert << M::BeforeRun << false;
        QTest::newRow("node dies after storing it, before the reply")
            << insert << M::AfterRun << true;
        // Stored and confirmed by the node, which dies before the row is read back: another
        // node reads it (it waits until it has applied every confirmed write).
        QTest::newRow("node dies before the read-back") << readBack << M::BeforeRun << true;
    }

    void saveWhileItsNodeDies()
    {
        QFETCH(QByteArray, marker);
        QFETCH(KillingRelay::Moment, moment);
        QFETCH(bool, doneAtOnce);
        openRiskWindow();
        fillEntry();
        const QString serial = child<QLabel>(window, "lblSerial")->text();
        const QString stored
            = QStringLiteral("select count(*) from risk_report where serial = '%1'").arg(serial);
        killProgramNodeAt(marker, moment);
        const QList<int> killsBefore = killsPerNode();

        QList<ScriptedDialogs::Shown> shown = pressSave();
        QCOMPARE(relay->firedCount() > 0, true);
        // Another node was never sent a KILL.
        checkNoKillSent(killsBefore);
        if (doneAtOnce) {
            checkTold(shown, QStringLiteral("message"), storedMessage);
            QCOMPARE(countOnEveryNode(stored), 1);
            QCOMPARE(countOnEveryNode("select count(*) from risk_report"), 1);
            return;
        }
        checkTold(shown, QStringLiteral("error"), failedPrefix);
        QCOMPARE(countOnEveryNode("select count(*) from risk_report"), 0);
        // The entry is kept for the next press.
        QCOMPARE(child<QPlainTextEdit>(window, "mmEvent")->toPlainText(), eventText);
        QCOMPARE(child<QLabel>(window, "lblSerial")->text(), serial);

        shown = pressSave();
        checkTold(shown, QStringLiteral("message"), storedMessage);
        QCOMPARE(countOnEveryNode(stored), 1);
        QCOMPARE(countOnEveryNode("select count(*) from risk_report"), 1);
    }

    // The history read on a page at a time: the node dies before a later page is read. The read
    // goes again to a live node; every report is listed once and no error is shown.
    void historyReadOnWhileItsNodeDies()
    {
        TestDb::exec("insert into risk_report (serial, cid, hn, risk_second_choice, event_date, "
                     "event_time, department) select '01012026080000', '1100000000013', "
                     "concat('L', lpad(seq, 4, '0')), 1, date_add('2023-01-01', interval seq "
                     "div 2 day), if(seq mod 2, '20:00:00', '08:00:00'), 'ER' from seq_1_to_450");
        openRiskWindow();
        // The first page's two reads go through; the node dies under the reads that follow.
        killProgramNodeAt("FROM risk_report", KillingRelay::Moment::BeforeRun, 2);
        QTest::mouseClick(child<TaskItem>(window, "btnViewRisk"), Qt::LeftButton);
        auto* grid = child<DataGrid>(window, "cxGrid2");
        QTRY_COMPARE_WITH_TIMEOUT(grid->rowCount(), 450, 40000);
        QCOMPARE(relay->firedCount() > 0, true);
        const QStringList hns = columnTexts(grid, "cxGrid2DBTableView1hn");
        QCOMPARE(QSet<QString>(hns.begin(), hns.end()).size(), 450);
        QCOMPARE(dialogs->takeTexts(), QStringList());
    }

    void acknowledgeWhileItsNodeDies_data() { moments(); }
    void acknowledgeWhileItsNodeDies()
    {
        QFETCH(KillingRelay::Moment, moment);
        QFETCH(bool, doneAtOnce);
        TestDb::exec(QStringLiteral(
            "insert into risk_report (serial, cid, write_date_thai, hn, risk_second_choice, "
            "risk_level, event, event_date, event_time, des_department, department, des_appove) "
            "values ('01032026080000', '1100000000014', '', 'A1', 2, 'C', 'ถึง ER', "
            "'2026-03-01', '08:00:00', 'ER', 'User', 'N')"));
        const QString acknowledged = "select count(*) from risk_report where des_appove = 'Y'";
        openRiskWindow();
        QTest::mouseClick(child<TaskItem>(window, "btnInbox"), Qt::LeftButton);
        auto* list = child<DataGrid>(window, "cxGridInbox");
        QCOMPARE(list->rowCount(), 1);
        list->clickCell(0, "cxGridInboxDBTableView1serial");
        const auto press = [&] {
            return dialogs->takeAfterYes(QStringLiteral("confirm"),
                [&] { child<QPushButton>(window, "btnAcknowledge")->click(); });
        };
        killProgramNodeAt("UPDATE risk_report SET des_appove", moment);
        const QList<int> killsBefore = killsPerNode();
        QList<ScriptedDialogs::Shown> shown = press();
        checkNoKillSent(killsBefore);
        if (doneAtOnce) {
            QVERIFY2(shown.isEmpty(), qPrintable(shown.value(0).text));
            QCOMPARE(countOnEveryNode(acknowledged), 1);
            QCOMPARE(list->rowCount(), 0);
            return;
        }
        checkTold(shown, QStringLiteral("error"), failedPrefix);
        QCOMPARE(countOnEveryNode(acknowledged), 0);
        QCOMPARE(list->rowCount(), 1);
        list->clickCell(0, "cxGridInboxDBTableView1serial");
        shown = press();
        QVERIFY2(shown.isEmpty(), qPrintable(shown.value(0).text));
        QCOMPARE(countOnEveryNode(acknowledged), 1);
    }

    void assignWhileItsNodeDies_data() { moments(); }
    void assignWhileItsNodeDies()
    {
        QFETCH(KillingRelay::Moment, moment);
        QFETCH(bool, doneAtOnce);
        AppFixture::login(QStringLiteral("1100000000011"), QStringLiteral("สมศรี ใจดี"),
            QStringLiteral("พยาบาลวิชาชีพชำนาญการ"), "RM");
        frmMainfrom->dxBarLargeButton4Click();
        admin = frmRiskMange;
        QVERIFY(admin);
        QVERIFY(QTest::qWaitForWindowExposed(admin));
        QTest::mouseClick(child<QAbstractButton>(admin, "btnAdd"), Qt::LeftButton);
        chooseText(child<LookupComboBox>(admin, "clcAccessUser"), QStringLiteral("มานะ ขยันยิ่ง"));
        chooseText(child<LookupComboBox>(admin, "clcDepartment"), QStringLiteral("ผู้ป่วยนอก"));
        const QString holders = "select count(*) from login where risk_user = 'OPD'";
        const QString given
            = QStringLiteral("select count(*) from login where u_cid = '%1' and risk_user = 'OPD'")
                  .arg(user1Cid);
        const auto press = [&] {
            QTest::mouseClick(child<QAbstractButton>(admin, "btnAddTopic"), Qt::LeftButton);
            return dialogs->take();
        };
        killProgramNodeAt("update login set risk_user = 'OPD'", moment);
        const QList<int> killsBefore = killsPerNode();
        QList<ScriptedDialogs::Shown> shown = press();
        checkNoKillSent(killsBefore);
        if (!doneAtOnce) {
            checkTold(shown, QStringLiteral("error"), failedPrefix);
            QCOMPARE(countOnEveryNode(holders), 0);
            QCOMPARE(child<LookupComboBox>(admin, "clcDepartment")->displayText(),
                QStringLiteral("ผู้ป่วยนอก"));
            shown = press();
        }
        QVERIFY2(shown.isEmpty(), qPrintable(shown.value(0).text));
        QCOMPARE(countOnEveryNode(given), 1);
        QCOMPARE(countOnEveryNode(holders), 1);
    }
};

QTEST_MAIN(TestCluster)
#include "tst_cluster.moc"
