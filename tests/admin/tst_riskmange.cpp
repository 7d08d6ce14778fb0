// The risk administration window: who may open it, access rights of staff, global topics, the
// topic counts per department and the frequency bands.
#include "admin/frm_RiskMange.h"
#include "app/frm_Main.h"
#include "core/Globals.h"
#include "data/Query.h"
#include "data/Session.h"
#include "data/frm_DataModule.h"
#include "db/TestDb.h"
#include "ui/AppFixture.h"
#include "ui/Controls.h"
#include "ui/GridAndLists.h"
#include "ui/Typing.h"
#include "widgets/DataGrid.h"
#include "widgets/LookupComboBox.h"
#include "widgets/TaskItem.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>

namespace {

const QString rmCid = QStringLiteral("1100000000011");
const QString user1Cid = QStringLiteral("1100000000014");

const QString full = QStringLiteral("เต็มระยะควบคุมที่กำหนด !!");
const QString noTopic = QStringLiteral("กรุณาเลือกหัวข้อความเสี่ยงก่อนเพิ่มความถี่");

// Clicks the row whose cell in the column shows the text.
void clickRow(DataGrid* grid, const QString& columnName, const QString& text)
{
    const int row = columnTexts(grid, columnName).indexOf(text);
    QVERIFY2(row >= 0, qPrintable(text + " not in " + grid->objectName()));
    grid->clickCell(row, columnName);
}

QVariant db(const QString& sql) { return TestDb::scalar(sql); }

QString riskUser(const QString& cid)
{
    return db(QStringLiteral("select risk_user from login where u_cid = '%1'").arg(cid)).toString();
}

} // namespace

class TestRiskMange : public QObject {
    Q_OBJECT

    ScriptedDialogs* dialogs = nullptr;
    QPointer<TfrmRiskMange> window;

    template <typename T> T* w(const char* name)
    {
        return child<T>(window, QString::fromLatin1(name));
    }
    void click(const char* name) { QTest::mouseClick(w<QAbstractButton>(name), Qt::LeftButton); }

    void loginAs(const QString& role)
    {
        AppFixture::login(
            rmCid, QStringLiteral("สมศรี ใจดี"), QStringLiteral("พยาบาลวิชาชีพชำนาญการ"), role);
    }

    // The window as the frame's button opens it.
    void open()
    {
        frmMainfrom->dxBarLargeButton4Click();
        window = frmRiskMange;
    }

    void openAsRiskManager()
    {
        loginAs(QStringLiteral("RM"));
        open();
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
    }

    // Free departments a test can hand out besides OPD.
    void addFreeDepartment()
    {
        TestDb::exec(QStringLiteral(
            "insert into risk_department (dep_code, detail) values ('LAB', 'ห้องปฏิบัติการ')"));
    }

    // The program's connection as a user that may only read: every write fails on the server.
    void readOnlyConnection(bool on) { TestDb::configure(*frmDataModule->TavrikConnect, on); }

    void loadFreqTopics(const QString& departmentName)
    {
        click("W7TaskItem1");
        chooseText(w<LookupComboBox>("clcDepartment2"), departmentName);
        click("cxButton4");
    }

    void fillBand(const QString& min, const QString& max, int pattern, int score)
    {
        auto* edtMin = w<QLineEdit>("edtMin");
        auto* edtMax = w<QLineEdit>("edtMax");
        edtMin->setText(min);
        edtMax->setText(max);
        w<QComboBox>("cbPattern")->setCurrentIndex(pattern);
        w<QComboBox>("cbScore")->setCurrentIndex(score);
    }

    int bandCount() { return db(QStringLiteral("select count(*) from risk_likelihood")).toInt(); }

    void addBand(int topic, const QString& dep, int level)
    {
        TestDb::exec(
            QStringLiteral("insert into risk_likelihood (freq_pattern, freq_min, freq_max, "
                           "freq_level, freq_dep, risk_second_choice) values "
                           "('4x4', %1, %2, %3, '%4', %5)")
                .arg(level * 10)
                .arg(level * 10 + 9)
                .arg(level)
                .arg(dep)
                .arg(topic));
    }

    // The named controls in the order the Tab key reaches them.
    QStringList tabOrder(const QStringList& names)
    {
        QStringList seen;
        QWidget* start = w<QWidget>(qPrintable(names.first()));
        QWidget* current = start;
        do {
            if (names.contains(current->objectName()) && !seen.contains(current->objectName()))
                seen << current->objectName();
            current = current->nextInFocusChain();
        } while (current != start);
        return seen;
    }

private slots:
    void initTestCase() { dialogs = AppFixture::start(); }

    void init() { TestDb::reset(); }

    void cleanup()
    {
        readOnlyConnection(false);
        QCOMPARE(dialogs->unexpected(), QStringList());
        dialogs->take();
        delete window.data();
        Session::clearForTests();
    }

    void whoMayOpen_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("opens");
        QTest::newRow("risk management") << "RM" << true;
        QTest::newRow("IT") << "IT" << true;
        QTest::newRow("another case") << "rm" << false;
        QTest::newRow("a trailing blank") << "RM " << false;
        QTest::newRow("a department's risk person") << "ER" << false;
        QTest::newRow("staff") << "User" << false;
        QTest::newRow("nobody logged in") << "" << false;
    }

    void whoMayOpen()
    {
        QFETCH(QString, role);
        QFETCH(bool, opens);
        if (!role.isEmpty())
            loginAs(role);
        open();
        if (opens) {
            QVERIFY(QTest::qWaitForWindowExposed(window));
            QVERIFY(window->windowState().testFlag(Qt::WindowMaximized));
            QCOMPARE(dialogs->takeTexts(), QStringList());
            QCOMPARE(w<QStackedWidget>("JvPageList1")->currentWidget()->objectName(),
                QStringLiteral("FreqPage"));
            // The access lists are read when the window shows.
            QVERIFY(w<DataGrid>("cxGrid1")->rowCount() > 0);
            window->close();
            QTRY_VERIFY(window.isNull());
        } else {
            QCOMPARE(dialogs->takeTexts(),
                QStringList { "หน้าจัดการความเสี่ยงใช้ได้เฉพาะผู้ที่มีสิทธิ RM หรือ IT เท่านั้น" });
            QVERIFY(!window || !window->isVisible());
            QTRY_VERIFY(window.isNull());
        }
    }

    void taskItemsShowTheirPagesAndLoadThem()
    {
        openAsRiskManager();
        // Top to bottom, as the panel stacks them.
        const QStringList order { "W7TaskItem1", "W7TaskItem3", "W7TaskItem2", "btnAdd" };
        const QStringList captions { "การจัดการความถี่", "หัวข้อความเสี่ยง", "Risk GLOBAL",
            "Risk Access" };
        for (int i = 0; i < order.size(); ++i) {
            auto* item = w<TaskItem>(qPrintable(order[i]));
            QCOMPARE(item->caption(), captions[i]);
            if (i > 0)
                QVERIFY(item->y() > w<TaskItem>(qPrintable(order[i - 1]))->y());
        }
        auto* pages = w<QStackedWidget>("JvPageList1");
        const QList<std::pair<const char*, const char*>> shows { { "W7TaskItem3", "RiskTopicPage" },
            { "W7TaskItem2", "GlobalRiskPage" }, { "btnAdd", "AccessPage" },
            { "W7TaskItem1", "FreqPage" } };
        for (const auto& [item, page] : shows) {
            click(item);
            QCOMPARE(pages->currentWidget()->objectName(), QString::fromLatin1(page));
        }
        QCOMPARE(w<DataGrid>("cxGrid4")->rowCount(), 4);
        QCOMPARE(w<DataGrid>("cxGrid2")->rowCount(), 3);
        QCOMPARE(w<LookupComboBox>("clcDepartment2")->count(), 5);
    }

    void tabOrderFollowsTheForms_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::newRow("access") << QStringList { "cxGrid1DBTableView1", "btnRemove",
            "clcAccessUser", "clcDepartment", "edtLineToken", "btnAddTopic", "cxDBLookupComboBox1",
            "btnEditLineToken", "cxDBTextEdit2", "cxButton2" };
        QTest::newRow("global") << QStringList { "cxGridDBTableView1", "edtTopic",
            "clcRisk_main_choice", "edtRisk_Clinic", "cbClinic", "clcEffect", "cbNeedHN",
            "cbNeedDes", "cxButton1", "edtDBTopic", "cDBlcRisk_main_choice", "cxDBTextEdit3",
            "cbDBClinic", "cDBlcEffect", "cxDBCheckBox1", "cxDBCheckBox2", "cxButton3" };
        QTest::newRow("counts") << QStringList { "cxGridDBTableView2", "cxGridDBTableView3" };
        QTest::newRow("frequency")
            << QStringList { "clcDepartment2", "cxButton4", "cxGridDBTableView4",
                   "cxGridDBTableView5", "edtMin", "edtMax", "cbPattern", "cbScore", "btnAddFreq" };
    }

    void tabOrderFollowsTheForms()
    {
        QFETCH(QStringList, names);
        openAsRiskManager();
        QCOMPARE(tabOrder(names), names);
    }

    // Every write that the server refuses says so with the server's text and keeps the inputs.
    void refusedWritesShowTheServersTextAndKeepTheInputs()
    {
        openAsRiskManager();
        click("btnAdd");
        auto* staff = w<LookupComboBox>("clcAccessUser");
        auto* departments = w<LookupComboBox>("clcDepartment");
        chooseText(staff, QStringLiteral("มานะ ขยันยิ่ง"));
        chooseText(departments, QStringLiteral("ผู้ป่วยนอก"));
        w<QLineEdit>("edtLineToken")->setText(QStringLiteral("tok-kept"));
        click("W7TaskItem2");
        Typing::type(w<QLineEdit>("edtTopic"), QStringLiteral("น้ำท่วมอาคาร"));
        chooseText(w<LookupComboBox>("clcRisk_main_choice"), QStringLiteral("สิ่งแวดล้อมและอาคารสถานที่"));
        chooseText(w<QComboBox>("cbClinic"), QStringLiteral("NON CLINIC"));
        chooseText(w<LookupComboBox>("clcEffect"), QStringLiteral("ทรัพย์สินของโรงพยาบาล"));
        loadFreqTopics(QStringLiteral("ห้องฉุกเฉิน"));
        fillBand(QStringLiteral("1"), QStringLiteral("5"), 1, 1);

        readOnlyConnection(true);
        auto refused = [this](const QString& prefix) {
            const QStringList texts = dialogs->takeTexts();
            QCOMPARE(texts.size(), 1);
            QVERIFY2(texts[0].startsWith(prefix + u'\n'), qPrintable(texts[0]));
            QVERIFY2(texts[0].contains(QStringLiteral("denied")), qPrintable(texts[0]));
        };
        click("btnAdd");
        click("btnAddTopic");
        refused(QStringLiteral("บันทึกข้อมูลไม่สำเร็จ"));
        QCOMPARE(staff->value().toString(), user1Cid);
        QCOMPARE(departments->itemIndex(), 0);
        QCOMPARE(w<QLineEdit>("edtLineToken")->text(), QStringLiteral("tok-kept"));

        click("W7TaskItem2");
        click("cxButton1");
        refused(QStringLiteral("บันทึกข้อมูลไม่สำเร็จ"));
        QCOMPARE(w<QLineEdit>("edtTopic")->text(), QStringLiteral("น้ำท่วมอาคาร"));
        QCOMPARE(w<QComboBox>("cbClinic")->currentIndex(), 2);

        click("W7TaskItem1");
        click("btnAddFreq");
        refused(QStringLiteral("บันทึกข้อมูลไม่สำเร็จ"));
        QCOMPARE(w<QLineEdit>("edtMin")->text(), QStringLiteral("1"));
        QCOMPARE(w<QComboBox>("cbScore")->currentIndex(), 1);

        readOnlyConnection(false);
        QCOMPARE(riskUser(user1Cid), QStringLiteral("User"));
        QCOMPARE(bandCount(), 0);
    }

    void globalAddChecksInOrder_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("programme");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("effect");
        QTest::addColumn<QString>("message");
        const QString topic = QStringLiteral("น้ำท่วมอาคาร");
        const QString programme = QStringLiteral("สิ่งแวดล้อมและอาคารสถานที่");
        const QString effect = QStringLiteral("เจ้าหน้าที่");
        const QString m1 = QStringLiteral("กรุณาเพิ่มข้อมูลในช่อง หัวข้อความเสี่ยงในหน่วยงาน");
        const QString m2 = QStringLiteral("เลือกโปรแกรมความเสี่ยง");
        const QString m3 = QStringLiteral("เลือกประเภท CLINIC");
        const QString m4 = QStringLiteral("เลือกผลกระทบ");
        QTest::newRow("four characters") << "น้ำท" << programme << 1 << effect << m1;
        QTest::newRow("nothing at all") << ""
                                        << "" << -1 << "" << m1;
        QTest::newRow("five blanks are no topic") << "     " << programme << 1 << effect << m1;
        QTest::newRow("no-break and wide blanks are no topic")
            << "\u00A0\u00A0\u3000\u3000\u00A0" << programme << 1 << effect << m1;
        QTest::newRow("no programme") << topic << "" << 1 << effect << m2;
        QTest::newRow("no type") << topic << programme << -1 << effect << m3;
        QTest::newRow("the prompt line is no type") << topic << programme << 0 << effect << m3;
        QTest::newRow("no effect") << topic << programme << 2 << "" << m4;
    }

    void globalAddChecksInOrder()
    {
        QFETCH(QString, text);
        QFETCH(QString, programme);
        QFETCH(int, type);
        QFETCH(QString, effect);
        QFETCH(QString, message);
        openAsRiskManager();
        click("W7TaskItem2");
        Typing::type(w<QLineEdit>("edtTopic"), text);
        if (!programme.isEmpty())
            chooseText(w<LookupComboBox>("clcRisk_main_choice"), programme);
        w<QComboBox>("cbClinic")->setCurrentIndex(type);
        if (!effect.isEmpty())
            chooseText(w<LookupComboBox>("clcEffect"), effect);
        click("cxButton1");
        QCOMPARE(dialogs->takeTexts(), QStringList { message });
        QCOMPARE(db("select count(*) from risk_second_choice").toInt(), 8);
        QCOMPARE(w<QLineEdit>("edtTopic")->text(), text);
    }

    void globalAddStoresTheTopic()
    {
        openAsRiskManager();
        click("W7TaskItem2");
        auto* edtTopic = w<QLineEdit>("edtTopic");
        auto* programme = w<LookupComboBox>("clcRisk_main_choice");
        auto* type = w<QComboBox>("cbClinic");
        auto* effect = w<LookupComboBox>("clcEffect");
        auto* disease = w<QLineEdit>("edtRisk_Clinic");
        auto* grid = w<DataGrid>("cxGrid2");
        Typing::type(edtTopic, QStringLiteral("ปอดอักเสบจากเครื่องช่วยหายใจ"));
        chooseText(programme, QStringLiteral("ความเสี่ยงเฉพาะโรค"));
        Typing::type(disease, QStringLiteral("VAP"));
        chooseText(type, QStringLiteral("CLINIC"));
        chooseText(effect, QStringLiteral("ผู้ป่วย"));
        w<QCheckBox>("cbNeedHN")->setChecked(true);
        click("cxButton1");
        QCOMPARE(dialogs->takeTexts(), QStringList());

        const QString stored = QStringLiteral("ปอดอักเสบจากเครื่องช่วยหายใจ  (GLOBAL)");
        const QString where
            = QStringLiteral(" from risk_second_choice where detail = '%1'").arg(stored);
        QCOMPARE(db("select concat_ws('|', risk_department, risk_main_choice, risk_effect_id, "
                    "clinic, need_hn, need_des, public_topic, risk_clinic)"
                     + where)
                     .toString(),
            QStringLiteral("GLOBAL|2|1|CLINIC|1|0|0|VAP"));
        QVERIFY(db("select public_dep" + where).isNull());
        // Shown in the list, focused.
        QCOMPARE(grid->rowCount(), 4);
        QCOMPARE(grid->cellText(grid->view()->currentIndex().row(), "cxGridDBColumn2"), stored);
        // Asked for again: text, programme, type and effect; the disease text and flags stay.
        QCOMPARE(edtTopic->text(), QString());
        QCOMPARE(programme->itemIndex(), -1);
        QCOMPARE(type->currentIndex(), -1);
        QCOMPARE(effect->itemIndex(), -1);
        QCOMPARE(disease->text(), QStringLiteral("VAP"));
        QVERIFY(w<QCheckBox>("cbNeedHN")->isChecked());

        Typing::type(edtTopic, QStringLiteral("ลิฟต์ค้างระหว่างชั้น"));
        click("cxButton1");
        QCOMPARE(dialogs->takeTexts(), QStringList { "เลือกโปรแกรมความเสี่ยง" });

        // Under any other programme the disease text is not stored.
        chooseText(programme, QStringLiteral("สิ่งแวดล้อมและอาคารสถานที่"));
        chooseText(type, QStringLiteral("NON CLINIC"));
        chooseText(effect, QStringLiteral("เจ้าหน้าที่"));
        click("cxButton1");
        QCOMPARE(dialogs->takeTexts(), QStringList());
        QVERIFY(db("select risk_clinic from risk_second_choice where detail = "
                   "'ลิฟต์ค้างระหว่างชั้น  (GLOBAL)'")
                    .isNull());
        QCOMPARE(db("select count(*) from risk_second_choice where detail = "
                    "'ลิฟต์ค้างระหว่างชั้น  (GLOBAL)'")
                     .toInt(),
            1);
    }

    void globalEditGroupSavesTheFocusedTopic()
    {
        openAsRiskManager();
        click("W7TaskItem2");
        auto* grid = w<DataGrid>("cxGrid2");
        auto* text = w<QLineEdit>("edtDBTopic");
        auto* type = w<QComboBox>("cbDBClinic");
        clickRow(grid, "cxGridDBColumn2", QStringLiteral("ไฟฟ้าดับระหว่างให้บริการ  (GLOBAL)"));
        QCOMPARE(type->currentIndex(), 2);
        QCOMPARE(
            w<LookupComboBox>("cDBlcEffect")->displayText(), QStringLiteral("ทรัพย์สินของโรงพยาบาล"));

        text->clear();
        Typing::type(text, QStringLiteral("ไฟ"));
        click("cxButton3");
        QCOMPARE(dialogs->takeTexts(), QStringList { "กรุณาเพิ่มข้อมูลในช่อง หัวข้อความเสี่ยงในหน่วยงาน" });

        text->clear();
        Typing::type(text, QStringLiteral("ไฟฟ้าดับทั้งอาคาร  (GLOBAL)"));
        chooseText(type, QStringLiteral("CLINIC"));
        QTest::mouseClick(w<QCheckBox>("cxDBCheckBox1"), Qt::LeftButton);
        click("cxButton3");
        QCOMPARE(dialogs->takeTexts(), QStringList());
        QCOMPARE(db("select concat_ws('|', detail, clinic, need_hn, need_des, risk_department) "
                    "from risk_second_choice where risk_second_choice_id = 6")
                     .toString(),
            QStringLiteral("ไฟฟ้าดับทั้งอาคาร  (GLOBAL)|CLINIC|1|1|GLOBAL"));
        QCOMPARE(grid->cellText(grid->view()->currentIndex().row(), "cxGridDBColumn2"),
            QStringLiteral("ไฟฟ้าดับทั้งอาคาร  (GLOBAL)"));
    }

    void topicCountsPerDepartment()
    {
        // Stored under a code that only the collation takes for IPD1's: not IPD1's topic.
        TestDb::exec(QStringLiteral(
            "insert into risk_second_choice (detail, risk_main_choice, risk_effect_id, clinic, "
            "risk_department, public_topic) values ('เตียงชำรุด', 3, 3, 'NON CLINIC', 'ipd1', "
            "true)"));
        openAsRiskManager();
        click("W7TaskItem3");
        auto* counts = w<DataGrid>("cxGrid4");
        QMap<QString, QString> got;
        for (int r = 0; r < counts->rowCount(); ++r)
            got.insert(counts->cellText(r, "cxGridDBTableView2risk_department"),
                counts->cellText(r, "cxGridDBTableView2detail") + u'|'
                    + counts->cellText(r, "cxGridDBTableView2PrivateTopic") + u'/'
                    + counts->cellText(r, "cxGridDBTableView2PublicTopic"));
        // Global topics are stored as not public: they count under "Pri".
        const QMap<QString, QString> expected { { "ER", "ห้องฉุกเฉิน|1/1" },
            { "IPD1", "หอผู้ป่วยใน 1|1/1" }, { "ipd1", "|0/1" }, { "OPD", "ผู้ป่วยนอก|1/0" },
            { "GLOBAL", "|3/0" } };
        QCOMPARE(got, expected);

        clickRow(counts, "cxGridDBTableView2risk_department", QStringLiteral("IPD1"));
        auto* topics = w<DataGrid>("cxGrid3");
        QCOMPARE(columnTexts(topics, "cxGridDBColumn4"),
            (QStringList { "อุปกรณ์การแพทย์ชำรุด", "สายน้ำเกลือหลุดในหอผู้ป่วย" }));
        clickRow(counts, "cxGridDBTableView2risk_department", QStringLiteral("ipd1"));
        QCOMPARE(columnTexts(topics, "cxGridDBColumn4"), QStringList { "เตียงชำรุด" });
        clickRow(counts, "cxGridDBTableView2risk_department", QStringLiteral("GLOBAL"));
        QCOMPARE(topics->rowCount(), 3);
    }

    void bandAddChecksInOrder_data()
    {
        QTest::addColumn<QString>("department");
        QTest::addColumn<QList<int>>("stored"); // levels already stored for topic 1 in ER
        QTest::addColumn<int>("pattern");
        QTest::addColumn<int>("score");
        QTest::addColumn<QString>("min");
        QTest::addColumn<QString>("max");
        QTest::addColumn<QString>("message");
        const QList<int> none;
        const QString negative = QStringLiteral("จำนวนครั้ง Min และ Max ต้องไม่น้อยกว่า 0");
        QTest::newRow("no topic list loaded") << "" << none << 1 << 1 << "1"
                                              << "5" << noTopic;
        QTest::newRow("a department without topics") << "งานบริหารความเสี่ยง" << none << 1 << 1 << "1"
                                                     << "5" << noTopic;
        QTest::newRow("four bands: full before anything else")
            << "ห้องฉุกเฉิน" << QList<int> { 1, 2, 3, 4 } << 0 << -1 << ""
            << "" << full;
        QTest::newRow("pattern prompt") << "ห้องฉุกเฉิน" << none << 0 << 1 << "1"
                                        << "5"
                                        << "กรุณาเลือก Pattern";
        QTest::newRow("score untouched") << "ห้องฉุกเฉิน" << none << 1 << -1 << "1"
                                         << "5"
                                         << "กรุณาเลือก Score Level";
        QTest::newRow("score prompt line") << "ห้องฉุกเฉิน" << none << 1 << 0 << "1"
                                           << "5"
                                           << "กรุณาเลือก Score Level";
        QTest::newRow("min empty") << "ห้องฉุกเฉิน" << none << 1 << 1 << ""
                                   << "5"
                                   << "กรุณาใส่ Min และ Max เป็นตัวเลขจำนวนเต็ม";
        QTest::newRow("max not a number") << "ห้องฉุกเฉิน" << none << 1 << 1 << "1"
                                          << "5x"
                                          << "กรุณาใส่ Min และ Max เป็นตัวเลขจำนวนเต็ม";
        QTest::newRow("min above max") << "ห้องฉุกเฉิน" << none << 1 << 1 << "10"
                                       << "5"
                                       << "ค่า Min ต้องไม่มากกว่าค่า Max";
        QTest::newRow("a negative count") << "ห้องฉุกเฉิน" << QList<int> { 1 } << 1 << 2 << "-1"
                                          << "5" << negative;
        QTest::newRow("the lowest whole number")
            << "ห้องฉุกเฉิน" << QList<int> { 1 } << 1 << 2 << "-2147483648"
            << "-5" << negative;
        QTest::newRow("overlaps another level")
            << "ห้องฉุกเฉิน" << QList<int> { 1, 3 } << 1 << 2 << "15"
            << "25"
            << "ช่วง 15 - 25 ซ้อนทับกับระดับ 1 (10 - 19) ของหัวข้อนี้: จำนวนครั้งหนึ่งต้องอยู่ในระดับเดียว";
        QTest::newRow("a level that has a band")
            << "ห้องฉุกเฉิน" << QList<int> { 1, 2 } << 1 << 2 << "1"
            << "5"
            << "ระดับ 2 มีช่วงความถี่ของหัวข้อนี้แล้ว";
    }

    void bandAddChecksInOrder()
    {
        QFETCH(QString, department);
        QFETCH(QList<int>, stored);
        QFETCH(int, pattern);
        QFETCH(int, score);
        QFETCH(QString, min);
        QFETCH(QString, max);
        QFETCH(QString, message);
        for (int level : stored)
            addBand(1, QStringLiteral("ER"), level);
        openAsRiskManager();
        click("W7TaskItem1");
        if (!department.isEmpty())
            loadFreqTopics(department);
        fillBand(min, max, pattern, score);
        click("btnAddFreq");
        QCOMPARE(dialogs->takeTexts(), QStringList { message });
        QCOMPARE(bandCount(), stored.size());
    }

    void bandAddStoresForTheLoadedDepartment()
    {
        for (int level : { 1, 2, 3 })
            addBand(1, QStringLiteral("ER"), level);
        addBand(1, QStringLiteral("IPD1"), 4); // another department's band of the same topic
        openAsRiskManager();
        loadFreqTopics(QStringLiteral("ห้องฉุกเฉิน"));
        auto* topics = w<DataGrid>("cxGrid5");
        auto* bands = w<DataGrid>("cxGrid6");
        QCOMPARE(columnTexts(topics, "cxGridDBColumn14"),
            (QStringList { "ผู้ป่วยพลัดตกหกล้มในห้องฉุกเฉิน", "ให้ยาผิดชนิด" }));
        clickRow(topics, "cxGridDBColumn14", QStringLiteral("ผู้ป่วยพลัดตกหกล้มในห้องฉุกเฉิน"));
        QCOMPARE(w<QLineEdit>("DBEdit1")->text(), QStringLiteral("ผู้ป่วยพลัดตกหกล้มในห้องฉุกเฉิน"));
        QCOMPARE(bands->rowCount(), 3);

        // Three bands allow a fourth; the inputs stay.
        fillBand(QStringLiteral("40"), QStringLiteral("99"), 1, 4);
        click("btnAddFreq");
        QCOMPARE(dialogs->takeTexts(), QStringList());
        QCOMPARE(db("select concat_ws('|', freq_pattern, freq_min, freq_max, freq_dep) from "
                    "risk_likelihood where risk_second_choice = 1 and freq_level = 4 and "
                    "freq_dep = 'ER'")
                     .toString(),
            QStringLiteral("4x4|40|99|ER"));
        QCOMPARE(bands->rowCount(), 4);
        QCOMPARE(w<QLineEdit>("edtMax")->text(), QStringLiteral("99"));
    }

    // The department box always shows the department whose topics are listed, and the band grid
    // the focused topic's bands: a band is written where the page shows it.
    void freqPageWritesWhereItShows()
    {
        addBand(1, QStringLiteral("ER"), 1);
        addBand(3, QStringLiteral("IPD1"), 2);
        addBand(4, QStringLiteral("IPD1"), 1);
        openAsRiskManager();
        click("W7TaskItem1");
        auto* department = w<LookupComboBox>("clcDepartment2");
        auto* topics = w<DataGrid>("cxGrid5");
        auto* bands = w<DataGrid>("cxGrid6");
        auto* topic = w<QLineEdit>("DBEdit1");
        auto shown = [&] {
            return QStringList { department->displayText(), topic->text(),
                columnTexts(bands, "cxGridDBTableView5freq_dep").join(u',') + u'/'
                    + columnTexts(bands, "cxGridDBTableView5risk_second_choice").join(u',') };
        };

        // Choosing a department lists its topics at once, the first one focused with its bands.
        chooseText(department, QStringLiteral("ห้องฉุกเฉิน"));
        QCOMPARE(columnTexts(topics, "cxGridDBColumn14"),
            (QStringList { "ผู้ป่วยพลัดตกหกล้มในห้องฉุกเฉิน", "ให้ยาผิดชนิด" }));
        QCOMPARE(shown(), (QStringList { "ห้องฉุกเฉิน", "ผู้ป่วยพลัดตกหกล้มในห้องฉุกเฉิน", "ER/1" }));

        chooseText(department, QStringLiteral("หอผู้ป่วยใน 1"));
        QCOMPARE(columnTexts(topics, "cxGridDBColumn14"),
            (QStringList { "อุปกรณ์การแพทย์ชำรุด", "สายน้ำเกลือหลุดในหอผู้ป่วย" }));
        QCOMPARE(shown(), (QStringList { "หอผู้ป่วยใน 1", "อุปกรณ์การแพทย์ชำรุด", "IPD1/3" }));
        // The keyboard moves the bands along.
        QTest::keyClick(topics->view(), Qt::Key_Down);
        QCOMPARE(shown(), (QStringList { "หอผู้ป่วยใน 1", "สายน้ำเกลือหลุดในหอผู้ป่วย", "IPD1/4" }));

        fillBand(QStringLiteral("20"), QStringLiteral("29"), 1, 2);
        click("btnAddFreq");
        QCOMPARE(dialogs->takeTexts(), QStringList());
        QCOMPARE(db("select group_concat(concat_ws(':', freq_dep, risk_second_choice, freq_level) "
                    "order by id) from risk_likelihood")
                     .toString(),
            QStringLiteral("ER:1:1,IPD1:3:2,IPD1:4:1,IPD1:4:2"));
        QCOMPARE(bands->rowCount(), 2);

        // A department without topics: nothing listed, nothing to add a band to.
        chooseText(department, QStringLiteral("งานบริหารความเสี่ยง"));
        QCOMPARE(shown(), (QStringList { "งานบริหารความเสี่ยง", "", "/" }));
        click("btnAddFreq");
        QCOMPARE(dialogs->takeTexts(), QStringList { noTopic });
    }

    // The global page's edit group, like the department's: a waiting change is written before the
    // list is read again (an add, the task item, another row), and a name that shows nothing is
    // refused with the step left undone.
    void globalPendingEditIsPostedBeforeTheListIsReadAgain_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("refused");
        for (const char* step : { "add a topic", "task item", "another row" }) {
            QTest::addRow("%s, renamed", step) << step << "ไฟฟ้าดับทั้งอาคาร  (GLOBAL)" << false;
            QTest::addRow("%s, invisible name", step)
                << step << "\u00A0\u200B\u200B\uFEFF\u3000\u2060" << true;
        }
    }

    void globalPendingEditIsPostedBeforeTheListIsReadAgain()
    {
        QFETCH(QString, step);
        QFETCH(QString, name);
        QFETCH(bool, refused);
        openAsRiskManager();
        click("W7TaskItem2");
        auto* grid = w<DataGrid>("cxGrid2");
        auto* text = w<QLineEdit>("edtDBTopic");
        clickRow(grid, "cxGridDBColumn2", QStringLiteral("ไฟฟ้าดับระหว่างให้บริการ  (GLOBAL)"));
        text->selectAll();
        text->insert(name); // as pasted
        chooseText(w<QComboBox>("cbDBClinic"), QStringLiteral("CLINIC"));
        if (step == "add a topic") {
            Typing::type(w<QLineEdit>("edtTopic"), QStringLiteral("ลิฟต์ค้างระหว่างชั้น"));
            chooseText(
                w<LookupComboBox>("clcRisk_main_choice"), QStringLiteral("สิ่งแวดล้อมและอาคารสถานที่"));
            chooseText(w<QComboBox>("cbClinic"), QStringLiteral("NON CLINIC"));
            chooseText(w<LookupComboBox>("clcEffect"), QStringLiteral("เจ้าหน้าที่"));
            click("cxButton1");
        } else if (step == "task item") {
            click("W7TaskItem2");
        } else {
            clickRow(grid, "cxGridDBColumn2", QStringLiteral("เรื่องร้องเรียนอื่นๆ"));
        }
        QCOMPARE(dialogs->takeTexts(),
            refused ? QStringList { "กรุณาเพิ่มข้อมูลในช่อง หัวข้อความเสี่ยงในหน่วยงาน" } : QStringList());
        QCOMPARE(db("select concat_ws('|', detail, clinic) from risk_second_choice where "
                    "risk_second_choice_id = 6")
                     .toString(),
            refused ? QStringLiteral("ไฟฟ้าดับระหว่างให้บริการ  (GLOBAL)|NON CLINIC")
                    : name + QStringLiteral("|CLINIC"));
        QCOMPARE(db("select count(*) from risk_second_choice where detail like 'ลิฟต์%'").toInt(),
            step == "add a topic" && !refused ? 1 : 0);
        if (refused)
            QCOMPARE(text->text(), name);
        else
            QVERIFY(columnTexts(grid, "cxGridDBColumn2").contains(name));
    }
};

QTEST_MAIN(TestRiskMange)
#include "tst_riskmange.moc"
