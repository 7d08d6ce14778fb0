// The risk reporting window: show step, serial from the server's clock, entry reset, the
// multi-entry switch, and the task items with the pages they build when first clicked.
#include "core/Globals.h"
#include "data/DateFormat.h"
#include "data/Query.h"
#include "data/ThaiDate.h"
#include "data/frm_DataModule.h"
#include "db/TestDb.h"
#include "reporting/TopicChoice.h"
#include "reporting/TopicPage.h"
#include "reporting/WritePage.h"
#include "reporting/frm_Search.h"
#include "reporting/frm_WriteRisk.h"
#include "ui/AppFixture.h"
#include "ui/Controls.h"
#include "ui/Typing.h"
#include "widgets/DataGrid.h"
#include "widgets/LookupComboBox.h"
#include "widgets/MaskedEdit.h"
#include "widgets/TaskItem.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>

// Each test gets a freshly reset database, a logged-in user and a shown window from init; cleanup
// fails the test on any dialog the script did not expect, then deletes the search form and the
// window. Tests that need another login delete the window and build their own.
class TestWriteRisk : public QObject {
    Q_OBJECT

    ScriptedDialogs* dialogs = nullptr;
    // A QPointer goes null when its window is destroyed, so when a test deletes the window itself,
    // cleanup's later delete acts on null.
    QPointer<TfrmWriteRisk> window;

    // The window's controls, found by the names the window gives them.
    template <typename T>
    T* on(const QString& name)
    {
        return child<T>(window, name);
    }
    QLabel* lblSerial() { return on<QLabel>("lblSerial"); }
    MaskedEdit* scDateEdit1() { return on<MaskedEdit>("scDateEdit1"); }
    MaskedEdit* scTimeEdit1() { return on<MaskedEdit>("scTimeEdit1"); }
    QPlainTextEdit* mmEvent() { return on<QPlainTextEdit>("mmEvent"); }
    QRadioButton* rbClinic(char letter)
    {
        // The letter is appended to the name, so 'E' finds rbClinicE.
        return on<QRadioButton>(QStringLiteral("rbClinic") + QLatin1Char(letter));
    }
    // rbNon(3) finds rbNon3.
    QRadioButton* rbNon(int level) { return on<QRadioButton>("rbNon" + QString::number(level)); }
    QCheckBox* cbLock() { return on<QCheckBox>("cbLock"); }
    QLabel* Image5() { return on<QLabel>("Image5"); }

    // Whether `owner` is `object` or one of its parents: deleting the owner deletes the object.
    static bool ownedBy(const QObject* object, const QObject* owner)
    {
        // Walks up the parent chain to the top, where parent() is null; the object itself counts
        // as owned by itself.
        for (const QObject* o = object; o; o = o->parent()) {
            if (o == owner)
                return true;
        }
        return false;
    }

    // The objectName of the page the window shows.
    QString shownPage()
    {
        // Compared with page names such as WritePage or InboxPage.
        return on<QStackedWidget>("RiskPageList")->currentWidget()->objectName();
    }

    // Server time of the program's session, as the serial shows it.
    static QDateTime serialMoment(const QString& serial)
    {
        // With this format, "01032026080000" reads as 1 March 2026, 08:00:00; text that does not
        // match gives an invalid QDateTime.
        return QDateTime::fromString(serial, QStringLiteral("ddMMyyyyHHmmss"));
    }

private slots:
    // The fixture starts once for the whole run; its dialog recorder is checked and emptied after
    // every test.
    void initTestCase() { dialogs = AppFixture::start(); }

    void init()
    {
        // The reset comes before the login, and the session's time zone is set before the window
        // is built, because the window reads from the server while it is being constructed.
        TestDb::reset();
        AppFixture::login(QStringLiteral("1100000000014"), QStringLiteral("มานะ ขยันยิ่ง"),
            QStringLiteral("ผู้ช่วยเหลือคนไข้"), QStringLiteral("User"));
        // The server's clock, not the client's: the program's session runs five hours ahead.
        AppFixture::onProgramConnection(QStringLiteral("set time_zone = '+05:00'"));
        window = new TfrmWriteRisk();
        window->show();
        // Waiting for exposure lets the show step finish before any test reads the labels.
        QVERIFY(QTest::qWaitForWindowExposed(window));
    }

    void cleanup()
    {
        // An unexpected dialog fails this test; take() then empties the record so the next test
        // starts with none.
        QCOMPARE(dialogs->unexpected(), QStringList());
        dialogs->take();
        delete frmSearch;
        delete window;
    }

    void showFillsUserInfoSerialAndLookups()
    {
        QCOMPARE(window->windowTitle(), QStringLiteral("ระบบความเสี่ยง"));
        QCOMPARE(on<QLabel>("lblCid")->text(), QStringLiteral("1100000000014"));
        QCOMPARE(on<QLabel>("lblFullname")->text(), QStringLiteral("มานะ ขยันยิ่ง"));
        QCOMPARE(on<QLabel>("lblPosition")->text(), QStringLiteral("ผู้ช่วยเหลือคนไข้"));
        QCOMPARE(on<QLabel>("lblLevelRM")->text(), QStringLiteral("User"));
        QCOMPARE(shownPage(), QStringLiteral("WritePage"));

        // Fourteen digits and nothing else; the serial itself is printed on failure.
        const QString serial = lblSerial()->text();
        QVERIFY2(QRegularExpression("^\\d{14}$").match(serial).hasMatch(), qPrintable(serial));
        // Expected server time is UTC plus the five hours set in init; rebuilding it from date and
        // time drops the UTC tag, so it compares as local time like the parsed serial. At 10:00:00
        // UTC the serial should read 15:00:00, within 5 seconds.
        const QDateTime serverNow = QDateTime::currentDateTimeUtc().addSecs(5 * 3600);
        const QDateTime shown = serialMoment(serial);
        QVERIFY2(qAbs(shown.secsTo(QDateTime(serverNow.date(), serverNow.time()))) <= 5,
            qPrintable(serial));
        // The Thai date must match FormatThaiDate applied to the moment the serial shows, and its
        // year is Gregorian plus 543, so 2026 appears as 2569.
        QCOMPARE(on<QLabel>("lblThaidate")->text(),
            FormatThaiDate(QStringLiteral("dd mmmm eeee"), shown));
        QVERIFY(on<QLabel>("lblThaidate")->text().contains(
            QString::number(shown.date().year() + 543)));

        // Lookups are open; the controls the search fills start disabled.
        QCOMPARE(window->lookups().mainChoice->recordCount(), 3);
        QCOMPARE(window->lookups().effect->recordCount(), 3);
        QCOMPARE(window->lookups().secondChoice->recordCount(), 8);
        QVERIFY(!window->lookups().department->isOpen());
        // QVERIFY2 names whichever control was found enabled.
        for (const char* name :
            { "btnSaveRiskReport", "edtHN", "CbxLavel", "lcbRisk_main_choice",
                "lcbRisk_second_choice", "lcbRisk_Effect", "clcNeedDes", "edtRisk_Clinic_Spacial" })
            QVERIFY2(!on<QWidget>(name)->isEnabled(), name);
        // A blank date mask and a zero time mean no event moment has been entered yet.
        QCOMPARE(scDateEdit1()->maskedText(), QStringLiteral("  /  /    "));
        QCOMPARE(scTimeEdit1()->maskedText(), QStringLiteral("00:00:00"));
        QVERIFY(rbClinic('A')->isChecked());
        QVERIFY(rbNon(1)->isChecked());
    }

    // The show step's reads are sent once, as the window is built, and the show takes what came
    // back: for a department's risk person seven statements in all, none of them sent twice,
    // and each sees what the program wrote just before the window was made.
    void openingSendsEachReadOnceAhead()
    {
        // Logging in again as the ER nurse before deleting the window means the new window is
        // built under that user.
        AppFixture::loginAsErNurse();
        delete window;
        Connection* c = frmDataModule->TavrikConnect;
        // Reads the session's Questions counter on the program's own connection; the read is
        // itself one statement, so each difference below subtracts 1.
        const auto questions = [c] {
            return c->run(QStringLiteral("show session status like 'Questions'"))
                .result->value(0, 1)
                .toInt();
        };
        // One report addressed to department ER, which the inbox caption counts as (1).
        TestDb::exec("insert into risk_report (serial, cid, write_date_thai, hn, effect, "
                     "clinic_choice, risk_main_choice, risk_second_choice, risk_level, event, "
                     "problem_solving, event_date, event_time, des_department, department, "
                     "des_appove) values ('01032026080000', '1100000000014', '', 'TOER', 1, "
                     "'CLINIC', 1, 1, 'C', 'ถึง ER', '', '2026-03-01', '08:00:00', 'ER', 'OPD', "
                     "'N')");
        // With ER not allowed to add topics, the add-topic item is expected to be disabled.
        AppFixture::onProgramConnection(
            QStringLiteral("update risk_department set status_add_topic = FALSE "
                           "where dep_code = 'ER'"));
        const int before = questions();
        // If the counter reads 100 before and 108 after construction, then 108 - 100 - 1 = 7
        // statements were sent while building.
        window = new TfrmWriteRisk();
        // Each count is itself a statement.
        QCOMPARE(questions() - before - 1, 7);
        const int built = questions();
        // Showing must send nothing more: the count after show, minus the count after building,
        // minus the read itself, is 0.
        window->show();
        QCOMPARE(questions() - built - 1, 0);

        QVERIFY2(QRegularExpression("^\\d{14}$").match(lblSerial()->text()).hasMatch(),
            qPrintable(lblSerial()->text()));
        QVERIFY(!on<TaskItem>("btnAddRiskTopic")->isEnabled());
        QVERIFY(on<TaskItem>("btnInbox")->isVisibleTo(window));
        QCOMPARE(on<TaskItem>("btnInbox")->caption(), QStringLiteral("รายงานถึงหน่วยงาน (1)"));
        QCOMPARE(window->lookups().mainChoice->recordCount(), 3);
        QCOMPARE(window->lookups().effect->recordCount(), 3);
        QCOMPARE(window->lookups().secondChoice->recordCount(), 8);
    }

    void writeTaskItemRenewsSerialAndKeepsEntry()
    {
        // Entry typed before switching pages must still be there on the return to WritePage.
        scDateEdit1()->setMaskedText(QStringLiteral("01/12/2026"));
        Typing::type(mmEvent(), QStringLiteral("ผู้ป่วยลื่นล้ม"));
        QTest::mouseClick(on<TaskItem>("btnViewRisk"), Qt::LeftButton);
        QCOMPARE(shownPage(), QStringLiteral("ViewPage"));
        const QDateTime before = serialMoment(lblSerial()->text());

        // Moving the session from +05:00 to +08:00 shifts server time by three hours, so the new
        // serial must be 3 × 3600 = 10800 seconds later than the old one, within 5 seconds; this
        // shows the serial is read from the server again.
        AppFixture::onProgramConnection(QStringLiteral("set time_zone = '+08:00'"));
        QTest::mouseClick(on<TaskItem>("btnAdd"), Qt::LeftButton);

        QCOMPARE(shownPage(), QStringLiteral("WritePage"));
        const QDateTime after = serialMoment(lblSerial()->text());
        QVERIFY2(qAbs(before.secsTo(after) - 3 * 3600) <= 5, qPrintable(lblSerial()->text()));
        QCOMPARE(scDateEdit1()->maskedText(), QStringLiteral("01/12/2026"));
        QCOMPARE(mmEvent()->toPlainText(), QStringLiteral("ผู้ป่วยลื่นล้ม"));
    }

    // Opening the window builds the entry page alone; each task item builds its page the first
    // time, once, and shows it with its controls and its data. The inbox's count is on its item
    // before its page exists.
    void taskItemsBuildAndShowTheirPages()
    {
        // %2 fills both hn and the event text, so the TOER report's event reads เหตุการณ์ TOER,
        // which the inbox grid checks below.
        const auto addReport = [](const char* cid, const char* hn, const char* addressedTo) {
            TestDb::exec(QStringLiteral(
                "insert into risk_report (serial, cid, write_date_thai, hn, effect, clinic_choice, "
                "risk_main_choice, risk_second_choice, risk_level, event, problem_solving, "
                "event_date, event_time, des_department, department, des_appove) values "
                "('01032026080000', '%1', '', '%2', 1, 'CLINIC', 1, 1, 'C', 'เหตุการณ์ %2', '', "
                "'2026-03-01', '08:00:00', '%3', 'ER', 'N')")
                             .arg(QLatin1String(cid), QLatin1String(hn),
                                 QLatin1String(addressedTo)));
        };
        // Only the second report is addressed to ER, so the inbox count is 1; the view grid is
        // expected to list OWN1 alone.
        addReport("1100000000013", "OWN1", "");
        addReport("1100000000014", "TOER", "ER");
        AppFixture::loginAsErNurse();
        delete window;
        window = new TfrmWriteRisk();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));

        // Pages are counted by objectName: 0 before their item is clicked, 1 after.
        const QStringList later { "ViewPage", "AddTopicPage", "MattrixPage", "InboxPage" };
        auto built = [this](const QString& page) {
            return int(window->findChildren<QWidget*>(page).size());
        };
        for (const QString& page : later)
            QVERIFY2(built(page) == 0, qPrintable(page));
        QCOMPARE(on<TaskItem>("btnInbox")->caption(), QStringLiteral("รายงานถึงหน่วยงาน (1)"));

        // One click: the item, the page it must show, the grid on that page with its row count,
        // and the first row's text in column; a null column skips the cell check.
        struct Visit {
            const char* item;
            const char* page;
            const char* grid;
            int rows;
            const char* column; // the first row's text there
            QString first;
        };
        const Visit visits[] = {
            { "btnViewRisk", "ViewPage", "cxGrid2", 1, "cxGrid2DBTableView1hn", "OWN1" },
            { "btnAddRiskTopic", "AddTopicPage", "cxGrid1", 2, "cxGrid1DBTableView1detail",
                QStringLiteral("ผู้ป่วยพลัดตกหกล้มในห้องฉุกเฉิน") },
            // Empty until a period is processed.
            { "W7TaskItem1", "MattrixPage", "cxGrid6", 0, nullptr, {} },
            { "btnInbox", "InboxPage", "cxGridInbox", 1, "cxGridInboxDBTableView1event",
                QStringLiteral("เหตุการณ์ TOER") },
        };
        // The second round clicks each item again, and the page count must stay 1, so a page is
        // built only on its first click and reused after that.
        for (int round = 0; round < 2; ++round) {
            for (const Visit& v : visits) {
                QTest::mouseClick(on<TaskItem>(v.item), Qt::LeftButton);
                QCOMPARE(shownPage(), QLatin1String(v.page));
                QCOMPARE(built(QLatin1String(v.page)), 1);
                auto* page = on<QStackedWidget>("RiskPageList")->currentWidget();
                auto* grid = child<DataGrid>(page, QLatin1String(v.grid));
                QVERIFY(grid->isVisible());
                QCOMPARE(grid->rowCount(), v.rows);
                if (v.column)
                    QCOMPARE(grid->cellText(0, QLatin1String(v.column)), v.first);
            }
            // btnAdd returns to the entry page between rounds.
            QTest::mouseClick(on<TaskItem>("btnAdd"), Qt::LeftButton);
            QCOMPARE(shownPage(), QStringLiteral("WritePage"));
        }
        // No dialog text appeared during any of the clicks.
        QCOMPARE(dialogs->takeTexts(), QStringList());
    }

    // A page asked of the window before it is shown gets what the show reads for it.
    void topicPageAskedForBeforeTheShowListsTheTopics()
    {
        AppFixture::loginAsErNurse();
        delete window;
        window = new TfrmWriteRisk();
        // topicPage() builds the page before show; its grid is still empty because the rows come
        // from the show's reads.
        auto* grid = child<DataGrid>(window->topicPage(), "cxGrid1");
        QCOMPARE(grid->rowCount(), 0);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // After show, the same grid holds the two topics, and the later click reuses that page
        // rather than building another.
        QCOMPARE(grid->rowCount(), 2);
        QTest::mouseClick(on<TaskItem>("btnAddRiskTopic"), Qt::LeftButton);
        QCOMPARE(shownPage(), QStringLiteral("AddTopicPage"));
        QCOMPARE(window->findChildren<QWidget*>(QStringLiteral("AddTopicPage")).size(), 1);
    }

    void searchButtonResetsEntryAndOpensSearch()
    {
        // A topic chosen earlier made the report savable.
        TopicChoice earlier;
        earlier.clinic = QStringLiteral("CLINIC");
        earlier.mainChoice = 1;
        earlier.secondChoiceId = 1;
        earlier.effectId = 1;
        earlier.needHn = true;
        // Applying a topic with needHn enables saving, which the reset must undo.
        window->entryPage()->applyTopic(earlier);
        QVERIFY(on<QPushButton>("btnSaveRiskReport")->isEnabled());
        scDateEdit1()->setMaskedText(QStringLiteral("01/12/2026"));
        scTimeEdit1()->setMaskedText(QStringLiteral("10:30:00"));
        on<QLineEdit>("edtHN")->setText(QStringLiteral("650001234"));
        rbClinic('E')->setChecked(true);
        rbNon(3)->setChecked(true);
        Typing::type(mmEvent(), QStringLiteral("เหตุการณ์"));
        Typing::type(on<QPlainTextEdit>("mmProblem_solving"), QStringLiteral("แก้ไขแล้ว"));
        // Kept to show that the reset leaves the serial unchanged.
        const QString serial = lblSerial()->text();

        QTest::mouseClick(on<QPushButton>("btnHelper"), Qt::LeftButton);

        QCOMPARE(scDateEdit1()->maskedText(), QStringLiteral("  /  /    "));
        QCOMPARE(scTimeEdit1()->maskedText(), QStringLiteral("00:00:00"));
        QCOMPARE(on<QLineEdit>("edtHN")->text(), QString());
        QCOMPARE(mmEvent()->toPlainText(), QString());
        QCOMPARE(on<QPlainTextEdit>("mmProblem_solving")->toPlainText(), QString());
        // Index 0 of the level combo is its reset state.
        QCOMPARE(on<QComboBox>("CbxLavel")->currentIndex(), 0);
        // Severity choices, the serial and the mode survive a reset.
        QVERIFY(rbClinic('E')->isChecked());
        QVERIFY(rbNon(3)->isChecked());
        QCOMPARE(lblSerial()->text(), serial);

        // The click sets the global frmSearch, which cleanup deletes.
        QVERIFY(frmSearch);
        QVERIFY(frmSearch->isVisible());
        // The search belongs to this window: it goes when the window goes.
        QVERIFY(ownedBy(frmSearch, window));
        // Nothing to save until a topic comes back from the search.
        QVERIFY(!on<QPushButton>("btnSaveRiskReport")->isEnabled());
    }

    void multiEntrySwitchShowsMessageOnlyWhenTicked()
    {
        // Image5 and the message follow the tick: ticking shows both, unticking hides the image
        // with no message, and each new tick shows the message again, as the third click shows.
        QVERIFY(!Image5()->isVisible());
        QTest::mouseClick(cbLock(), Qt::LeftButton);
        QVERIFY(Image5()->isVisible());
        QCOMPARE(dialogs->takeTexts(),
            QStringList { QStringLiteral("การเปิดใช้งานฟังชั่นนี้ เพื่อการบันทึกข้อมูลความเสี่ยง "
                                         "หลายครั้ง โดยที่ระบบจะไม่ทำการ Clear Form") });
        QTest::mouseClick(cbLock(), Qt::LeftButton);
        QVERIFY(!Image5()->isVisible());
        QCOMPARE(dialogs->takeTexts(), QStringList());
        QTest::mouseClick(cbLock(), Qt::LeftButton);
        QCOMPARE(dialogs->takeTexts().size(), 1);
    }

    void unreachableServerAtShowIsReported()
    {
        delete window;
        // Port 1 makes the connection fail when the window reads at show.
        frmDataModule->TavrikConnect->setPort(1); // nothing listens there
        window = new TfrmWriteRisk();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // Exactly one error dialog is shown, and the serial falls back to "-".
        const QList<ScriptedDialogs::Shown> shown = dialogs->take();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().kind, QStringLiteral("error"));
        QCOMPARE(lblSerial()->text(), QStringLiteral("-"));
        // Restores the connection settings for the tests that follow.
        TestDb::configure(*frmDataModule->TavrikConnect);
    }
};

// QTEST_MAIN runs each private slot in turn, with init and cleanup around every test function.
QTEST_MAIN(TestWriteRisk)
#include "tst_writerisk.moc"
