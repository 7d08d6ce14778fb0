// The risk reporting window: show step, serial from the server's clock, entry reset, the
// multi-entry switch and the task items.
#include "core/Globals.h"
#include "data/DateFormat.h"
#include "data/ThaiDate.h"
#include "data/frm_DataModule.h"
#include "db/TestDb.h"
#include "reporting/WritePage.h"
#include "reporting/frm_Search.h"
#include "reporting/frm_WriteRisk.h"
#include "ui/AppFixture.h"
#include "ui/Typing.h"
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

class TestWriteRisk : public QObject {
    Q_OBJECT

    ScriptedDialogs* dialogs = nullptr;
    QPointer<TfrmWriteRisk> window;

    WritePage* page() { return window->writePage; }

    // Server time of the program's session, as the serial shows it.
    static QDateTime serialMoment(const QString& serial)
    {
        return QDateTime::fromString(serial, QStringLiteral("ddMMyyyyHHmmss"));
    }

private slots:
    void initTestCase() { dialogs = AppFixture::start(); }

    void init()
    {
        TestDb::reset();
        AppFixture::login(QStringLiteral("1100000000014"), QStringLiteral("มานะ ขยันยิ่ง"),
            QStringLiteral("ผู้ช่วยเหลือคนไข้"), QStringLiteral("User"));
        // The server's clock, not the client's: the program's session runs five hours ahead.
        AppFixture::onProgramConnection(QStringLiteral("set time_zone = '+05:00'"));
        window = new TfrmWriteRisk();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
    }

    void cleanup()
    {
        QCOMPARE(dialogs->unexpected(), QStringList());
        dialogs->take();
        delete frmSearch;
        delete window;
    }

    void showFillsUserInfoSerialAndLookups()
    {
        QCOMPARE(window->windowTitle(), QStringLiteral("ระบบความเสี่ยง"));
        QCOMPARE(window->lblCid->text(), QStringLiteral("1100000000014"));
        QCOMPARE(window->lblFullname->text(), QStringLiteral("มานะ ขยันยิ่ง"));
        QCOMPARE(window->lblPosition->text(), QStringLiteral("ผู้ช่วยเหลือคนไข้"));
        QCOMPARE(window->lblLevelRM->text(), QStringLiteral("User"));
        QCOMPARE(window->RiskPageList->currentWidget(), page());

        const QString serial = page()->lblSerial->text();
        QVERIFY2(QRegularExpression("^\\d{14}$").match(serial).hasMatch(), qPrintable(serial));
        const QDateTime serverNow = QDateTime::currentDateTimeUtc().addSecs(5 * 3600);
        const QDateTime shown = serialMoment(serial);
        QVERIFY2(qAbs(shown.secsTo(QDateTime(serverNow.date(), serverNow.time()))) <= 5,
            qPrintable(serial));
        QCOMPARE(page()->lblThaidate->text(),
            FormatThaiDate(QStringLiteral("dd mmmm eeee"), shown));
        QVERIFY(page()->lblThaidate->text().contains(QString::number(shown.date().year() + 543)));

        // Lookups are open; the controls the search fills start disabled.
        QCOMPARE(window->QRisk_main_choice->recordCount(), 3);
        QCOMPARE(window->QRisk_Effect->recordCount(), 3);
        QCOMPARE(window->QRisk_second_choice->recordCount(), 8);
        QVERIFY(!window->QDepartment->isOpen());
        for (QWidget* w : std::initializer_list<QWidget*> { page()->btnSaveRiskReport,
                 page()->edtHN, page()->CbxLavel, page()->lcbRisk_main_choice,
                 page()->lcbRisk_second_choice, page()->lcbRisk_Effect, page()->clcNeedDes,
                 page()->edtRisk_Clinic_Spacial })
            QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
        QCOMPARE(page()->scDateEdit1->maskedText(), QStringLiteral("  /  /    "));
        QCOMPARE(page()->scTimeEdit1->maskedText(), QStringLiteral("00:00:00"));
        QVERIFY(page()->rbClinic[0]->isChecked());
        QVERIFY(page()->rbNon[0]->isChecked());
    }

    void writeTaskItemRenewsSerialAndKeepsEntry()
    {
        page()->scDateEdit1->setMaskedText(QStringLiteral("01/12/2026"));
        Typing::type(page()->mmEvent, QStringLiteral("ผู้ป่วยลื่นล้ม"));
        window->RiskPageList->setCurrentWidget(window->ViewPage);
        const QDateTime before = serialMoment(page()->lblSerial->text());

        AppFixture::onProgramConnection(QStringLiteral("set time_zone = '+08:00'"));
        QTest::mouseClick(window->btnAdd, Qt::LeftButton);

        QCOMPARE(window->RiskPageList->currentWidget(), page());
        const QDateTime after = serialMoment(page()->lblSerial->text());
        QVERIFY2(qAbs(before.secsTo(after) - 3 * 3600) <= 5, qPrintable(page()->lblSerial->text()));
        QCOMPARE(page()->scDateEdit1->maskedText(), QStringLiteral("01/12/2026"));
        QCOMPARE(page()->mmEvent->toPlainText(), QStringLiteral("ผู้ป่วยลื่นล้ม"));
    }

    void taskItemsSwitchPages()
    {
        QTest::mouseClick(window->btnViewRisk, Qt::LeftButton);
        QCOMPARE(window->RiskPageList->currentWidget(), window->ViewPage);
        QTest::mouseClick(window->btnAddRiskTopic, Qt::LeftButton);
        QCOMPARE(window->RiskPageList->currentWidget(), window->AddTopicPage);
        QTest::mouseClick(window->W7TaskItem1, Qt::LeftButton);
        QCOMPARE(window->RiskPageList->currentWidget(), window->MattrixPage);
    }

    void searchButtonResetsEntryAndOpensSearch()
    {
        page()->scDateEdit1->setMaskedText(QStringLiteral("01/12/2026"));
        page()->scTimeEdit1->setMaskedText(QStringLiteral("10:30:00"));
        page()->edtHN->setText(QStringLiteral("650001234"));
        page()->rbClinic[4]->setChecked(true);
        page()->rbNon[2]->setChecked(true);
        Typing::type(page()->mmEvent, QStringLiteral("เหตุการณ์"));
        Typing::type(page()->mmProblem_solving, QStringLiteral("แก้ไขแล้ว"));
        const QString serial = page()->lblSerial->text();

        QTest::mouseClick(page()->btnHelper, Qt::LeftButton);

        QCOMPARE(page()->scDateEdit1->maskedText(), QStringLiteral("  /  /    "));
        QCOMPARE(page()->scTimeEdit1->maskedText(), QStringLiteral("00:00:00"));
        QCOMPARE(page()->edtHN->text(), QString());
        QCOMPARE(page()->mmEvent->toPlainText(), QString());
        QCOMPARE(page()->mmProblem_solving->toPlainText(), QString());
        QCOMPARE(page()->CbxLavel->currentIndex(), 0);
        // Severity choices, the serial and the mode survive a reset.
        QVERIFY(page()->rbClinic[4]->isChecked());
        QVERIFY(page()->rbNon[2]->isChecked());
        QCOMPARE(page()->lblSerial->text(), serial);

        QVERIFY(frmSearch);
        QVERIFY(frmSearch->isVisible());
        QCOMPARE(frmSearch->target(), window.data());
        QVERIFY(!page()->btnSaveRiskReport->isEnabled());
    }

    void multiEntrySwitchShowsMessageOnlyWhenTicked()
    {
        QVERIFY(!page()->Image5->isVisible());
        QTest::mouseClick(page()->cbLock, Qt::LeftButton);
        QVERIFY(page()->Image5->isVisible());
        QCOMPARE(dialogs->takeTexts(),
            QStringList { QStringLiteral("การเปิดใช้งานฟังชั่นนี้ เพื่อการบันทึกข้อมูลความเสี่ยง "
                                         "หลายครั้ง โดยที่ระบบจะไม่ทำการ Clear Form") });
        QTest::mouseClick(page()->cbLock, Qt::LeftButton);
        QVERIFY(!page()->Image5->isVisible());
        QCOMPARE(dialogs->takeTexts(), QStringList());
        QTest::mouseClick(page()->cbLock, Qt::LeftButton);
        QCOMPARE(dialogs->takeTexts().size(), 1);
    }

    void unreachableServerAtShowIsReported()
    {
        delete window;
        frmDataModule->TavrikConnect->setPort(1); // nothing listens there
        window = new TfrmWriteRisk();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const QList<ScriptedDialogs::Shown> shown = dialogs->take();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().kind, QStringLiteral("error"));
        QCOMPARE(page()->lblSerial->text(), QStringLiteral("-"));
        TestDb::configure(*frmDataModule->TavrikConnect);
    }
};

QTEST_MAIN(TestWriteRisk)
#include "tst_writerisk.moc"
