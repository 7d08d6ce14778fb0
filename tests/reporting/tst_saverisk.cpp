// Saving a report: the checks in order (no event after the server's today, no HN of invisible
// characters), midnight, the confirmation, the row written column by column, texts with U+FEFF,
// a serial never used twice, the writer taken from the session and not from the window's
// labels, the multi-entry mode, Cancel, and a failing insert that keeps the entry.
#include "core/Globals.h"
#include "data/Query.h"
#include "data/frm_DataModule.h"
#include "db/TestDb.h"
#include "reporting/frm_Search.h"
#include "reporting/frm_WriteRisk.h"
#include "ui/AppFixture.h"
#include "ui/Controls.h"
#include "ui/Typing.h"
#include "widgets/DataGrid.h"
#include "widgets/KeyLineEdit.h"
#include "widgets/LookupComboBox.h"
#include "widgets/MaskedEdit.h"
#include "widgets/TaskItem.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>

class TestSaveRisk : public QObject {
    Q_OBJECT

    ScriptedDialogs* dialogs = nullptr;
    QPointer<TfrmWriteRisk> window;

    // The entry page's controls, found by the names the window gives them.
    QLabel* lblSerial() { return child<QLabel>(window, "lblSerial"); }
    QLabel* lblThaidate() { return child<QLabel>(window, "lblThaidate"); }
    QLineEdit* edtHN() { return child<QLineEdit>(window, "edtHN"); }
    MaskedEdit* scDateEdit1() { return child<MaskedEdit>(window, "scDateEdit1"); }
    MaskedEdit* scTimeEdit1() { return child<MaskedEdit>(window, "scTimeEdit1"); }
    LookupComboBox* clcNeedDes() { return child<LookupComboBox>(window, "clcNeedDes"); }
    LookupComboBox* lcbRisk_Effect() { return child<LookupComboBox>(window, "lcbRisk_Effect"); }
    LookupComboBox* lcbRisk_second_choice()
    {
        return child<LookupComboBox>(window, "lcbRisk_second_choice");
    }
    QComboBox* CbxLavel() { return child<QComboBox>(window, "CbxLavel"); }
    QRadioButton* rbClinic(char letter)
    {
        return child<QRadioButton>(window, QStringLiteral("rbClinic") + QLatin1Char(letter));
    }
    QRadioButton* rbNon(int level)
    {
        return child<QRadioButton>(window, "rbNon" + QString::number(level));
    }
    QPlainTextEdit* mmEvent() { return child<QPlainTextEdit>(window, "mmEvent"); }
    QPlainTextEdit* mmProblem_solving()
    {
        return child<QPlainTextEdit>(window, "mmProblem_solving");
    }
    QCheckBox* cbLock() { return child<QCheckBox>(window, "cbLock"); }
    QPushButton* btnSaveRiskReport() { return child<QPushButton>(window, "btnSaveRiskReport"); }

    // A risk reporting window for whoever is logged in now (it shows the session when shown).
    void openWindow()
    {
        delete window;
        window = new TfrmWriteRisk();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
    }

    // The server's today as the page took it with its serial ("ddmmyyyyHHMMSS").
    QDate serverToday()
    {
        return QDate::fromString(lblSerial()->text().left(8), QStringLiteral("ddMMyyyy"));
    }

    // Chooses a topic through the search window, as the user does.
    void chooseTopic(const QString& text, int topicId)
    {
        QTest::mouseClick(child<QPushButton>(window, "btnHelper"), Qt::LeftButton);
        QPointer<TfrmSearch> search = frmSearch;
        QVERIFY(search);
        Typing::type(child<KeyLineEdit>(search, "txtSearch"), text);
        auto* grid = child<DataGrid>(search, "cxGrid1");
        auto* found = child<Query>(search, "Query");
        int row = -1;
        for (int r = 0; r < grid->rowCount(); ++r) {
            if (found->value(grid->sourceRow(r), "risk_second_choice_id").toInt() == topicId)
                row = r;
        }
        QVERIFY2(row >= 0, qPrintable(text));
        grid->clickCell(row, QStringLiteral("cxGrid1DBTableView1detail"));
        QTest::mouseClick(child<QPushButton>(search, "btnSave"), Qt::LeftButton);
        QTRY_VERIFY(!search);
    }

    // Topic 2: clinical, needs an HN and a related department.
    void fillClinicalEntry()
    {
        chooseTopic(QStringLiteral("ยาผิด"), 2);
        Typing::type(edtHN(), QStringLiteral("650001234"));
        scDateEdit1()->setMaskedText(QStringLiteral("28/02/2026"));
        scTimeEdit1()->setMaskedText(QStringLiteral("13:45:30"));
        clcNeedDes()->setValue(QStringLiteral("IPD1"));
        rbClinic('E')->setChecked(true);
        Typing::type(mmEvent(), QStringLiteral("ให้ยาผิดชนิดแก่ผู้ป่วยเตียง 5\nพบก่อนผู้ป่วยรับประทาน"));
        Typing::type(mmProblem_solving(), QStringLiteral("แจ้งแพทย์เวร เฝ้าระวังอาการ"));
    }

    int reportCount() { return TestDb::scalar("select count(*) from risk_report").toInt(); }

    QVariantMap lastReport()
    {
        return TestDb::row("select * from risk_report order by id desc limit 1");
    }

private slots:
    void initTestCase() { dialogs = AppFixture::start(); }

    void init()
    {
        TestDb::reset();
        AppFixture::loginAsErNurse();
        TestDb::configure(*frmDataModule->TavrikConnect);
        AppFixture::onProgramConnection(QStringLiteral("set time_zone = '+00:00'"));
        openWindow();
    }

    void cleanup()
    {
        QCOMPARE(dialogs->unexpected(), QStringList());
        QVERIFY(!dialogs->pendingAnswers());
        dialogs->take();
        delete frmSearch;
        delete window;
    }

    void checksInOrder_data()
    {
        QTest::addColumn<QString>("breakWhat");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("blank date") << "date"
                                    << "Input Date Event !!!"
                                    << "scDateEdit1";
        QTest::newRow("not a real date") << "date31feb"
                                         << "Input Date Event !!!"
                                         << "scDateEdit1";
        QTest::newRow("half-typed date") << "datehalf"
                                         << "Input Date Event !!!"
                                         << "scDateEdit1";
        QTest::newRow("everything missing: date first") << "all"
                                                        << "Input Date Event !!!"
                                                        << "scDateEdit1";
        // A date after the server's today is a typing slip: often the Buddhist-era year.
        QTest::newRow("tomorrow") << "tomorrow"
                                  << "Input Date Event !!!"
                                  << "scDateEdit1";
        QTest::newRow("today in the Buddhist era") << "buddhistYear"
                                                   << "Input Date Event !!!"
                                                   << "scDateEdit1";
        // The box shows "00:00:00" until a time is typed: left so, it is empty.
        QTest::newRow("time left at 00:00:00") << "time"
                                               << "Input Time Event !!!"
                                               << "scTimeEdit1";
        QTest::newRow("time box emptied") << "timeBlank"
                                          << "Input Time Event !!!"
                                          << "scTimeEdit1";
        QTest::newRow("not a real time") << "time2561"
                                         << "Input Time Event !!!"
                                         << "scTimeEdit1";
        QTest::newRow("no effect") << "effect"
                                   << "Data Not Complete"
                                   << "";
        QTest::newRow("no topic") << "second"
                                  << "Data Not Complete"
                                  << "";
        QTest::newRow("no type") << "type"
                                 << "Data Not Complete"
                                 << "";
        QTest::newRow("eight character HN") << "hn8"
                                            << "Input 9 Digi HN"
                                            << "";
        QTest::newRow("ten character HN") << "hn10"
                                          << "Input 9 Digi HN"
                                          << "";
        // Nine characters that show nothing, or one of them among eight digits, name no patient.
        QTest::newRow("nine blanks as HN") << "hnBlanks"
                                           << "Input 9 Digi HN"
                                           << "";
        QTest::newRow("zero-width space among eight digits") << "hnZeroWidth"
                                                             << "Input 9 Digi HN"
                                                             << "";
        QTest::newRow("byte-order mark before eight digits") << "hnBom"
                                                             << "Input 9 Digi HN"
                                                             << "";
        QTest::newRow("no-break space after eight digits") << "hnNoBreak"
                                                           << "Input 9 Digi HN"
                                                           << "";
        QTest::newRow("no related department") << "des"
                                               << "Select Department!!"
                                               << "clcNeedDes";
    }

    void checksInOrder()
    {
        QFETCH(QString, breakWhat);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        fillClinicalEntry();
        window->activateWindow();
        btnSaveRiskReport()->setFocus();
        if (breakWhat == "date" || breakWhat == "all")
            scDateEdit1()->setMaskedText(MaskedEdit::blankDate());
        if (breakWhat == "date31feb")
            scDateEdit1()->setMaskedText("31/02/2026");
        if (breakWhat == "datehalf")
            scDateEdit1()->setMaskedText("12/0");
        const QDate today = serverToday();
        QVERIFY(today.isValid());
        if (breakWhat == "tomorrow")
            scDateEdit1()->setDate(today.addDays(1));
        if (breakWhat == "buddhistYear") {
            // e.g. 13/12/2569 for 13/12/2026
            scDateEdit1()->setMaskedText(
                today.toString(QStringLiteral("dd/MM/")) + QString::number(today.year() + 543));
            QVERIFY(scDateEdit1()->date());
        }
        if (breakWhat == "time" || breakWhat == "all")
            scTimeEdit1()->setMaskedText("00:00:00");
        if (breakWhat == "timeBlank")
            scTimeEdit1()->setMaskedText("  :  :  ");
        if (breakWhat == "time2561")
            scTimeEdit1()->setMaskedText("25:61:00");
        if (breakWhat == "effect" || breakWhat == "all")
            lcbRisk_Effect()->setValue(0);
        if (breakWhat == "second" || breakWhat == "all")
            lcbRisk_second_choice()->setValue(0);
        if (breakWhat == "type" || breakWhat == "all")
            CbxLavel()->setCurrentIndex(0);
        if (breakWhat == "hn8")
            edtHN()->setText("65000123");
        if (breakWhat == "hn10" || breakWhat == "all")
            edtHN()->setText("6500012345");
        const QHash<QString, QString> invisibleHn {
            { "hnBlanks", QString(9, u' ') },
            { "hnZeroWidth", QStringLiteral("6500\u200B1234") },
            { "hnBom", QStringLiteral("\uFEFF65000123") },
            { "hnNoBreak", QStringLiteral("65000123\u00A0") },
        };
        if (invisibleHn.contains(breakWhat))
            edtHN()->setText(invisibleHn.value(breakWhat));
        if (breakWhat == "des" || breakWhat == "all")
            clcNeedDes()->setItemIndex(-1);
        const QString dateBefore = scDateEdit1()->maskedText();
        const QString timeBefore = scTimeEdit1()->maskedText();
        const QString hnBefore = edtHN()->text();
        const int desBefore = clcNeedDes()->itemIndex();
        const int topicBefore = lcbRisk_second_choice()->value().toInt();

        QTest::mouseClick(btnSaveRiskReport(), Qt::LeftButton);

        const QList<ScriptedDialogs::Shown> shown = dialogs->take();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().kind, QStringLiteral("message"));
        QCOMPARE(shown.first().text, message);
        if (!focus.isEmpty()) {
            QVERIFY(window->focusWidget());
            QCOMPARE(window->focusWidget()->objectName(), focus);
        }
        QCOMPARE(reportCount(), 0);
        // Nothing the user typed is touched.
        QCOMPARE(scDateEdit1()->maskedText(), dateBefore);
        QCOMPARE(scTimeEdit1()->maskedText(), timeBefore);
        QCOMPARE(edtHN()->text(), hnBefore);
        QCOMPARE(clcNeedDes()->itemIndex(), desBefore);
        QCOMPARE(lcbRisk_second_choice()->value().toInt(), topicBefore);
        QCOMPARE(
            mmEvent()->toPlainText(), QStringLiteral("ให้ยาผิดชนิดแก่ผู้ป่วยเตียง 5\nพบก่อนผู้ป่วยรับประทาน"));
        QCOMPARE(mmProblem_solving()->toPlainText(), QStringLiteral("แจ้งแพทย์เวร เฝ้าระวังอาการ"));
        QVERIFY(btnSaveRiskReport()->isEnabled());
    }

    // The server's today is the last day a report may be about.
    void eventOnTheServersTodaySaves()
    {
        fillClinicalEntry();
        const QDate today = serverToday();
        QVERIFY(today.isValid());
        scDateEdit1()->setDate(today);
        dialogs->answer(true);
        QTest::mouseClick(btnSaveRiskReport(), Qt::LeftButton);
        QCOMPARE(dialogs->takeTexts().last(), QStringLiteral("บันทึกข้อมูลเรียบร้อย"));
        QCOMPARE(reportCount(), 1);
        QCOMPARE(lastReport()["event_date"].toDate(), today);
    }

    // Who wrote the report and for which department comes from the login, not from what the
    // window's user-info labels happen to show.
    void reportCarriesTheSessionNotTheLabels_data()
    {
        QTest::addColumn<QString>("cid");
        QTest::addColumn<QString>("role");
        QTest::newRow("emergency nurse") << "1100000000013"
                                         << "ER";
        QTest::newRow("ward nurse") << "1100000000017"
                                    << "IPD1";
        QTest::newRow("risk manager") << "1100000000011"
                                      << "RM";
        QTest::newRow("staff without a department") << "1100000000014"
                                                    << "User";
    }

    void reportCarriesTheSessionNotTheLabels()
    {
        QFETCH(QString, cid);
        QFETCH(QString, role);
        AppFixture::login(cid, QStringLiteral("ผู้ เขียน"), QStringLiteral("พยาบาล"), role);
        openWindow();
        QCOMPARE(child<QLabel>(window, "lblCid")->text(), cid);
        QCOMPARE(child<QLabel>(window, "lblLevelRM")->text(), role);
        fillClinicalEntry();
        // Changed by hand (or by anything else) after the window showed them.
        child<QLabel>(window, "lblCid")->setText(QStringLiteral("9999999999999"));
        child<QLabel>(window, "lblFullname")->setText(QStringLiteral("คน อื่น"));
        child<QLabel>(window, "lblLevelRM")->setText(QStringLiteral("IT"));

        dialogs->answer(true);
        QTest::mouseClick(btnSaveRiskReport(), Qt::LeftButton);
        QCOMPARE(dialogs->takeTexts().last(), QStringLiteral("บันทึกข้อมูลเรียบร้อย"));

        QCOMPARE(reportCount(), 1);
        QCOMPARE(TestDb::scalar("select cid from risk_report").toString(), cid);
        QCOMPARE(TestDb::scalar("select department from risk_report").toString(), role);
    }

    void fullSaveWritesTheRowExactly()
    {
        fillClinicalEntry();
        const QString serial = lblSerial()->text();
        const QString thaiDate = lblThaidate()->text();
        // The next serial is taken after the save; make it differ from this one.
        AppFixture::onProgramConnection(QStringLiteral("set time_zone = '+09:00'"));
        dialogs->answer(true);

        QTest::mouseClick(btnSaveRiskReport(), Qt::LeftButton);

        const QList<ScriptedDialogs::Shown> shown = dialogs->take();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[0].kind, QStringLiteral("pick"));
        QCOMPARE(shown[0].text, QStringLiteral("คุณต้องการบันทึก ข้อมูลความเสี่ยง ?"));
        QCOMPARE(shown[0].lines,
            QStringList({ "-------------------", "serial number : " + serial,
                "เกิดขึ้นกับผู้ป่วย HN : 650001234", "ผลกระทบเกิดขึ้นกับ : ผู้ป่วย", "ความเสี่ยงประเภท  : CLINIC",
                "MainTopic  : ความปลอดภัยด้านยา", "SecondTopic  : ให้ยาผิดชนิด", " ",
                "-------------------", " " }));
        QCOMPARE(shown[1].kind, QStringLiteral("message"));
        QCOMPARE(shown[1].text, QStringLiteral("บันทึกข้อมูลเรียบร้อย"));

        QCOMPARE(reportCount(), 1);
        const QVariantMap row = lastReport();
        QCOMPARE(row["serial"].toString(), serial);
        QCOMPARE(row["cid"].toString(), QStringLiteral("1100000000013"));
        QCOMPARE(row["write_date_thai"].toString(), thaiDate);
        QCOMPARE(row["hn"].toString(), QStringLiteral("650001234"));
        QCOMPARE(row["effect"].toInt(), 1);
        QCOMPARE(row["clinic_choice"].toString(), QStringLiteral("CLINIC"));
        QCOMPARE(row["risk_main_choice"].toInt(), 1);
        QCOMPARE(row["risk_second_choice"].toInt(), 2);
        QCOMPARE(row["risk_level"].toString(), QStringLiteral("E"));
        QCOMPARE(row["risk_clinic"].toString(), QString());
        QCOMPARE(
            row["event"].toString(), QStringLiteral("ให้ยาผิดชนิดแก่ผู้ป่วยเตียง 5\nพบก่อนผู้ป่วยรับประทาน"));
        QCOMPARE(row["problem_solving"].toString(), QStringLiteral("แจ้งแพทย์เวร เฝ้าระวังอาการ"));
        QCOMPARE(row["event_date"].toDate(), QDate(2026, 2, 28));
        QCOMPARE(row["event_time"].toString(), QStringLiteral("13:45:30"));
        QCOMPARE(row["des_department"].toString(), QStringLiteral("IPD1"));
        QCOMPARE(row["department"].toString(), QStringLiteral("ER"));
        QCOMPARE(row["des_appove"].toString(), QStringLiteral("N"));

        // A new serial, and the entry is cleared for the next report.
        QVERIFY(lblSerial()->text() != serial);
        QCOMPARE(scDateEdit1()->maskedText(), MaskedEdit::blankDate());
        QCOMPARE(scTimeEdit1()->maskedText(), QStringLiteral("00:00:00"));
        QCOMPARE(mmEvent()->toPlainText(), QString());
        QCOMPARE(edtHN()->text(), QString());
        QVERIFY(rbClinic('E')->isChecked()); // the level stays for the next report
    }

    void nonClinicalReport()
    {
        chooseTopic(QStringLiteral("อุปกรณ์"), 3); // public, no HN, no related department
        scDateEdit1()->setMaskedText(QStringLiteral("01/12/2026"));
        scTimeEdit1()->setMaskedText(QStringLiteral("08:00:01"));
        rbNon(3)->setChecked(true);
        rbClinic('I')->setChecked(true); // the unused scale is not looked at
        dialogs->answer(true);
        QTest::mouseClick(btnSaveRiskReport(), Qt::LeftButton);
        QCOMPARE(dialogs->takeTexts().last(), QStringLiteral("บันทึกข้อมูลเรียบร้อย"));
        const QVariantMap row = lastReport();
        QCOMPARE(row["clinic_choice"].toString(), QStringLiteral("NON CLINIC"));
        QCOMPARE(row["risk_level"].toString(), QStringLiteral("3"));
        QCOMPARE(row["hn"].toString(), QString());
        QCOMPARE(row["risk_clinic"].toString(), QString());
        // The box shows the topic's department, but none was named by the user.
        QCOMPARE(row["des_department"].toString(), QString());
        QCOMPARE(row["des_appove"].toString(), QStringLiteral("Y"));
    }

    void disease_specificTextOfAClinicalReport()
    {
        chooseTopic(QStringLiteral("ติดเชื้อ"), 5);
        Typing::type(edtHN(), QStringLiteral("HN-000042"));
        scDateEdit1()->setMaskedText(QStringLiteral("01/12/2026"));
        scTimeEdit1()->setMaskedText(QStringLiteral("08:00:01"));
        dialogs->answer(true);
        QTest::mouseClick(btnSaveRiskReport(), Qt::LeftButton);
        dialogs->take();
        const QVariantMap row = lastReport();
        QCOMPARE(row["risk_clinic"].toString(), QStringLiteral("Sepsis"));
        QCOMPARE(row["hn"].toString(), QStringLiteral("HN-000042")); // nine characters of any kind
    }

    void multiEntryKeepsTheEntry()
    {
        cbLock()->click();
        dialogs->take();
        fillClinicalEntry();
        const QString first = lblSerial()->text();
        AppFixture::onProgramConnection(QStringLiteral("set time_zone = '+09:00'"));
        dialogs->answer(true);
        QTest::mouseClick(btnSaveRiskReport(), Qt::LeftButton);
        dialogs->take();
        QCOMPARE(edtHN()->text(), QStringLiteral("650001234"));
        QCOMPARE(scTimeEdit1()->maskedText(), QStringLiteral("13:45:30"));
        QVERIFY(btnSaveRiskReport()->isEnabled());
        const QString second = lblSerial()->text();
        QVERIFY(second != first);

        dialogs->answer(true);
        QTest::mouseClick(btnSaveRiskReport(), Qt::LeftButton);
        dialogs->take();
        QCOMPARE(reportCount(), 2);
        QCOMPARE(TestDb::scalar("select count(distinct serial) from risk_report").toInt(), 2);
        QCOMPARE(TestDb::scalar(
                     QString("select count(*) from risk_report where serial = '%1'").arg(second))
                     .toInt(),
            1);
    }

    void cancelKeepsEverything()
    {
        fillClinicalEntry();
        const QString serial = lblSerial()->text();
        dialogs->answer(false);
        QTest::mouseClick(btnSaveRiskReport(), Qt::LeftButton);
        const QList<ScriptedDialogs::Shown> shown = dialogs->take();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().kind, QStringLiteral("pick"));
        QCOMPARE(reportCount(), 0);
        QCOMPARE(lblSerial()->text(), serial);
        QCOMPARE(edtHN()->text(), QStringLiteral("650001234"));
        QCOMPARE(scDateEdit1()->maskedText(), QStringLiteral("28/02/2026"));
        QVERIFY(!mmEvent()->toPlainText().isEmpty());
        QVERIFY(btnSaveRiskReport()->isEnabled());
    }

    void failingInsertKeepsTheEntry()
    {
        fillClinicalEntry();
        const QString serial = lblSerial()->text();
        // A database user that may read but not insert.
        TestDb::configure(*frmDataModule->TavrikConnect, true);
        dialogs->answer(true);
        QTest::mouseClick(btnSaveRiskReport(), Qt::LeftButton);
        const QList<ScriptedDialogs::Shown> shown = dialogs->take();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[1].kind, QStringLiteral("error"));
        QVERIFY2(shown[1].text.contains(QStringLiteral("INSERT command denied")),
            qPrintable(shown[1].text));
        QCOMPARE(reportCount(), 0);
        QCOMPARE(lblSerial()->text(), serial);
        QCOMPARE(edtHN()->text(), QStringLiteral("650001234"));
        QCOMPARE(scTimeEdit1()->maskedText(), QStringLiteral("13:45:30"));
        QCOMPARE(clcNeedDes()->value().toString(), QStringLiteral("IPD1"));
        QCOMPARE(mmProblem_solving()->toPlainText(), QStringLiteral("แจ้งแพทย์เวร เฝ้าระวังอาการ"));

        // Once the cause is fixed, the same entry saves.
        TestDb::configure(*frmDataModule->TavrikConnect);
        dialogs->answer(true);
        QTest::mouseClick(btnSaveRiskReport(), Qt::LeftButton);
        QCOMPARE(dialogs->takeTexts().last(), QStringLiteral("บันทึกข้อมูลเรียบร้อย"));
        QCOMPARE(reportCount(), 1);
    }

    // A server whose own setting is not strict (sites have them): the session is, so a text too
    // long for its column is refused with the error and nothing is cut.
    void overLongTextIsRefusedNeverCut()
    {
        const auto rootSql = [](const QString& sql) {
            QProcess p;
            p.start(QStringLiteral(TAVRIK_SOURCE_DIR "/scripts/db"),
                { QStringLiteral("sql"), QStringLiteral("-e"), sql });
            QVERIFY(p.waitForFinished(30000) && p.exitCode() == 0);
        };
        const QString before = TestDb::scalar("select @@global.sql_mode").toString();
        rootSql(QStringLiteral("set global sql_mode = ''"));
        const auto restore = qScopeGuard(
            [&] { rootSql(QStringLiteral("set global sql_mode = '%1'").arg(before)); });
        frmDataModule->TavrikConnect->close(); // the next statement opens a new session
        openWindow();
        fillClinicalEntry();
        // 25,000 Thai characters are 75,000 bytes: more than a TEXT column holds.
        const QString longEvent(25000, QChar(0x0E01));
        mmEvent()->setPlainText(longEvent);
        dialogs->answer(true);
        QTest::mouseClick(btnSaveRiskReport(), Qt::LeftButton);
        const QList<ScriptedDialogs::Shown> shown = dialogs->take();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[1].kind, QStringLiteral("error"));
        QCOMPARE(reportCount(), 0);
        QCOMPARE(mmEvent()->toPlainText(), longEvent);
    }

    // A time of 00:00:00 the user typed is midnight, not an empty box.
    void eventAtMidnightTypedSaves()
    {
        fillClinicalEntry();
        scTimeEdit1()->setMaskedText(QStringLiteral("00:00:00")); // as the reset leaves it
        scTimeEdit1()->setFocus();
        scTimeEdit1()->setCursorPosition(0);
        Typing::type(scTimeEdit1(), QStringLiteral("000000"));
        QCOMPARE(scTimeEdit1()->maskedText(), QStringLiteral("00:00:00"));
        dialogs->answer(true);
        QTest::mouseClick(btnSaveRiskReport(), Qt::LeftButton);
        QCOMPARE(dialogs->takeTexts().last(), QStringLiteral("บันทึกข้อมูลเรียบร้อย"));
        QCOMPARE(reportCount(), 1);
        QCOMPARE(lastReport()["event_time"].toString(), QStringLiteral("00:00:00"));
        // The reset puts the empty box back: the next report must have its time typed.
        QCOMPARE(scTimeEdit1()->maskedText(), QStringLiteral("00:00:00"));
        QVERIFY(!scTimeEdit1()->isModified());
    }

    // Several saves within one second in multi-entry mode: each report a serial of its own.
    void multiEntryNeverReusesTheSerial()
    {
        // The server's clock stands still for the program's session.
        AppFixture::onProgramConnection(
            QStringLiteral("set timestamp = unix_timestamp('2026-12-13 10:15:00')"));
        QTest::mouseClick(child<TaskItem>(window, "btnAdd"), Qt::LeftButton); // serial refresh
        QCOMPARE(lblSerial()->text(), QStringLiteral("13122026101500"));
        cbLock()->click();
        dialogs->take();
        fillClinicalEntry();
        for (int i = 0; i < 3; ++i) {
            dialogs->answer(true);
            QTest::mouseClick(btnSaveRiskReport(), Qt::LeftButton);
            QCOMPARE(dialogs->takeTexts().last(), QStringLiteral("บันทึกข้อมูลเรียบร้อย"));
        }
        QCOMPARE(
            TestDb::scalar("select group_concat(serial order by id) from risk_report").toString(),
            QStringLiteral("13122026101500,13122026101501,13122026101502"));
        QCOMPARE(lblSerial()->text(), QStringLiteral("13122026101503"));
        // Clicking "เขียนความเสี่ยง" takes the serial again: still not one already stored.
        QTest::mouseClick(child<TaskItem>(window, "btnAdd"), Qt::LeftButton);
        QCOMPARE(lblSerial()->text(), QStringLiteral("13122026101503"));
    }

    // Texts with U+FEFF (pasted from many editors) are stored as typed and found again by the
    // read-back: told stored once, one row.
    void textsWithAByteOrderMarkStoreOnce_data()
    {
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("problemSolving");
        QTest::addColumn<QString>("riskClinic"); // the topic's, carried in by the search
        QTest::addColumn<QString>("cid"); // the writer's, as the login read it
        const QString bom(QChar(0xFEFF));
        QTest::newRow("first") << bom + QStringLiteral("ผู้ป่วยลื่นล้ม")
                               << bom + QStringLiteral("แจ้งแพทย์") << bom + QStringLiteral("Sepsis")
                               << bom + QStringLiteral("110000000001");
        QTest::newRow("inside") << QStringLiteral("ผู้ป่วย") + bom + QStringLiteral("ลื่นล้ม")
                                << QStringLiteral("แจ้ง") + bom + QStringLiteral("แพทย์")
                                << QStringLiteral("Sep") + bom + QStringLiteral("sis")
                                << QStringLiteral("110000") + bom + QStringLiteral("000001");
        QTest::newRow("alone") << bom << bom << bom << bom;
    }

    void textsWithAByteOrderMarkStoreOnce()
    {
        QFETCH(QString, event);
        QFETCH(QString, problemSolving);
        QFETCH(QString, riskClinic);
        QFETCH(QString, cid);
        AppFixture::login(
            cid, QStringLiteral("ผู้ เขียน"), QStringLiteral("พยาบาล"), QStringLiteral("ER"));
        const auto hex = [](const QString& text) {
            return QString::fromLatin1(text.toUtf8().toHex().toUpper());
        };
        TestDb::exec(QStringLiteral("update risk_second_choice set risk_clinic = unhex('%1') "
                                    "where risk_second_choice_id = 5")
                         .arg(hex(riskClinic)));
        chooseTopic(QStringLiteral("ติดเชื้อ"), 5);
        QCOMPARE(child<QLineEdit>(window, "edtRisk_Clinic_Spacial")->text(), riskClinic);
        Typing::type(edtHN(), QStringLiteral("650001234"));
        scDateEdit1()->setMaskedText(QStringLiteral("01/12/2026"));
        scTimeEdit1()->setMaskedText(QStringLiteral("08:00:01"));
        mmEvent()->insertPlainText(event); // pasted
        mmProblem_solving()->insertPlainText(problemSolving);
        dialogs->answer(true);
        QTest::mouseClick(btnSaveRiskReport(), Qt::LeftButton);
        const QList<ScriptedDialogs::Shown> shown = dialogs->take();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[1].kind, QStringLiteral("message"));
        QCOMPARE(shown[1].text, QStringLiteral("บันทึกข้อมูลเรียบร้อย"));
        QCOMPARE(reportCount(), 1);
        QCOMPARE(TestDb::scalar("select hex(event) from risk_report").toString(), hex(event));
        QCOMPARE(TestDb::scalar("select hex(problem_solving) from risk_report").toString(),
            hex(problemSolving));
        QCOMPARE(
            TestDb::scalar("select hex(risk_clinic) from risk_report").toString(), hex(riskClinic));
        QCOMPARE(TestDb::scalar("select hex(cid) from risk_report").toString(), hex(cid));
    }

    void textsAreStoredAsTyped()
    {
        fillClinicalEntry();
        // A no-break space, a line separator, and two paragraphs.
        const QString typed = QStringLiteral("ก\u00A0ข\u2028ค\nง");
        mmEvent()->clear();
        mmEvent()->insertPlainText(typed);
        dialogs->answer(true);
        QTest::mouseClick(btnSaveRiskReport(), Qt::LeftButton);
        QCOMPARE(dialogs->takeTexts().last(), QStringLiteral("บันทึกข้อมูลเรียบร้อย"));
        QCOMPARE(lastReport().value("event").toString(), typed);
        QCOMPARE(TestDb::scalar("select hex(event) from risk_report").toString(),
            QString::fromLatin1(typed.toUtf8().toHex().toUpper()));
    }

    void verificationLooksForItsOwnRow()
    {
        fillClinicalEntry();
        // Another report already carries this serial; it must not count as this one's success.
        TestDb::exec(QString("insert into risk_report (serial, cid) values ('%1', '0')")
                         .arg(lblSerial()->text()));
        // Make the new row unreadable by its serial: a BEFORE INSERT trigger changes it.
        TestDb::exec("create trigger rename_serial before insert on risk_report for each row "
                     "set new.serial = concat('X', new.serial)");
        dialogs->answer(true);
        QTest::mouseClick(btnSaveRiskReport(), Qt::LeftButton);
        TestDb::exec("drop trigger rename_serial");
        const QList<ScriptedDialogs::Shown> shown = dialogs->take();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[1].kind, QStringLiteral("error"));
        QVERIFY(!mmEvent()->toPlainText().isEmpty());
    }
};

QTEST_MAIN(TestSaveRisk)
#include "tst_saverisk.moc"
