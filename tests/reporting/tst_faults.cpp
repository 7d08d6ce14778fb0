// The report's save, the history delete, a topic's and a band's insert through a proxy that
// breaks the statement on the wire: the request or the reply lost, a network gone silent, the
// server gone before or after running it. Every fault ends with the write done exactly once, or
// not at all with the user told and the entry kept; pressing again never does it twice, and no
// fault holds the window past its timeout: every press is answered within the action's time
// limit (shortened here), whether the network goes silent or another session holds a lock.
// A statement that takes more than a second shows its progress box, and the button pressed
// again meanwhile does nothing.
#include "core/Globals.h"
#include "data/ActionDeadline.h"
#include "data/frm_DataModule.h"
#include "db/FaultProxy.h"
#include "db/TestDb.h"
#include "reporting/TopicChoice.h"
#include "reporting/WritePage.h"
#include "reporting/frm_WriteRisk.h"
#include "ui/AppFixture.h"
#include "ui/Controls.h"
#include "ui/TestTopics.h"
#include "widgets/DataGrid.h"
#include "widgets/LookupComboBox.h"
#include "widgets/MaskedEdit.h"
#include "widgets/TaskItem.h"
#include "widgets/WaitBox.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// The time of one user action, short so that the suite stays fast. The read timeout stays at
// its 30 s: only the action's own limit may end a silent network in time.
constexpr qint64 budgetMs = 4000;
// Every answer comes within the action's time and this (the box after it is not counted).
constexpr qint64 answerLimitMs = budgetMs + 1500;
const QString busyText = QStringLiteral("ฐานข้อมูลกำลังถูกใช้งาน");

const QString storedMessage = QStringLiteral("บันทึกข้อมูลเรียบร้อย");
const QString failedPrefix = QStringLiteral("บันทึกข้อมูลไม่สำเร็จ");
const QString eventText = QStringLiteral("ผู้ป่วยได้รับยาผิดชนิด\nพบก่อนรับประทาน แจ้งแพทย์แล้ว");
const QString newTopic = QStringLiteral("ผู้ป่วยหนีกลับบ้านระหว่างรอตรวจ");

int count(const QString& table, const QString& where)
{
    return TestDb::scalar(QStringLiteral("select count(*) from %1 where %2").arg(table, where))
        .toInt();
}

// One write of a page under a fault: how it is pressed, what shows it done, and what the user
// must still have after an error.
struct Write {
    QByteArray marker; // in the statement's text: the one the fault strikes
    // One press, any confirmation answered: the boxes shown after it.
    std::function<QList<ScriptedDialogs::Shown>()> press;
    std::function<int()> rows; // the rows the write adds or removes
    int rowsDone = 0; // ... once it is done
    QString failedPrefix;
    std::function<void()> checkKept; // after the error: nothing typed or chosen is lost
    std::function<void()> checkDone; // after it is done: the page shows it as after a plain write
};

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
        window->entryPage()->applyTopic(clinicalTopicNeedingHn());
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
    // Statements of the program's database whose text starts with `marker` that the server is
    // still working on.
    static int runningOnServer(const QByteArray& marker)
    {
        return TestDb::scalar(QStringLiteral("select count(*) from information_schema.processlist "
                                             "where db = '%1' and info like '%2%'")
                                  .arg(TestDb::info().database, QString::fromUtf8(marker)))
            .toInt();
    }

    // The inbox with one report another department addressed to ER, focused.
    Write acknowledge()
    {
        TestDb::exec(QStringLiteral(
            "insert into risk_report (serial, cid, write_date_thai, hn, risk_second_choice, "
            "risk_level, event, event_date, event_time, des_department, department, des_appove) "
            "values ('01032026080000', '1100000000014', '', 'A1', 2, 'C', 'ถึง ER', "
            "'2026-03-01', '08:00:00', 'ER', 'User', 'N')"));
        QTest::mouseClick(child<TaskItem>(window, "btnInbox"), Qt::LeftButton);
        auto* list = child<DataGrid>(window, "cxGridInbox");
        list->clickCell(0, "cxGridInboxDBTableView1serial");

        Write w;
        w.marker = "UPDATE risk_report SET des_appove";
        w.press = [this] {
            return dialogs->takeAfterYes(QStringLiteral("confirm"),
                [this] { child<QPushButton>(window, "btnAcknowledge")->click(); });
        };
        w.rows = [] { return count("risk_report", "des_appove = 'Y'"); };
        w.rowsDone = 1;
        w.failedPrefix = failedPrefix;
        // Still waiting, listed and focused for the next press.
        w.checkKept = [list] {
            QCOMPARE(list->rowCount(), 1);
            QCOMPARE(list->query()->asText("event"), QStringLiteral("ถึง ER"));
        };
        w.checkDone = [list] { QCOMPARE(list->rowCount(), 0); };
        return w;
    }

    // The entry page's save, filled by init().
    Write saveReport()
    {
        const QString serial = lblSerial()->text();
        Write w;
        w.marker = "INSERT INTO risk_report";
        w.press = [this] {
            qint64 elapsed = 0;
            return pressSave(&elapsed);
        };
        w.rows = [] { return allRows(); };
        w.rowsDone = 1;
        w.failedPrefix = failedPrefix;
        w.checkKept = [this, serial] { checkEntryKept(serial); };
        w.checkDone = [serial] { checkStoredOnce(serial); };
        return w;
    }

    // Presses save and confirms; what was shown after the confirmation, and how long it took.
    QList<ScriptedDialogs::Shown> pressSave(qint64* elapsedMs)
    {
        return dialogs->takeAfterYes(QStringLiteral("pick"), [this, elapsedMs] {
            QElapsedTimer timer;
            timer.start();
            QTest::mouseClick(btnSaveRiskReport(), Qt::LeftButton);
            *elapsedMs = timer.elapsed();
        });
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

    // The faults of the other writes; done: the server ran it; toldDone: the first press says so.
    static void faultRows()
    {
        QTest::addColumn<FaultProxy::Fault>("fault");
        QTest::addColumn<bool>("done");
        QTest::addColumn<bool>("toldDone");
        QTest::addColumn<bool>("serverDown"); // until the test starts it again
        using F = FaultProxy::Fault;
        QTest::newRow("request lost") << F::DropRequest << false << false << false;
        QTest::newRow("reply lost") << F::DropReply << true << true << false;
        QTest::newRow("silent before the server") << F::SilentRequest << false << false << false;
        QTest::newRow("silent after the server ran it") << F::SilentReply << true << true << false;
        QTest::newRow("server stops as it arrives")
            << F::ServerDownBeforeRun << false << false << true;
        // Done, but the server cannot be asked: an error now, and the next press finds it done.
        QTest::newRow("server runs it and stops") << F::ServerDownAfterRun << true << false << true;
    }

    // The first press under the fault, then (after an error) a second one with the network
    // whole again: done exactly once in all, and said so.
    void pressUnderFault(const Write& w)
    {
        QFETCH(FaultProxy::Fault, fault);
        QFETCH(bool, done);
        QFETCH(bool, toldDone);
        QFETCH(bool, serverDown);
        const int rowsBefore = w.rows();
        const int firedBefore = proxy->firedCount();
        proxy->arm(fault, w.marker);

        QElapsedTimer timer;
        timer.start();
        QList<ScriptedDialogs::Shown> shown = w.press();
        const qint64 elapsed = timer.elapsed();
        QCOMPARE(proxy->firedCount(), firedBefore + 1);
        QVERIFY2(elapsed < answerLimitMs, qPrintable(QString::number(elapsed) + " ms"));
        const QString told = shown.isEmpty() ? QString() : shown.first().text;
        QVERIFY2(w.rows() == (done ? w.rowsDone : rowsBefore),
            qPrintable(QStringLiteral("%1 row(s); told %2").arg(w.rows()).arg(told)));
        if (toldDone) {
            QVERIFY2(shown.isEmpty(), qPrintable(told));
            w.checkDone();
            return;
        }
        QCOMPARE(shown.size(), 1);
        QVERIFY2(
            shown.first().kind == u"error" && told.startsWith(w.failedPrefix), qPrintable(told));
        w.checkKept();
        if (QTest::currentTestFailed())
            return;

        if (serverDown)
            proxy->startServer();
        shown = w.press();
        QVERIFY2(shown.isEmpty(), qPrintable(shown.value(0).text));
        QCOMPARE(w.rows(), w.rowsDone);
        w.checkDone();
    }

    // The history page with two reports of the nurse's own, H1 focused.
    Write historyDelete()
    {
        for (const char* hn : { "H1", "H2" })
            TestDb::exec(QStringLiteral(
                "insert into risk_report (serial, cid, write_date_thai, hn, risk_second_choice, "
                "risk_level, event_date, event_time, department) values ('01012026080000', "
                "'1100000000013', '', '%1', 1, 'B', '2026-01-10', '08:00:00', 'ER')")
                             .arg(QLatin1String(hn)));
        QTest::mouseClick(child<TaskItem>(window, "btnViewRisk"), Qt::LeftButton);
        auto* list = child<DataGrid>(window, "cxGrid2");
        auto listed = [list] {
            QStringList hns;
            for (int r = 0; r < list->rowCount(); ++r)
                hns << list->cellText(r, "cxGrid2DBTableView1hn");
            return hns;
        };
        list->clickCell(int(listed().indexOf("H1")), "cxGrid2DBTableView1hn");

        Write w;
        w.marker = "delete from risk_report";
        w.press = [this] {
            return dialogs->takeAfterYes(QStringLiteral("confirm"), [this] {
                QTest::mouseClick(child<QPushButton>(window, "btnDeleteReccord"), Qt::LeftButton);
            });
        };
        w.rows = [] { return count("risk_report", "1"); };
        w.rowsDone = 1;
        w.failedPrefix = QStringLiteral("ลบข้อมูลไม่สำเร็จ");
        // Still listed and focused: pressing again deletes this one and nothing else.
        w.checkKept = [list, listed] {
            QCOMPARE(listed(), (QStringList { "H2", "H1" })); // the later one first
            QCOMPARE(list->query()->asText("hn"), QStringLiteral("H1"));
        };
        w.checkDone = [listed] {
            QCOMPARE(count("risk_report", "hn = 'H2'"), 1);
            QCOMPARE(listed(), QStringList { "H2" });
        };
        return w;
    }

    // The topic page's add group filled with a new topic of the department.
    Write topicInsert()
    {
        QTest::mouseClick(child<TaskItem>(window, "btnAddRiskTopic"), Qt::LeftButton);
        QWidget* page = child<QWidget>(window, "AddTopicPage");
        auto* text = child<QLineEdit>(page, "edtTopic");
        auto* programme = child<LookupComboBox>(page, "clcRisk_main_choice");
        text->setText(newTopic);
        programme->setItemIndex(0);
        child<QComboBox>(page, "cbClinic")->setCurrentIndex(1);
        child<LookupComboBox>(page, "clcEffect")->setItemIndex(0);

        Write w;
        w.marker = "INSERT INTO risk_second_choice";
        w.press = [this, page] {
            QTest::mouseClick(child<QPushButton>(page, "btnAddTopic"), Qt::LeftButton);
            return dialogs->take();
        };
        const int before = count("risk_second_choice", "1");
        w.rows = [] { return count("risk_second_choice", "1"); };
        w.rowsDone = before + 1;
        w.failedPrefix = failedPrefix;
        w.checkKept = [text, programme] {
            QCOMPARE(text->text(), newTopic);
            QCOMPARE(programme->itemIndex(), 0);
        };
        // As after a plain add: the one new topic is listed and focused, the group asks afresh.
        w.checkDone = [page, text] {
            QCOMPARE(count("risk_second_choice",
                         QStringLiteral("detail = '%1' and risk_department = 'ER'").arg(newTopic)),
                1);
            QCOMPARE(child<DataGrid>(page, "cxGrid1")->query()->asText("detail"), newTopic);
            QVERIFY(text->text().isEmpty());
        };
        return w;
    }

    // Tab 3 of the topic page: topic 1 chosen, its band of level 1 typed.
    Write bandInsert()
    {
        QTest::mouseClick(child<TaskItem>(window, "btnAddRiskTopic"), Qt::LeftButton);
        QWidget* tab = child<QWidget>(window, "scTabSheet3");
        child<QTabWidget>(window, "scPageControl1")->setCurrentWidget(tab);
        auto* topics = child<DataGrid>(tab, "cxGrid4");
        for (int r = 0; r < topics->rowCount(); ++r) {
            if (topics->cellText(r, "cxGridDBTableView2risk_second_choice_id") == u"1")
                topics->clickCell(r, "cxGridDBTableView2detail");
        }
        auto* min = child<QLineEdit>(tab, "edtMattrixMin");
        auto* max = child<QLineEdit>(tab, "edtMattrixMax");
        child<QComboBox>(tab, "cbMattrixLevel")->setEditText("1");
        min->setText("0");
        max->setText("2");

        Write w;
        w.marker = "INSERT INTO risk_likelihood";
        w.press = [this, tab] {
            QTest::mouseClick(child<QPushButton>(tab, "btnAddMattrixLevel"), Qt::LeftButton);
            return dialogs->take();
        };
        w.rows = [] { return count("risk_likelihood", "1"); };
        w.rowsDone = 1;
        w.failedPrefix = failedPrefix;
        w.checkKept = [min, max] {
            QCOMPARE(min->text(), QStringLiteral("0"));
            QCOMPARE(max->text(), QStringLiteral("2"));
        };
        w.checkDone = [tab] {
            QCOMPARE(count("risk_likelihood",
                         "risk_second_choice = 1 and freq_level = 1 and freq_min = 0 and "
                         "freq_max = 2 and freq_dep = 'ER'"),
                1);
            QCOMPARE(child<DataGrid>(tab, "cxGrid5")->rowCount(), 1);
        };
        return w;
    }

private slots:
    void initTestCase()
    {
        dialogs = AppFixture::start();
        ActionDeadline::setBudgetMs(budgetMs);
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
        connection.setReadTimeout(30);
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
        ActionDeadline::setBudgetMs(budgetMs);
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
        QVERIFY2(elapsed < answerLimitMs, qPrintable(QString::number(elapsed) + " ms"));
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
        QVERIFY2(elapsed < answerLimitMs, qPrintable(QString::number(elapsed) + " ms"));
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

    // Another session holds a lock on the whole table the write goes to, until the commit.
    // The write waits a part of the action's time, then the user is told the database is busy
    // (not a lost connection), the entry kept and nothing left running on the server; once
    // the lock is gone the same press does it, once.
    void writeUnderAHeldLock_data()
    {
        QTest::addColumn<QString>("write");
        QTest::addColumn<QString>("table");
        QTest::newRow("save") << "save"
                              << "risk_report";
        QTest::newRow("delete") << "delete"
                                << "risk_report";
        QTest::newRow("topic") << "topic"
                               << "risk_second_choice";
        QTest::newRow("band") << "band"
                              << "risk_likelihood";
        QTest::newRow("acknowledge") << "acknowledge"
                                     << "risk_report";
    }

    void writeUnderAHeldLock()
    {
        QFETCH(QString, write);
        QFETCH(QString, table);
        const Write w = write == u"save" ? saveReport()
            : write == u"delete"         ? historyDelete()
            : write == u"topic"          ? topicInsert()
            : write == u"band"           ? bandInsert()
                                         : acknowledge();
        const int rowsBefore = w.rows();
        Connection locker;
        TestDb::configure(locker);
        locker.run(QStringLiteral("start transaction"));
        // Every row and the gaps up to the end: every insert, update and delete waits.
        locker.run(QStringLiteral("select * from %1 for update").arg(table));

        QElapsedTimer timer;
        timer.start();
        QList<ScriptedDialogs::Shown> shown = w.press();
        const qint64 elapsed = timer.elapsed();
        locker.run(QStringLiteral("commit"));
        QVERIFY2(elapsed < answerLimitMs, qPrintable(QString::number(elapsed) + " ms"));
        QCOMPARE(shown.size(), 1);
        const QString told = shown.first().text;
        QVERIFY2(shown.first().kind == u"error" && told.startsWith(w.failedPrefix)
                && told.contains(busyText),
            qPrintable(told));
        QCOMPARE(w.rows(), rowsBefore);
        w.checkKept();
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(runningOnServer(w.marker), 0);

        shown = w.press();
        for (const ScriptedDialogs::Shown& box : std::as_const(shown))
            QVERIFY2(box.kind != u"error", qPrintable(box.text));
        QCOMPARE(w.rows(), w.rowsDone);
        w.checkDone();
    }

    // A read that meets a silent network is answered within the action's time too: the read
    // is cut off, and its retry on a new connection gets no time of its own.
    void readOnASilentNetwork()
    {
        proxy->arm(FaultProxy::Fault::SilentRequest,
            QByteArrayLiteral("FROM risk_report WHERE risk_report.cid"));
        QElapsedTimer timer;
        timer.start();
        QTest::mouseClick(child<TaskItem>(window, "btnViewRisk"), Qt::LeftButton);
        const qint64 elapsed = timer.elapsed();
        const QList<ScriptedDialogs::Shown> shown = dialogs->take();
        QCOMPARE(proxy->firedCount() > 0, true);
        QVERIFY2(elapsed >= budgetMs - 100 && elapsed < answerLimitMs,
            qPrintable(QString::number(elapsed) + " ms"));
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first().kind == u"error" && shown.first().text.contains(u"ไม่ตอบภายใน"),
            qPrintable(shown.first().text));
        // The next press reads it on a new connection.
        QTest::mouseClick(child<TaskItem>(window, "btnViewRisk"), Qt::LeftButton);
        QCOMPARE(dialogs->take().size(), 0);
    }

    // A save held up by a lock shows the progress box after a second, the windows go on
    // painting, and pressing save again meanwhile (by the mouse, or a click sent to the button
    // itself) does nothing: no second confirmation, one report; nor does another task item.
    void aSlowSaveShowsItsProgressAndTakesNoSecondPress()
    {
        // The program's own time, so that the lock wait outlasts the box's first second.
        ActionDeadline::setBudgetMs(40000);
        frmDataModule->TavrikConnect->close();
        const QString serial = lblSerial()->text();
        Connection locker;
        TestDb::configure(locker);
        locker.run(QStringLiteral("start transaction"));
        locker.run(QStringLiteral("select id from risk_report for update"));

        struct PaintCounter : QObject {
            int paints = 0;
            bool eventFilter(QObject*, QEvent* event) override
            {
                paints += event->type() == QEvent::Paint;
                return false;
            }
        } counter;
        window->installEventFilter(&counter);
        QString boxText;
        int paintsWhileWaiting = 0;
        int rowsWhileWaiting = -1;
        auto* pages = child<QStackedWidget>(window, "RiskPageList");
        QWidget* entryPage = pages->currentWidget();
        QWidget* pageWhileWaiting = nullptr;
        QTimer::singleShot(1500, window, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (qobject_cast<WaitBox*>(w) && w->isVisible())
                    boxText = child<QLabel>(w, "lblWait")->text();
            }
            window->update();
            QTest::qWait(100);
            paintsWhileWaiting = counter.paints;
            QTest::mouseClick(btnSaveRiskReport(), Qt::LeftButton);
            btnSaveRiskReport()->click();
            // Nor does any other handler run meanwhile: the page stays.
            child<TaskItem>(window, "btnViewRisk")->click();
            pageWhileWaiting = pages->currentWidget();
            rowsWhileWaiting = allRows();
            locker.run(QStringLiteral("commit"));
        });
        qint64 elapsed = 0;
        const QList<ScriptedDialogs::Shown> shown = pressSave(&elapsed);
        window->removeEventFilter(&counter);
        QVERIFY2(boxText.startsWith(QStringLiteral("กำลังรอฐานข้อมูล ...")), qPrintable(boxText));
        QVERIFY(boxText.contains(QStringLiteral("บันทึกข้อมูล")));
        QVERIFY(paintsWhileWaiting > 0);
        QCOMPARE(rowsWhileWaiting, 0);
        QCOMPARE(pageWhileWaiting, entryPage);
        checkTold(shown, true);
        checkStoredOnce(serial);
    }

    // The reply to a report whose text starts with U+FEFF is lost: the look-up finds the row
    // as it was sent, so the user is told it is stored, once, and nothing is stored twice.
    void lostReplyOfATextWithAByteOrderMark()
    {
        const QString serial = lblSerial()->text();
        const QString event = QChar(0xFEFF) + eventText;
        mmEvent()->setPlainText(event);
        proxy->arm(FaultProxy::Fault::DropReply);
        qint64 elapsed = 0;
        checkTold(pressSave(&elapsed), true);
        QCOMPARE(rowsWithSerial(serial), 1);
        QCOMPARE(allRows(), 1);
        QCOMPARE(TestDb::scalar("select hex(event) from risk_report").toString(),
            QString::fromLatin1(event.toUtf8().toHex().toUpper()));
    }

    // A delete, a topic and a band: each done once or not at all with the error shown.
    void deleteUnderFault_data() { faultRows(); }
    void deleteUnderFault() { pressUnderFault(historyDelete()); }
    void topicInsertUnderFault_data() { faultRows(); }
    void topicInsertUnderFault() { pressUnderFault(topicInsert()); }
    void bandInsertUnderFault_data() { faultRows(); }
    void bandInsertUnderFault() { pressUnderFault(bandInsert()); }
    // An acknowledgement on a network gone silent, before or after the server ran it.
    void acknowledgeOnASilentNetwork_data()
    {
        QTest::addColumn<FaultProxy::Fault>("fault");
        QTest::addColumn<bool>("done");
        QTest::addColumn<bool>("toldDone");
        QTest::addColumn<bool>("serverDown");
        QTest::newRow("silent, not run")
            << FaultProxy::Fault::SilentRequest << false << false << false;
        QTest::newRow("silent, run") << FaultProxy::Fault::SilentReply << true << true << false;
    }
    void acknowledgeOnASilentNetwork() { pressUnderFault(acknowledge()); }
};

QTEST_MAIN(TestFaults)
#include "tst_faults.moc"
