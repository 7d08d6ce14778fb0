// The topic search window: what it finds for whom, the new-kind mode, and carrying a topic
// into the entry page of the window that opened it.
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

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

class TestSearch : public QObject {
    Q_OBJECT

    ScriptedDialogs* dialogs = nullptr;
    QPointer<TfrmWriteRisk> window;
    QPointer<TfrmSearch> search;

    WritePage* page() { return window->writePage; }

    void openSearch()
    {
        QTest::mouseClick(page()->btnHelper, Qt::LeftButton);
        search = frmSearch;
        QVERIFY(search);
        QVERIFY(QTest::qWaitForWindowExposed(search));
    }

    QStringList shownTopics()
    {
        QStringList topics;
        for (int r = 0; r < search->cxGrid1->rowCount(); ++r)
            topics << search->cxGrid1->cellText(r, QStringLiteral("cxGrid1DBTableView1detail"));
        return topics;
    }

    // Searches the text and clicks the row showing the topic.
    void choose(const QString& text, const QString& topic)
    {
        search->txtSearch->clear();
        Typing::type(search->txtSearch, text);
        const int row = shownTopics().indexOf(topic);
        QVERIFY2(row >= 0, qPrintable(topic));
        search->cxGrid1->clickCell(row, QStringLiteral("cxGrid1DBTableView1detail"));
        QCOMPARE(search->edtDetail->text(), topic);
        QVERIFY(search->btnSave->isEnabled());
    }

private slots:
    void initTestCase() { dialogs = AppFixture::start(); }

    void init()
    {
        TestDb::reset();
        AppFixture::loginAsErNurse();
        window = new TfrmWriteRisk();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        openSearch();
    }

    void cleanup()
    {
        QCOMPARE(dialogs->unexpected(), QStringList());
        dialogs->take();
        delete search;
        delete window;
    }

    void searchRunsOnTheTextAfterTheKey()
    {
        QCOMPARE(search->query->recordCount(), 0); // opened with empty patterns
        Typing::type(search->txtSearch, QStringLiteral("ยา"));
        // Two characters are enough, counted after the key.
        QCOMPARE(shownTopics(), QStringList { QStringLiteral("ให้ยาผิดชนิด") });
        QTest::keyClick(search->txtSearch, Qt::Key_Backspace);
        // Below two characters the grid keeps its last result.
        QCOMPARE(shownTopics(), QStringList { QStringLiteral("ให้ยาผิดชนิด") });
        search->txtSearch->clear();
        Typing::type(search->txtSearch, QStringLiteral("ชำรุด")); // matches at the end
        QCOMPARE(shownTopics(), QStringList { QStringLiteral("อุปกรณ์การแพทย์ชำรุด") });
        search->txtSearch->clear();
        Typing::type(search->txtSearch, QStringLiteral("หกล้ม")); // in the middle
        QCOMPARE(shownTopics(), QStringList { QStringLiteral("ผู้ป่วยพลัดตกหกล้มในห้องฉุกเฉิน") });
    }

    void atMostThirtyTopics()
    {
        for (int i = 0; i < 35; ++i)
            TestDb::exec(QStringLiteral("insert into risk_second_choice (detail, risk_main_choice, "
                                        "risk_effect_id, clinic, risk_department) values "
                                        "('เครื่องมือเสีย %1  (GLOBAL)', 3, 3, 'NON CLINIC', 'GLOBAL')")
                             .arg(i));
        Typing::type(search->txtSearch, QStringLiteral("เครื่องมือ"));
        QCOMPARE(search->cxGrid1->rowCount(), 30);
    }

    void whatEachRoleFinds_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QStringList>("topics"); // in key order
        QTest::addColumn<QStringList>("kinds");
        QTest::newRow("ordinary staff see public and global topics")
            << "User"
            << QStringList { "ให้ยาผิดชนิด", "อุปกรณ์การแพทย์ชำรุด",
                   "การติดเชื้อในกระแสเลือด  (GLOBAL)", "ไฟฟ้าดับระหว่างให้บริการ  (GLOBAL)",
                   "เรื่องร้องเรียนอื่นๆ" }
            << QStringList { "Public", "Public", "Global", "Global", "Global" };
        QTest::newRow("a department also sees its own, a public own topic is Unknow")
            << "ER"
            << QStringList { "ผู้ป่วยพลัดตกหกล้มในห้องฉุกเฉิน", "ให้ยาผิดชนิด",
                   "อุปกรณ์การแพทย์ชำรุด", "การติดเชื้อในกระแสเลือด  (GLOBAL)",
                   "ไฟฟ้าดับระหว่างให้บริการ  (GLOBAL)", "เรื่องร้องเรียนอื่นๆ" }
            << QStringList { "Private", "", "Public", "Global", "Global", "Global" };
    }

    void whatEachRoleFinds()
    {
        QFETCH(QString, role);
        QFETCH(QStringList, topics);
        QFETCH(QStringList, kinds);
        rmLevel = role;
        // The search text is a LIKE pattern as typed: "%%" finds every topic the role may use.
        Typing::type(search->txtSearch, QStringLiteral("%%"));
        QCOMPARE(search->query->recordCount(), topics.size());
        // Sort by the key so the order does not depend on the server's.
        QMap<int, int> byKey;
        for (int r = 0; r < search->cxGrid1->rowCount(); ++r)
            byKey.insert(search->query->value(search->cxGrid1->sourceRow(r),
                                          QStringLiteral("risk_second_choice_id"))
                             .toInt(),
                r);
        QStringList gotTopics, gotKinds;
        for (int r : std::as_const(byKey)) {
            gotTopics << search->cxGrid1->cellText(r, QStringLiteral("cxGrid1DBTableView1detail"));
            const QString kind
                = search->cxGrid1->cellText(r, QStringLiteral("cxGrid1DBTableView1Column2"));
            gotKinds << kind;
            QCOMPARE(search->cxGrid1->cellHasPicture(r, QStringLiteral("cxGrid1DBTableView1Column2")),
                !kind.isEmpty());
        }
        QCOMPARE(gotTopics, topics);
        QCOMPARE(gotKinds, kinds);
    }

    void carriesTheTopicIntoTheEntryPage_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("topic");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("nonClinicalPage");
        QTest::addColumn<int>("main");
        QTest::addColumn<int>("second");
        QTest::addColumn<int>("effect");
        QTest::addColumn<bool>("hn");
        QTest::addColumn<bool>("des");
        QTest::addColumn<QString>("desValue");
        QTest::addColumn<QString>("riskClinic");
        QTest::newRow("private clinic topic that needs an HN")
            << "หกล้ม" << "ผู้ป่วยพลัดตกหกล้มในห้องฉุกเฉิน" << 1 << false << 1 << 1 << 1 << true
            << false << "" << "";
        QTest::newRow("public clinic topic that needs a department")
            << "ยาผิด" << "ให้ยาผิดชนิด" << 1 << false << 1 << 2 << 1 << true << true << ""
            << "";
        QTest::newRow("public non-clinic topic shows its department")
            << "อุปกรณ์" << "อุปกรณ์การแพทย์ชำรุด" << 2 << true << 3 << 3 << 3 << false << false
            << "IPD1" << "";
        QTest::newRow("global disease-specific topic")
            << "ติดเชื้อ" << "การติดเชื้อในกระแสเลือด  (GLOBAL)" << 1 << false << 2 << 5 << 1
            << true << false << "" << "Sepsis";
        QTest::newRow("odd clinic value leaves the type at its prompt")
            << "ร้องเรียน" << "เรื่องร้องเรียนอื่นๆ" << 0 << false << 3 << 7 << 2 << false
            << false << "" << "";
    }

    void carriesTheTopicIntoTheEntryPage()
    {
        QFETCH(QString, text);
        QFETCH(QString, topic);
        QFETCH(int, type);
        QFETCH(bool, nonClinicalPage);
        QFETCH(int, main);
        QFETCH(int, second);
        QFETCH(int, effect);
        QFETCH(bool, hn);
        QFETCH(bool, des);
        QFETCH(QString, desValue);
        QFETCH(QString, riskClinic);

        page()->edtHN->setText(QStringLiteral("leftover"));
        choose(text, topic);
        QTest::mouseClick(search->btnSave, Qt::LeftButton);
        QTRY_VERIFY(!search);

        QCOMPARE(page()->CbxLavel->currentIndex(), type);
        QCOMPARE(page()->PageLavel->currentWidget(),
            nonClinicalPage ? page()->PageNonCLINICAL : page()->PageCLINICAL);
        QCOMPARE(page()->lcbRisk_main_choice->value().toInt(), main);
        QCOMPARE(page()->lcbRisk_second_choice->value().toInt(), second);
        QCOMPARE(page()->lcbRisk_second_choice->displayText(), topic);
        QCOMPARE(page()->lcbRisk_Effect->value().toInt(), effect);
        QCOMPARE(page()->edtHN->text(), QString());
        QCOMPARE(page()->edtHN->isEnabled(), hn);
        QCOMPARE(page()->lblAlret->text(), hn ? QStringLiteral("[ กรุณาใส่ HN 9 หลัก ]") : QString());
        QCOMPARE(page()->edtHN->palette().color(QPalette::Base),
            QApplication::palette().color(hn ? QPalette::Base : QPalette::Midlight));
        QCOMPARE(page()->clcNeedDes->isEnabled(), des);
        if (des)
            QCOMPARE(page()->clcNeedDes->itemIndex(), -1); // the user must name it
        if (!desValue.isEmpty()) {
            QCOMPARE(page()->clcNeedDes->value().toString(), desValue);
            QCOMPARE(page()->clcNeedDes->displayText(), QStringLiteral("หอผู้ป่วยใน 1"));
        }
        QCOMPARE(page()->edtRisk_Clinic_Spacial->text(), riskClinic);
        QVERIFY(page()->btnSaveRiskReport->isEnabled());
    }

    void newKindModeCarriesNothing()
    {
        Typing::type(search->txtSearch, QStringLiteral("ยาผิด"));
        search->cxGrid1->clickCell(0, QStringLiteral("cxGrid1DBTableView1detail"));
        search->cbDetail->click();
        QVERIFY(search->edtDetail->isEnabled());
        QCOMPARE(search->edtDetail->text(), QString());
        QVERIFY(!search->btnSave->isEnabled());

        Typing::type(search->edtDetail, QStringLiteral("เรื่องใหม่"));
        QVERIFY(search->btnSave->isEnabled()); // the search text has at least four characters

        search->txtSearch->setText(QStringLiteral("ยา"));
        Typing::type(search->edtDetail, QStringLiteral("x"));
        QVERIFY(!search->btnSave->isEnabled());

        // A key in the search field leaves the mode.
        Typing::type(search->txtSearch, QStringLiteral("ผ"));
        QVERIFY(!search->cbDetail->isChecked());
        QVERIFY(!search->edtDetail->isEnabled());
        QCOMPARE(search->edtDetail->text(), QString());

        search->cbDetail->click();
        search->txtSearch->setText(QStringLiteral("ยาผิดชนิด"));
        Typing::type(search->edtDetail, QStringLiteral("ใหม่"));
        QTest::mouseClick(search->btnSave, Qt::LeftButton);
        QTRY_VERIFY(!search);
        QCOMPARE(page()->CbxLavel->currentIndex(), 0);
        QCOMPARE(page()->lcbRisk_second_choice->value().toInt(), 0);
        QVERIFY(!page()->btnSaveRiskReport->isEnabled());
    }

    void actsOnTheWindowThatOpenedIt()
    {
        QPointer<TfrmWriteRisk> newer = new TfrmWriteRisk();
        frmWriteRisk = newer;
        newer->show();
        QVERIFY(QTest::qWaitForWindowExposed(newer));

        choose(QStringLiteral("หกล้ม"), QStringLiteral("ผู้ป่วยพลัดตกหกล้มในห้องฉุกเฉิน"));
        QTest::mouseClick(search->btnSave, Qt::LeftButton);
        QTRY_VERIFY(!search);
        QCOMPARE(page()->lcbRisk_second_choice->value().toInt(), 1);
        QCOMPARE(newer->writePage->lcbRisk_second_choice->value().toInt(), 0);
        QVERIFY(!newer->writePage->btnSaveRiskReport->isEnabled());

        // Closing a risk window closes its search with it: nothing acts on a closed window.
        openSearch();
        delete window;
        QVERIFY(!search);
        delete newer;
    }
};

QTEST_MAIN(TestSearch)
#include "tst_search.moc"
