// The topic search window: what it finds for whom, the new-kind mode, and carrying a topic
// into the entry page of the window that opened it.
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

    // The controls of the entry page (of `window`, or of another risk window) and of the search,
    // found by the names the windows give them.
    template <typename T>
    T* onPage(const char* name, QObject* riskWindow = nullptr)
    {
        return child<T>(riskWindow ? riskWindow : window.data(), name);
    }
    KeyLineEdit* txtSearch() { return child<KeyLineEdit>(search, "txtSearch"); }
    DataGrid* cxGrid1() { return child<DataGrid>(search, "cxGrid1"); }
    QCheckBox* cbDetail() { return child<QCheckBox>(search, "cbDetail"); }
    KeyLineEdit* edtDetail() { return child<KeyLineEdit>(search, "edtDetail"); }
    QPushButton* btnSave() { return child<QPushButton>(search, "btnSave"); }
    Query* found() { return child<Query>(search, "Query"); }

    void openSearch()
    {
        QTest::mouseClick(onPage<QPushButton>("btnHelper"), Qt::LeftButton);
        search = frmSearch;
        QVERIFY(search);
        QVERIFY(QTest::qWaitForWindowExposed(search));
    }

    QStringList shownTopics()
    {
        QStringList topics;
        for (int r = 0; r < cxGrid1()->rowCount(); ++r)
            topics << cxGrid1()->cellText(r, QStringLiteral("cxGrid1DBTableView1detail"));
        return topics;
    }

    // Searches the text and clicks the row showing the topic.
    void choose(const QString& text, const QString& topic)
    {
        txtSearch()->clear();
        Typing::type(txtSearch(), text);
        const int row = shownTopics().indexOf(topic);
        QVERIFY2(row >= 0, qPrintable(topic));
        cxGrid1()->clickCell(row, QStringLiteral("cxGrid1DBTableView1detail"));
        QCOMPARE(edtDetail()->text(), topic);
        QVERIFY(btnSave()->isEnabled());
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
        QCOMPARE(found()->recordCount(), 0); // opened with empty patterns
        Typing::type(txtSearch(), QStringLiteral("ยา"));
        // Two characters are enough, counted after the key.
        QCOMPARE(shownTopics(), QStringList { QStringLiteral("ให้ยาผิดชนิด") });
        QTest::keyClick(txtSearch(), Qt::Key_Backspace);
        // Below two characters the grid keeps its last result.
        QCOMPARE(shownTopics(), QStringList { QStringLiteral("ให้ยาผิดชนิด") });
        txtSearch()->clear();
        Typing::type(txtSearch(), QStringLiteral("ชำรุด")); // matches at the end
        QCOMPARE(shownTopics(), QStringList { QStringLiteral("อุปกรณ์การแพทย์ชำรุด") });
        txtSearch()->clear();
        Typing::type(txtSearch(), QStringLiteral("หกล้ม")); // in the middle
        QCOMPARE(shownTopics(), QStringList { QStringLiteral("ผู้ป่วยพลัดตกหกล้มในห้องฉุกเฉิน") });
    }

    void atMostThirtyTopics()
    {
        for (int i = 0; i < 35; ++i)
            TestDb::exec(QStringLiteral("insert into risk_second_choice (detail, risk_main_choice, "
                                        "risk_effect_id, clinic, risk_department) values "
                                        "('เครื่องมือเสีย %1  (GLOBAL)', 3, 3, 'NON CLINIC', 'GLOBAL')")
                             .arg(i));
        Typing::type(txtSearch(), QStringLiteral("เครื่องมือ"));
        QCOMPARE(cxGrid1()->rowCount(), 30);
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
        // Only the exact code is the department: the collation alone would take these for ER.
        for (const char* nearMiss : { "er", "ER " })
            QTest::addRow("near-miss role \"%s\" sees what staff see", nearMiss)
                << nearMiss
                << QStringList { "ให้ยาผิดชนิด", "อุปกรณ์การแพทย์ชำรุด", "การติดเชื้อในกระแสเลือด  (GLOBAL)",
                       "ไฟฟ้าดับระหว่างให้บริการ  (GLOBAL)", "เรื่องร้องเรียนอื่นๆ" }
                << QStringList { "Public", "Public", "Global", "Global", "Global" };
    }

    void whatEachRoleFinds()
    {
        QFETCH(QString, role);
        QFETCH(QStringList, topics);
        QFETCH(QStringList, kinds);
        AppFixture::login(QStringLiteral("1100000000099"), QStringLiteral("ผู้ ค้นหา"),
            QStringLiteral("พยาบาล"), role);
        // A word every topic carries, so that one search lists all the role may use.
        const QString tag = QStringLiteral("หมวด ");
        TestDb::exec(
            QStringLiteral("update risk_second_choice set detail = concat('%1', detail)").arg(tag));
        Typing::type(txtSearch(), tag.trimmed());
        QCOMPARE(found()->recordCount(), topics.size());
        // Sort by the key so the order does not depend on the server's.
        QMap<int, int> byKey;
        for (int r = 0; r < cxGrid1()->rowCount(); ++r)
            byKey.insert(found()->value(cxGrid1()->sourceRow(r),
                                          QStringLiteral("risk_second_choice_id"))
                             .toInt(),
                r);
        QStringList gotTopics, gotKinds;
        for (int r : std::as_const(byKey)) {
            gotTopics << cxGrid1()
                             ->cellText(r, QStringLiteral("cxGrid1DBTableView1detail"))
                             .mid(tag.size());
            const QString kind
                = cxGrid1()->cellText(r, QStringLiteral("cxGrid1DBTableView1Column2"));
            gotKinds << kind;
            QCOMPARE(cxGrid1()->cellHasPicture(r, QStringLiteral("cxGrid1DBTableView1Column2")),
                !kind.isEmpty());
        }
        QCOMPARE(gotTopics, topics);
        QCOMPARE(gotKinds, kinds);
    }

    // What is typed is looked for as those characters: "%" and "_" are no wildcards, and the
    // escape character and a backslash are characters like any other.
    void wildcardCharactersAreText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("topics");
        QTest::newRow("%%") << "%%" << QStringList {};
        QTest::newRow("__") << "__" << QStringList {};
        QTest::newRow("0%") << "0%" << QStringList { "ออกซิเจน 100% หมด" };
        QTest::newRow("A_B") << "A_B" << QStringList { "ป้าย A_B หลุด" };
        QTest::newRow("the escape character") << "!ด" << QStringList { "แจ้ง!ด่วน" };
        QTest::newRow("a backslash") << "ง\\เ" << QStringList { "ทาง\\เดิน" };
        QTest::newRow("a backslash last") << "ง\\" << QStringList { "ทาง\\", "ทาง\\เดิน" };
        QTest::newRow("a quote") << "'ท" << QStringList { "ห้อง 'ทดลอง'" };
    }

    void wildcardCharactersAreText()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, topics);
        for (const char* topic : { "ออกซิเจน 100% หมด", "ออกซิเจน 1000 หมด", "ป้าย A_B หลุด",
                 "ป้าย AxB หลุด", "แจ้ง!ด่วน", "ทาง\\\\เดิน", "ทางเดิน", "ทาง\\\\", "ห้อง \\'ทดลอง\\'" })
            TestDb::exec(QStringLiteral("insert into risk_second_choice (detail, risk_main_choice, "
                                        "risk_effect_id, clinic, risk_department) values "
                                        "('%1', 3, 3, 'NON CLINIC', 'GLOBAL')")
                             .arg(QString::fromUtf8(topic)));
        Typing::type(txtSearch(), text);
        // The search runs for the text after each key: the last one's result is shown.
        QStringList shown = shownTopics();
        shown.sort();
        QCOMPARE(shown, topics);
    }

    void carriesTheTopicIntoTheEntryPage_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("topic");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("nonClinicalPage");
        QTest::addColumn<int>("main");
        QTest::addColumn<int>("secondId");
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
        QFETCH(int, secondId);
        QFETCH(int, effect);
        QFETCH(bool, hn);
        QFETCH(bool, des);
        QFETCH(QString, desValue);
        QFETCH(QString, riskClinic);

        auto* edtHN = onPage<QLineEdit>("edtHN");
        auto* clcNeedDes = onPage<LookupComboBox>("clcNeedDes");
        auto* second = onPage<LookupComboBox>("lcbRisk_second_choice");
        edtHN->setText(QStringLiteral("leftover"));
        choose(text, topic);
        QTest::mouseClick(btnSave(), Qt::LeftButton);
        QTRY_VERIFY(!search);

        QCOMPARE(onPage<QComboBox>("CbxLavel")->currentIndex(), type);
        QCOMPARE(onPage<QStackedWidget>("PageLavel")->currentWidget()->objectName(),
            nonClinicalPage ? QStringLiteral("PageNonCLINICAL") : QStringLiteral("PageCLINICAL"));
        QCOMPARE(onPage<LookupComboBox>("lcbRisk_main_choice")->value().toInt(), main);
        QCOMPARE(second->value().toInt(), secondId);
        QCOMPARE(second->displayText(), topic);
        QCOMPARE(onPage<LookupComboBox>("lcbRisk_Effect")->value().toInt(), effect);
        QCOMPARE(edtHN->text(), QString());
        QCOMPARE(edtHN->isEnabled(), hn);
        QCOMPARE(onPage<QLabel>("lblAlret")->text(),
            hn ? QStringLiteral("[ กรุณาใส่ HN 9 หลัก ]") : QString());
        QCOMPARE(edtHN->palette().color(QPalette::Base),
            QApplication::palette().color(hn ? QPalette::Base : QPalette::Midlight));
        QCOMPARE(clcNeedDes->isEnabled(), des);
        if (des)
            QCOMPARE(clcNeedDes->itemIndex(), -1); // the user must name it
        if (!desValue.isEmpty()) {
            QCOMPARE(clcNeedDes->value().toString(), desValue);
            QCOMPARE(clcNeedDes->displayText(), QStringLiteral("หอผู้ป่วยใน 1"));
        }
        QCOMPARE(onPage<QLineEdit>("edtRisk_Clinic_Spacial")->text(), riskClinic);
        QVERIFY(onPage<QPushButton>("btnSaveRiskReport")->isEnabled());
    }

    // The search hands the chosen topic over once, after it has closed, and touches nothing
    // of the page itself.
    void handsTheTopicOverAfterClosing()
    {
        QList<TopicChoice> handed;
        bool visibleWhenHanded = true;
        connect(search, &TfrmSearch::topicChosen, this, [&](const TopicChoice& topic) {
            handed << topic;
            visibleWhenHanded = search && search->isVisible();
        });
        choose(QStringLiteral("ยาผิด"), QStringLiteral("ให้ยาผิดชนิด"));
        QTest::mouseClick(btnSave(), Qt::LeftButton);
        QTRY_VERIFY(!search);

        QCOMPARE(handed.size(), 1);
        QVERIFY(!visibleWhenHanded);
        const TopicChoice& t = handed.first();
        QCOMPARE(t.clinic, QStringLiteral("CLINIC"));
        QCOMPARE(t.mainChoice, 1);
        QCOMPARE(t.secondChoiceId, 2);
        QCOMPARE(t.effectId, 1);
        QVERIFY(t.needHn);
        QVERIFY(t.needDes);
        QVERIFY(t.publicTopic);
        QCOMPARE(t.publicDep, QStringLiteral("ER"));
        QCOMPARE(t.riskClinic, QString());
    }

    // Should no row be current when the button is pressed, the user is asked to choose one,
    // in Thai, instead of being shown a field error.
    void carryingBackWithoutARowAsksForOne()
    {
        int handed = 0;
        connect(search, &TfrmSearch::topicChosen, this, [&handed] { ++handed; });
        choose(QStringLiteral("ยาผิด"), QStringLiteral("ให้ยาผิดชนิด"));
        found()->setCurrentRow(-1);
        QTest::mouseClick(btnSave(), Qt::LeftButton);
        QCOMPARE(dialogs->takeTexts(), QStringList { "กรุณาเลือกหัวข้อความเสี่ยงจากรายการก่อน" });
        QVERIFY(search && search->isVisible());
        QVERIFY(!btnSave()->isEnabled());
        QCOMPARE(handed, 0);
    }

    void newKindModeCarriesNothing()
    {
        Typing::type(txtSearch(), QStringLiteral("ยาผิด"));
        cxGrid1()->clickCell(0, QStringLiteral("cxGrid1DBTableView1detail"));
        cbDetail()->click();
        QVERIFY(edtDetail()->isEnabled());
        QCOMPARE(edtDetail()->text(), QString());
        QVERIFY(!btnSave()->isEnabled());

        Typing::type(edtDetail(), QStringLiteral("เรื่องใหม่"));
        QVERIFY(btnSave()->isEnabled()); // the search text has at least four characters

        txtSearch()->setText(QStringLiteral("ยา"));
        Typing::type(edtDetail(), QStringLiteral("x"));
        QVERIFY(!btnSave()->isEnabled());

        // A key in the search field leaves the mode.
        Typing::type(txtSearch(), QStringLiteral("ผ"));
        QVERIFY(!cbDetail()->isChecked());
        QVERIFY(!edtDetail()->isEnabled());
        QCOMPARE(edtDetail()->text(), QString());

        cbDetail()->click();
        txtSearch()->setText(QStringLiteral("ยาผิดชนิด"));
        Typing::type(edtDetail(), QStringLiteral("ใหม่"));
        int handed = 0;
        connect(search, &TfrmSearch::topicChosen, this, [&handed] { ++handed; });
        QTest::mouseClick(btnSave(), Qt::LeftButton);
        QTRY_VERIFY(!search);
        QCOMPARE(handed, 0);
        QCOMPARE(onPage<QComboBox>("CbxLavel")->currentIndex(), 0);
        QCOMPARE(onPage<LookupComboBox>("lcbRisk_second_choice")->value().toInt(), 0);
        QVERIFY(!onPage<QPushButton>("btnSaveRiskReport")->isEnabled());
    }

    void actsOnTheWindowThatOpenedIt()
    {
        QPointer<TfrmWriteRisk> newer = new TfrmWriteRisk();
        frmWriteRisk = newer;
        newer->show();
        QVERIFY(QTest::qWaitForWindowExposed(newer));

        choose(QStringLiteral("หกล้ม"), QStringLiteral("ผู้ป่วยพลัดตกหกล้มในห้องฉุกเฉิน"));
        QTest::mouseClick(btnSave(), Qt::LeftButton);
        QTRY_VERIFY(!search);
        QCOMPARE(onPage<LookupComboBox>("lcbRisk_second_choice")->value().toInt(), 1);
        QCOMPARE(onPage<LookupComboBox>("lcbRisk_second_choice", newer)->value().toInt(), 0);
        QVERIFY(!onPage<QPushButton>("btnSaveRiskReport", newer)->isEnabled());

        // Closing a risk window closes its search with it: nothing acts on a closed window.
        openSearch();
        delete window;
        QVERIFY(!search);
        delete newer;
    }
};

QTEST_MAIN(TestSearch)
#include "tst_search.moc"
