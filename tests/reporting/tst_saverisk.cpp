// Saving a report: the checks in order, the confirmation, the row written column by column,
// the multi-entry mode, Cancel, and a failing insert that keeps the entry.
#include "core/Globals.h"
#include "data/frm_DataModule.h"
#include "db/TestDb.h"
#include "reporting/WritePage.h"
#include "reporting/frm_Search.h"
#include "reporting/frm_WriteRisk.h"
#include "ui/AppFixture.h"
#include "ui/Typing.h"
#include "widgets/DataGrid.h"
#include "widgets/KeyLineEdit.h"
#include "widgets/LookupComboBox.h"
#include "widgets/MaskedEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

class TestSaveRisk : public QObject {
    Q_OBJECT

    ScriptedDialogs* dialogs = nullptr;
    QPointer<TfrmWriteRisk> window;

    WritePage* page() { return window->writePage; }

    // Chooses a topic through the search window, as the user does.
    void chooseTopic(const QString& text, int topicId)
    {
        QTest::mouseClick(page()->btnHelper, Qt::LeftButton);
        QPointer<TfrmSearch> search = frmSearch;
        QVERIFY(search);
        Typing::type(search->txtSearch, text);
        int row = -1;
        for (int r = 0; r < search->cxGrid1->rowCount(); ++r) {
            if (search->query->value(search->cxGrid1->sourceRow(r), "risk_second_choice_id").toInt()
                == topicId)
                row = r;
        }
        QVERIFY2(row >= 0, qPrintable(text));
        search->cxGrid1->clickCell(row, QStringLiteral("cxGrid1DBTableView1detail"));
        QTest::mouseClick(search->btnSave, Qt::LeftButton);
        QTRY_VERIFY(!search);
    }

    // Topic 2: clinical, needs an HN and a related department.
    void fillClinicalEntry()
    {
        chooseTopic(QStringLiteral("ยาผิด"), 2);
        Typing::type(page()->edtHN, QStringLiteral("650001234"));
        page()->scDateEdit1->setMaskedText(QStringLiteral("28/02/2026"));
        page()->scTimeEdit1->setMaskedText(QStringLiteral("13:45:30"));
        page()->clcNeedDes->setValue(QStringLiteral("IPD1"));
        page()->rbClinic[4]->setChecked(true); // E
        Typing::type(page()->mmEvent, QStringLiteral("ให้ยาผิดชนิดแก่ผู้ป่วยเตียง 5\nพบก่อนผู้ป่วยรับประทาน"));
        Typing::type(page()->mmProblem_solving, QStringLiteral("แจ้งแพทย์เวร เฝ้าระวังอาการ"));
    }

    int reportCount() { return TestDb::scalar("select count(*) from risk_report").toInt(); }

    QVariantMap lastReport()
    {
        QSqlQuery q(TestDb::checker().sqlDatabase());
        q.exec("select * from risk_report order by id desc limit 1");
        QVariantMap row;
        if (q.next()) {
            for (int i = 0; i < q.record().count(); ++i)
                row.insert(q.record().fieldName(i), q.value(i));
        }
        return row;
    }

private slots:
    void initTestCase() { dialogs = AppFixture::start(); }

    void init()
    {
        TestDb::reset();
        AppFixture::loginAsErNurse();
        TestDb::configure(*frmDataModule->TavrikConnect);
        AppFixture::onProgramConnection(QStringLiteral("set time_zone = '+00:00'"));
        window = new TfrmWriteRisk();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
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
        QTest::newRow("blank date") << "date" << "Input Date Event !!!" << "scDateEdit1";
        QTest::newRow("not a real date") << "date31feb" << "Input Date Event !!!" << "scDateEdit1";
        QTest::newRow("half-typed date") << "datehalf" << "Input Date Event !!!" << "scDateEdit1";
        QTest::newRow("everything missing: date first") << "all" << "Input Date Event !!!"
                                                       << "scDateEdit1";
        QTest::newRow("midnight") << "time" << "Input Time Event !!!" << "scTimeEdit1";
        QTest::newRow("not a real time") << "time2561" << "Input Time Event !!!" << "scTimeEdit1";
        QTest::newRow("no effect") << "effect" << "Data Not Complete" << "";
        QTest::newRow("no topic") << "second" << "Data Not Complete" << "";
        QTest::newRow("no type") << "type" << "Data Not Complete" << "";
        QTest::newRow("eight character HN") << "hn8" << "Input 9 Digi HN" << "";
        QTest::newRow("ten character HN") << "hn10" << "Input 9 Digi HN" << "";
        QTest::newRow("no related department") << "des" << "Select Department!!" << "clcNeedDes";
    }

    void checksInOrder()
    {
        QFETCH(QString, breakWhat);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        fillClinicalEntry();
        window->activateWindow();
        page()->btnSaveRiskReport->setFocus();
        if (breakWhat == "date" || breakWhat == "all")
            page()->scDateEdit1->setMaskedText(MaskedEdit::blankDate());
        if (breakWhat == "date31feb")
            page()->scDateEdit1->setMaskedText("31/02/2026");
        if (breakWhat == "datehalf")
            page()->scDateEdit1->setMaskedText("12/0");
        if (breakWhat == "time" || breakWhat == "all")
            page()->scTimeEdit1->setMaskedText("00:00:00");
        if (breakWhat == "time2561")
            page()->scTimeEdit1->setMaskedText("25:61:00");
        if (breakWhat == "effect" || breakWhat == "all")
            page()->lcbRisk_Effect->setValue(0);
        if (breakWhat == "second" || breakWhat == "all")
            page()->lcbRisk_second_choice->setValue(0);
        if (breakWhat == "type" || breakWhat == "all")
            page()->CbxLavel->setCurrentIndex(0);
        if (breakWhat == "hn8")
            page()->edtHN->setText("65000123");
        if (breakWhat == "hn10" || breakWhat == "all")
            page()->edtHN->setText("6500012345");
        if (breakWhat == "des" || breakWhat == "all")
            page()->clcNeedDes->setItemIndex(-1);
        const QString dateBefore = page()->scDateEdit1->maskedText();
        const QString hnBefore = page()->edtHN->text();

        QTest::mouseClick(page()->btnSaveRiskReport, Qt::LeftButton);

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
        QCOMPARE(page()->scDateEdit1->maskedText(), dateBefore);
        QCOMPARE(page()->edtHN->text(), hnBefore);
        QVERIFY(!page()->mmEvent->toPlainText().isEmpty());
    }

    void fullSaveWritesTheRowExactly()
    {
        fillClinicalEntry();
        const QString serial = page()->lblSerial->text();
        const QString thaiDate = page()->lblThaidate->text();
        // The next serial is taken after the save; make it differ from this one.
        AppFixture::onProgramConnection(QStringLiteral("set time_zone = '+09:00'"));
        dialogs->answer(true);

        QTest::mouseClick(page()->btnSaveRiskReport, Qt::LeftButton);

        const QList<ScriptedDialogs::Shown> shown = dialogs->take();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[0].kind, QStringLiteral("pick"));
        QCOMPARE(shown[0].text, QStringLiteral("คุณต้องการบันทึก ข้อมูลความเสี่ยง ?"));
        QCOMPARE(shown[0].lines,
            QStringList({ "-------------------", "serial number : " + serial,
                "เกิดขึ้นกับผู้ป่วย HN : 650001234", "ผลกระทบเกิดขึ้นกับ : ผู้ป่วย",
                "ความเสี่ยงประเภท  : CLINIC", "MainTopic  : ความปลอดภัยด้านยา",
                "SecondTopic  : ให้ยาผิดชนิด", " ", "-------------------", " " }));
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
        QCOMPARE(row["event"].toString(),
            QStringLiteral("ให้ยาผิดชนิดแก่ผู้ป่วยเตียง 5\nพบก่อนผู้ป่วยรับประทาน"));
        QCOMPARE(row["problem_solving"].toString(), QStringLiteral("แจ้งแพทย์เวร เฝ้าระวังอาการ"));
        QCOMPARE(row["event_date"].toDate(), QDate(2026, 2, 28));
        QCOMPARE(row["event_time"].toString(), QStringLiteral("13:45:30"));
        QCOMPARE(row["des_department"].toString(), QStringLiteral("IPD1"));
        QCOMPARE(row["department"].toString(), QStringLiteral("ER"));
        QCOMPARE(row["des_appove"].toString(), QStringLiteral("N"));

        // A new serial, and the entry is cleared for the next report.
        QVERIFY(page()->lblSerial->text() != serial);
        QCOMPARE(page()->scDateEdit1->maskedText(), MaskedEdit::blankDate());
        QCOMPARE(page()->scTimeEdit1->maskedText(), QStringLiteral("00:00:00"));
        QCOMPARE(page()->mmEvent->toPlainText(), QString());
        QCOMPARE(page()->edtHN->text(), QString());
        QVERIFY(page()->rbClinic[4]->isChecked()); // the level stays for the next report
    }

    void nonClinicalReport()
    {
        chooseTopic(QStringLiteral("อุปกรณ์"), 3); // public, no HN, no related department
        page()->scDateEdit1->setMaskedText(QStringLiteral("01/12/2026"));
        page()->scTimeEdit1->setMaskedText(QStringLiteral("08:00:01"));
        page()->rbNon[2]->setChecked(true);
        page()->rbClinic[8]->setChecked(true); // the unused scale is not looked at
        dialogs->answer(true);
        QTest::mouseClick(page()->btnSaveRiskReport, Qt::LeftButton);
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
        Typing::type(page()->edtHN, QStringLiteral("HN-000042"));
        page()->scDateEdit1->setMaskedText(QStringLiteral("01/12/2026"));
        page()->scTimeEdit1->setMaskedText(QStringLiteral("08:00:01"));
        dialogs->answer(true);
        QTest::mouseClick(page()->btnSaveRiskReport, Qt::LeftButton);
        dialogs->take();
        const QVariantMap row = lastReport();
        QCOMPARE(row["risk_clinic"].toString(), QStringLiteral("Sepsis"));
        QCOMPARE(row["hn"].toString(), QStringLiteral("HN-000042")); // nine characters of any kind
    }

    void multiEntryKeepsTheEntry()
    {
        page()->cbLock->click();
        dialogs->take();
        fillClinicalEntry();
        const QString first = page()->lblSerial->text();
        AppFixture::onProgramConnection(QStringLiteral("set time_zone = '+09:00'"));
        dialogs->answer(true);
        QTest::mouseClick(page()->btnSaveRiskReport, Qt::LeftButton);
        dialogs->take();
        QCOMPARE(page()->edtHN->text(), QStringLiteral("650001234"));
        QCOMPARE(page()->scTimeEdit1->maskedText(), QStringLiteral("13:45:30"));
        QVERIFY(page()->btnSaveRiskReport->isEnabled());
        const QString second = page()->lblSerial->text();
        QVERIFY(second != first);

        dialogs->answer(true);
        QTest::mouseClick(page()->btnSaveRiskReport, Qt::LeftButton);
        dialogs->take();
        QCOMPARE(reportCount(), 2);
        QCOMPARE(TestDb::scalar("select count(distinct serial) from risk_report").toInt(), 2);
        QCOMPARE(TestDb::scalar(QString("select count(*) from risk_report where serial = '%1'")
                                    .arg(second))
                     .toInt(),
            1);
    }

    void cancelKeepsEverything()
    {
        fillClinicalEntry();
        const QString serial = page()->lblSerial->text();
        dialogs->answer(false);
        QTest::mouseClick(page()->btnSaveRiskReport, Qt::LeftButton);
        const QList<ScriptedDialogs::Shown> shown = dialogs->take();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().kind, QStringLiteral("pick"));
        QCOMPARE(reportCount(), 0);
        QCOMPARE(page()->lblSerial->text(), serial);
        QCOMPARE(page()->edtHN->text(), QStringLiteral("650001234"));
        QCOMPARE(page()->scDateEdit1->maskedText(), QStringLiteral("28/02/2026"));
        QVERIFY(!page()->mmEvent->toPlainText().isEmpty());
        QVERIFY(page()->btnSaveRiskReport->isEnabled());
    }

    void failingInsertKeepsTheEntry()
    {
        fillClinicalEntry();
        const QString serial = page()->lblSerial->text();
        // A database user that may read but not insert.
        TestDb::configure(*frmDataModule->TavrikConnect, true);
        dialogs->answer(true);
        QTest::mouseClick(page()->btnSaveRiskReport, Qt::LeftButton);
        const QList<ScriptedDialogs::Shown> shown = dialogs->take();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[1].kind, QStringLiteral("error"));
        QVERIFY2(shown[1].text.contains(QStringLiteral("INSERT command denied")),
            qPrintable(shown[1].text));
        QCOMPARE(reportCount(), 0);
        QCOMPARE(page()->lblSerial->text(), serial);
        QCOMPARE(page()->edtHN->text(), QStringLiteral("650001234"));
        QCOMPARE(page()->scTimeEdit1->maskedText(), QStringLiteral("13:45:30"));
        QCOMPARE(page()->clcNeedDes->value().toString(), QStringLiteral("IPD1"));
        QCOMPARE(page()->mmProblem_solving->toPlainText(),
            QStringLiteral("แจ้งแพทย์เวร เฝ้าระวังอาการ"));

        // Once the cause is fixed, the same entry saves.
        TestDb::configure(*frmDataModule->TavrikConnect);
        dialogs->answer(true);
        QTest::mouseClick(page()->btnSaveRiskReport, Qt::LeftButton);
        QCOMPARE(dialogs->takeTexts().last(), QStringLiteral("บันทึกข้อมูลเรียบร้อย"));
        QCOMPARE(reportCount(), 1);
    }

    void verificationLooksForItsOwnRow()
    {
        fillClinicalEntry();
        // Another report already carries this serial; it must not count as this one's success.
        TestDb::exec(QString("insert into risk_report (serial, cid) values ('%1', '0')")
                         .arg(page()->lblSerial->text()));
        // Make the new row unreadable by its serial: a BEFORE INSERT trigger changes it.
        TestDb::exec("create trigger rename_serial before insert on risk_report for each row "
                     "set new.serial = concat('X', new.serial)");
        dialogs->answer(true);
        QTest::mouseClick(page()->btnSaveRiskReport, Qt::LeftButton);
        TestDb::exec("drop trigger rename_serial");
        const QList<ScriptedDialogs::Shown> shown = dialogs->take();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[1].kind, QStringLiteral("error"));
        QVERIFY(!page()->mmEvent->toPlainText().isEmpty());
    }
};

QTEST_MAIN(TestSaveRisk)
#include "tst_saverisk.moc"
