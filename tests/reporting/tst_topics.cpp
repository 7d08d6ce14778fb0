// The department's topic page: who is offered it, adding a topic (checks, stored row, reset),
// editing one through the edit group (never blanked, never dropped before the list is read
// again, never over someone else's change), the overview of public and global topics, and the
// likelihood bands of the third tab.
#include "core/Globals.h"
#include "data/Query.h"
#include "data/frm_DataModule.h"
#include "db/TestDb.h"
#include "reporting/TopicPage.h"
#include "reporting/frm_Search.h"
#include "reporting/frm_WriteRisk.h"
#include "ui/AppFixture.h"
#include "ui/Controls.h"
#include "ui/Typing.h"
#include "widgets/DataGrid.h"
#include "widgets/LookupComboBox.h"
#include "widgets/TaskItem.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

namespace {

const char* const erNurse = "1100000000013";

// A topic's stored columns in one line; NULL shows as NULL.
QString storedTopic(const QString& where)
{
    return TestDb::scalar(
        QStringLiteral("select concat_ws('|', detail, risk_main_choice, risk_effect_id, clinic, "
                       "risk_department, need_hn, need_des, public_topic, "
                       "ifnull(public_dep, 'NULL'), ifnull(risk_clinic, 'NULL')) "
                       "from risk_second_choice where ")
        + where)
        .toString();
}

int topicCount(const QString& where)
{
    return TestDb::scalar(QStringLiteral("select count(*) from risk_second_choice where ") + where)
        .toInt();
}

QString topicName(int id)
{
    return TestDb::scalar(
        QStringLiteral("select detail from risk_second_choice where risk_second_choice_id = %1")
            .arg(id))
        .toString();
}

// Replaces a box's text as a paste would: the box reports it as the user's edit.
void retype(QLineEdit* box, const QString& text)
{
    box->selectAll();
    box->insert(text);
}

// Chooses an item as the user would from the list.
void choose(QComboBox* box, int index)
{
    box->setCurrentIndex(index);
    emit box->activated(index);
}

// Texts that show nothing: blanks, no-break and zero-width spaces, a byte-order mark.
const QString invisibleName = QStringLiteral("\u00A0\u200B \u3000\uFEFF\u2060");

void addBands(int topic, const QString& department, const QList<QList<int>>& bands)
{
    for (const QList<int>& b : bands)
        TestDb::exec(
            QStringLiteral("insert into risk_likelihood (freq_pattern, freq_min, freq_max, "
                           "freq_level, freq_dep, risk_second_choice) values "
                           "('4x4', %1, %2, %3, '%4', %5)")
                .arg(b[1])
                .arg(b[2])
                .arg(b[0])
                .arg(department)
                .arg(topic));
}

QString storedBands(int topic)
{
    return TestDb::scalar(
        QStringLiteral("select ifnull(group_concat(concat_ws(':', freq_dep, "
                       "freq_level, freq_min, freq_max) order by binary freq_dep, "
                       "freq_level), '') from risk_likelihood where "
                       "risk_second_choice = %1")
            .arg(topic))
        .toString();
}

} // namespace

class TestTopics : public QObject {
    Q_OBJECT

    ScriptedDialogs* dialogs = nullptr;
    QPointer<TfrmWriteRisk> window;

    // Built by its task item; for a department the item is not offered to, by the window's
    // accessor (then with no topic list).
    QWidget* page() { return window->topicPage(); }
    template <typename T> T* on(const char* name)
    {
        return child<T>(page(), QString::fromLatin1(name));
    }
    DataGrid* topics() { return on<DataGrid>("cxGrid1"); }
    DataGrid* overview() { return on<DataGrid>("cxGrid3"); }
    TaskItem* btnAddRiskTopic() { return child<TaskItem>(window, "btnAddRiskTopic"); }
    QComboBox* cbDBClinic() { return on<QComboBox>("cbDBClinic"); }

    void openAs(const QString& role, const QString& cid = QString::fromLatin1(erNurse))
    {
        AppFixture::login(cid, QStringLiteral("ผู้ทดสอบ"), QStringLiteral("พยาบาลวิชาชีพ"), role);
        window = new TfrmWriteRisk();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        if (btnAddRiskTopic()->isEnabled())
            QTest::mouseClick(btnAddRiskTopic(), Qt::LeftButton);
    }

    QStringList listedTopics()
    {
        QStringList names;
        for (int r = 0; r < topics()->rowCount(); ++r)
            names << topics()->cellText(r, "cxGrid1DBTableView1detail");
        return names;
    }

    void clickTopic(const QString& name)
    {
        const int row = listedTopics().indexOf(name);
        QVERIFY2(row >= 0, qPrintable(name));
        topics()->clickCell(row, "cxGrid1DBTableView1detail");
    }

    // Fills the add group; a row index of -1 leaves the box with nothing chosen.
    void fillNewTopic(const QString& text, int programmeRow, int typeIndex, int effectRow)
    {
        on<QLineEdit>("edtTopic")->setText(text);
        on<LookupComboBox>("clcRisk_main_choice")->setItemIndex(programmeRow);
        on<QComboBox>("cbClinic")->setCurrentIndex(typeIndex);
        on<LookupComboBox>("clcEffect")->setItemIndex(effectRow);
    }

    void pressAdd() { QTest::mouseClick(on<QPushButton>("btnAddTopic"), Qt::LeftButton); }
    void pressEdit() { QTest::mouseClick(on<QPushButton>("cxButton2"), Qt::LeftButton); }

    void showTab(int index) { on<QTabWidget>("scPageControl1")->setCurrentIndex(index); }
    int tabShown() { return on<QTabWidget>("scPageControl1")->currentIndex(); }
    int currentTopic() { return topics()->query()->asInt("risk_second_choice_id"); }

    // The third tab: a band for the chosen topic.
    void addBand(const QString& level, const QString& min, const QString& max)
    {
        on<QComboBox>("cbMattrixLevel")->setEditText(level);
        on<QLineEdit>("edtMattrixMin")->setText(min);
        on<QLineEdit>("edtMattrixMax")->setText(max);
        QTest::mouseClick(on<QPushButton>("btnAddMattrixLevel"), Qt::LeftButton);
    }
    QString chosenOnBandsTab() { return on<QLineEdit>("edRisk_second_choice_id")->text(); }

private slots:
    void initTestCase() { dialogs = AppFixture::start(); }

    void init()
    {
        TestDb::reset();
        // A third topic of the emergency room, of the other type.
        TestDb::exec(QStringLiteral(
            "insert into risk_second_choice (risk_second_choice_id, detail, risk_main_choice, "
            "risk_effect_id, clinic, risk_department) values (9, 'ไฟไหม้ห้องเก็บของ', 3, 3, "
            "'NON CLINIC', 'ER')"));
        frmDataModule->QCheckAccessAddTopic->close();
    }

    void cleanup()
    {
        QCOMPARE(dialogs->unexpected(), QStringList());
        dialogs->take();
        delete window;
    }

    void offeredOnlyToDepartmentsThatKeepTopics_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("offered");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<int>("typeAfterClick");
        QTest::newRow("department that keeps topics")
            << "ER" << true << true
            << QStringList { "ผู้ป่วยพลัดตกหกล้มในห้องฉุกเฉิน", "ให้ยาผิดชนิด", "ไฟไหม้ห้องเก็บของ" } << 1;
        QTest::newRow("ordinary staff, never asked")
            << "User" << false << false << QStringList() << -1;
        QTest::newRow("department without the right")
            << "OPD" << false << true << QStringList() << -1;
        QTest::newRow("department with no row") << "WARD9" << false << true << QStringList() << -1;
    }

    void offeredOnlyToDepartmentsThatKeepTopics()
    {
        QFETCH(QString, role);
        QFETCH(bool, offered);
        QFETCH(bool, asked);
        QFETCH(QStringList, listed);
        QFETCH(int, typeAfterClick);
        openAs(role);
        QCOMPARE(btnAddRiskTopic()->isEnabled(), offered);
        QCOMPARE(frmDataModule->QCheckAccessAddTopic->isOpen(), asked);
        QCOMPARE(listedTopics(), listed);
        QCOMPARE(child<QStackedWidget>(window, "RiskPageList")->currentWidget() == page(), offered);

        // A click in another grid that shares the step: with no topic list it does nothing.
        showTab(1);
        QVERIFY(overview()->rowCount() > 0);
        overview()->clickCell(0, "cxGridDBColumn2");
        QCOMPARE(cbDBClinic()->currentIndex(), typeAfterClick);
        QCOMPARE(dialogs->takeTexts(), QStringList());
    }

    // Topics and bands stored under a code the collation takes for ER's ("er", "ER ") are not
    // the emergency room's: neither listed on its tabs nor counted against its bands.
    void onlyTheExactDepartmentsRows()
    {
        TestDb::exec(QStringLiteral(
            "insert into risk_second_choice (risk_second_choice_id, detail, risk_main_choice, "
            "risk_effect_id, clinic, risk_department) values (20, 'ของ er', 3, 3, 'NON CLINIC', "
            "'er'), (21, 'ของ ER เว้นวรรค', 3, 3, 'NON CLINIC', 'ER ')"));
        addBands(1, "er", { { 1, 0, 2 } });
        addBands(1, "ER ", { { 2, 3, 5 } });
        openAs("ER");
        QCOMPARE(listedTopics(),
            (QStringList { "ผู้ป่วยพลัดตกหกล้มในห้องฉุกเฉิน", "ให้ยาผิดชนิด", "ไฟไหม้ห้องเก็บของ" }));
        showTab(2);
        QCOMPARE(on<DataGrid>("cxGrid4")->rowCount(), 3);
        QCOMPARE(chosenOnBandsTab(), QStringLiteral("1"));
        QCOMPARE(on<DataGrid>("cxGrid5")->rowCount(), 0);
        addBand("1", "0", "2");
        QCOMPARE(dialogs->takeTexts(), QStringList());
        QCOMPARE(storedBands(1), QStringLiteral("ER:1:0:2,ER :2:3:5,er:1:0:2"));
    }

    void addChecksInOrder_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("programme");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("effect");
        QTest::addColumn<QString>("message");
        QTest::newRow("four characters")
            << "ยาหก" << 0 << 1 << 0 << "กรุณาเพิ่มข้อมูลในช่อง หัวข้อความเสี่ยงในหน่วยงาน";
        QTest::newRow("five blanks are no topic")
            << "     " << 0 << 1 << 0 << "กรุณาเพิ่มข้อมูลในช่อง หัวข้อความเสี่ยงในหน่วยงาน";
        QTest::newRow("invisible characters are no topic")
            << invisibleName << 0 << 1 << 0 << "กรุณาเพิ่มข้อมูลในช่อง หัวข้อความเสี่ยงในหน่วยงาน";
        QTest::newRow("a visible text among them passes, no programme")
            << "\u200Bยา\u00A0\u200B" << -1 << -1 << -1 << "เลือกโปรแกรมความเสี่ยง";
        QTest::newRow("no type") << "ยาหมดอายุ" << 0 << -1 << -1 << "เลือกประเภท CLINIC";
        QTest::newRow("the prompt line is no type")
            << "ยาหมดอายุ" << 0 << 0 << 0 << "เลือกประเภท CLINIC";
        QTest::newRow("no effect") << "ยาหมดอายุ" << 0 << 2 << -1 << "เลือกผลกระทบ";
    }

    void addChecksInOrder()
    {
        QFETCH(QString, text);
        QFETCH(int, programme);
        QFETCH(int, type);
        QFETCH(int, effect);
        QFETCH(QString, message);
        openAs("ER");
        fillNewTopic(text, programme, type, effect);
        pressAdd();
        QCOMPARE(dialogs->takeTexts(), QStringList { message });
        QCOMPARE(topicCount("1"), 9);
        QCOMPARE(on<QLineEdit>("edtTopic")->text(), text);
    }

    void addStoresTheTopic_data()
    {
        QTest::addColumn<int>("programmeRow");
        QTest::addColumn<bool>("makePublic");
        QTest::addColumn<QString>("stored");
        QTest::newRow("disease programme keeps the text; private names nobody")
            << 1 << false << "ติดเชื้อหลังผ่าตัด|2|1|CLINIC|ER|1|1|0|NULL|Sepsis";
        QTest::newRow("other programme stores no text; public names the department")
            << 0 << true << "ติดเชื้อหลังผ่าตัด|1|1|CLINIC|ER|1|0|1|ER|NULL";
    }

    void addStoresTheTopic()
    {
        QFETCH(int, programmeRow);
        QFETCH(bool, makePublic);
        QFETCH(QString, stored);
        openAs("ER");
        const QString topic = QStringLiteral("ติดเชื้อหลังผ่าตัด");
        fillNewTopic(topic, programmeRow, 1, 0);
        on<QLineEdit>("edtRisk_Clinic")->setText("Sepsis");
        on<QCheckBox>("cbNeedHN")->click();
        on<QCheckBox>("cbNeedDes")->click();
        if (makePublic)
            on<QCheckBox>("cbPublicTopic")->click(); // and the related department goes
        pressAdd();
        QCOMPARE(dialogs->takeTexts(), QStringList());
        QCOMPARE(storedTopic("risk_second_choice_id > 9"), stored);
        QVERIFY(listedTopics().contains(topic));

        // Offered at once by the entry page's topic box and by the topic search.
        QVERIFY(child<LookupComboBox>(window, "lcbRisk_second_choice")->findText(topic) >= 0);
        QTest::mouseClick(child<TaskItem>(window, "btnAdd"), Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(window, "btnHelper"), Qt::LeftButton);
        QVERIFY(frmSearch);
        auto* search = child<QLineEdit>(frmSearch.data(), "txtSearch");
        Typing::type(search, QStringLiteral("ผ่าตัด"));
        auto* found = child<DataGrid>(frmSearch.data(), "cxGrid1");
        QCOMPARE(found->rowCount(), 1);
        QCOMPARE(found->cellText(0, "cxGrid1DBTableView1detail"), topic);
        delete frmSearch;
    }

    void resetAfterAdd_data()
    {
        QTest::addColumn<bool>("notChange");
        QTest::newRow("inputs emptied for the next topic") << false;
        QTest::newRow("ไม่เปลี่ยนค่า keeps every input") << true;
    }

    void resetAfterAdd()
    {
        QFETCH(bool, notChange);
        openAs("ER");
        const QString topic = QStringLiteral("ผู้ป่วยหนีกลับบ้าน");
        fillNewTopic(topic, 2, 2, 1);
        on<QLineEdit>("edtRisk_Clinic")->setText("ไม่มี");
        on<QCheckBox>("cbPublicTopic")->click();
        if (notChange)
            on<QCheckBox>("cbNotChange")->click();
        pressAdd();
        QCOMPARE(topicCount(QStringLiteral("detail = '%1'").arg(topic)), 1);

        // Only these four are emptied; the disease text and the check boxes stay.
        QCOMPARE(on<QLineEdit>("edtTopic")->text(), notChange ? topic : QString());
        QCOMPARE(on<LookupComboBox>("clcRisk_main_choice")->itemIndex(), notChange ? 2 : -1);
        QCOMPARE(on<QComboBox>("cbClinic")->currentIndex(), notChange ? 2 : -1);
        QCOMPARE(on<LookupComboBox>("clcEffect")->itemIndex(), notChange ? 1 : -1);
        QCOMPARE(on<QLineEdit>("edtRisk_Clinic")->text(), QStringLiteral("ไม่มี"));
        QVERIFY(on<QCheckBox>("cbPublicTopic")->isChecked());

        pressAdd();
        if (notChange) {
            QCOMPARE(dialogs->takeTexts(), QStringList());
            QCOMPARE(topicCount(QStringLiteral("detail = '%1'").arg(topic)), 2);
        } else {
            on<QLineEdit>("edtTopic")->setText(topic);
            pressAdd();
            QCOMPARE(dialogs->takeTexts(),
                (QStringList { "กรุณาเพิ่มข้อมูลในช่อง หัวข้อความเสี่ยงในหน่วยงาน", "เลือกโปรแกรมความเสี่ยง" }));
            QCOMPARE(topicCount(QStringLiteral("detail = '%1'").arg(topic)), 1);
        }
    }

    void addFailureIsShownAndKeepsInputs()
    {
        openAs("ER");
        TestDb::exec(QStringLiteral(
            "create trigger no_topics before insert on risk_second_choice for each row "
            "signal sqlstate '45000' set message_text = 'topics are frozen'"));
        fillNewTopic(QStringLiteral("ผู้ป่วยหนีกลับบ้าน"), 0, 1, 0);
        pressAdd();
        TestDb::exec(QStringLiteral("drop trigger no_topics"));
        const QList<ScriptedDialogs::Shown> shown = dialogs->take();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().kind, QStringLiteral("error"));
        QVERIFY2(shown.first().text.contains("topics are frozen"), qPrintable(shown.first().text));
        QCOMPARE(topicCount("1"), 9);
        QCOMPARE(on<QLineEdit>("edtTopic")->text(), QStringLiteral("ผู้ป่วยหนีกลับบ้าน"));
        QCOMPARE(on<LookupComboBox>("clcRisk_main_choice")->itemIndex(), 0);
    }

    void publicOrRelatedDepartmentNeverBoth()
    {
        openAs("ER");
        auto* needDes = on<QCheckBox>("cbNeedDes");
        auto* isPublic = on<QCheckBox>("cbPublicTopic");
        needDes->click();
        isPublic->click();
        QVERIFY(isPublic->isChecked() && !needDes->isChecked());
        needDes->click();
        QVERIFY(needDes->isChecked() && !isPublic->isChecked());
        needDes->click(); // unticking ticks nothing
        QVERIFY(!needDes->isChecked() && !isPublic->isChecked());
        // The edit group has no such rule.
        clickTopic(QStringLiteral("ผู้ป่วยพลัดตกหกล้มในห้องฉุกเฉิน"));
        on<QCheckBox>("cxDBCheckBox2")->click();
        on<QCheckBox>("cxDBCheckBox3")->click();
        QVERIFY(on<QCheckBox>("cxDBCheckBox2")->isChecked());
        QVERIFY(on<QCheckBox>("cxDBCheckBox3")->isChecked());
    }

    void editGroupSaves_data()
    {
        QTest::addColumn<int>("topicId");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("stored"); // detail|clinic|public_topic|public_dep of the topic
        QTest::newRow("name only, on a row reached by keyboard")
            << 9 << "name"
            << "ไฟไหม้ห้องเก็บของชั้น 2|NON CLINIC|0|NULL";
        QTest::newRow("type only") << 1 << "type"
                                   << "ผู้ป่วยพลัดตกหกล้มในห้องฉุกเฉิน|NON CLINIC|0|NULL";
        QTest::newRow("made public names the department") << 1 << "public"
                                                          << "ผู้ป่วยพลัดตกหกล้มในห้องฉุกเฉิน|CLINIC|1|ER";
        QTest::newRow("made private names nobody") << 2 << "public"
                                                   << "ให้ยาผิดชนิด|CLINIC|0|NULL";
    }

    void editGroupSaves()
    {
        QFETCH(int, topicId);
        QFETCH(QString, change);
        QFETCH(QString, stored);
        openAs("ER");
        const QString where = QStringLiteral("risk_second_choice_id = %1").arg(topicId);
        const QString others = QStringLiteral("risk_second_choice_id <> %1").arg(topicId);
        const QString before = TestDb::scalar(
            "select group_concat(concat_ws('|', detail, clinic, public_topic) order by 1) "
            "from risk_second_choice where "
            + others)
                                   .toString();

        if (change == "name") {
            // From the first row down with the keyboard: the type follows the row.
            clickTopic(QStringLiteral("ผู้ป่วยพลัดตกหกล้มในห้องฉุกเฉิน"));
            QCOMPARE(cbDBClinic()->currentIndex(), 1);
            QTableView* view = topics()->findChild<QTableView*>("cxGrid1DBTableView1");
            QTest::keyClick(view, Qt::Key_Down);
            QTest::keyClick(view, Qt::Key_Down);
            QCOMPARE(cbDBClinic()->currentIndex(), 2);
            auto* name = on<QLineEdit>("edtDBTopic");
            name->end(false);
            Typing::type(name, QStringLiteral("ชั้น 2"));
        } else {
            const QString name
                = TestDb::scalar("select detail from risk_second_choice where " + where).toString();
            clickTopic(name);
            QCOMPARE(on<QLineEdit>("edtDBTopic")->text(), name);
            if (change == "type")
                choose(cbDBClinic(), 2);
            else
                on<QCheckBox>("cxDBCheckBox3")->click();
        }
        pressEdit();
        QCOMPARE(dialogs->takeTexts(), QStringList());
        QCOMPARE(TestDb::scalar("select concat_ws('|', detail, clinic, public_topic, "
                                "ifnull(public_dep, 'NULL')) from risk_second_choice where "
                     + where)
                     .toString(),
            stored);
        QCOMPARE(TestDb::scalar(
                     "select group_concat(concat_ws('|', detail, clinic, public_topic) order by 1) "
                     "from risk_second_choice where "
                     + others)
                     .toString(),
            before);
        // The list shows the saved topic, still current.
        QCOMPARE(on<QLineEdit>("edtDBTopic")->text(), stored.section('|', 0, 0));
        QCOMPARE(cbDBClinic()->currentText(), stored.section('|', 1, 1));
    }

    void overviewOfOtherDepartments_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QStringList>("rows"); // scope|owner|topic, in key order
        // Global topics have no owning department.
        const QStringList globals { "Global||การติดเชื้อในกระแสเลือด  (GLOBAL)",
            "Global||ไฟฟ้าดับระหว่างให้บริการ  (GLOBAL)", "Global||เรื่องร้องเรียนอื่นๆ" };
        QTest::newRow("emergency room: its own public topic is not listed")
            << "ER" << QStringList { "Public|หอผู้ป่วยใน 1|อุปกรณ์การแพทย์ชำรุด" } + globals;
        QTest::newRow("ward: the emergency room's public topic")
            << "IPD1" << QStringList { "Public|ห้องฉุกเฉิน|ให้ยาผิดชนิด" } + globals;
    }

    void overviewOfOtherDepartments()
    {
        QFETCH(QString, role);
        QFETCH(QStringList, rows);
        openAs(role);
        showTab(1);
        auto shown = [this] {
            QMap<int, QString> byKey;
            Query* q = overview()->query();
            for (int r = 0; r < overview()->rowCount(); ++r) {
                // The scope shows its picture beside the word.
                const QString scope = overview()->cellText(r, "cxGridDBTableView1Column2")
                    + (overview()->cellHasPicture(r, "cxGridDBTableView1Column2")
                            ? QString()
                            : QStringLiteral(" without picture"));
                byKey.insert(q->value(overview()->sourceRow(r), "risk_second_choice_id").toInt(),
                    scope + '|' + overview()->cellText(r, "cxGridDBTableView1Column1") + '|'
                        + overview()->cellText(r, "cxGridDBColumn2"));
            }
            return byKey.values();
        };
        QCOMPARE(shown(), rows);

        // Every visit reads it again.
        TestDb::exec("update risk_second_choice set public_topic = true, public_dep = 'OPD' "
                     "where risk_second_choice_id = 8");
        showTab(0);
        showTab(1);
        QCOMPARE(shown(), rows << "Public|ผู้ป่วยนอก|ลืมส่งต่อข้อมูลผู้ป่วยระหว่างเวร");
    }

    // A change waiting in the edit group (name and type) is written before any step that reads
    // the list again; a name that shows nothing is refused, and then the step does not happen
    // and the change stays in the boxes.
    void pendingEditIsPostedBeforeTheListIsReadAgain_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("refused");
        for (const char* step : { "save button", "add a topic", "another tab", "another row" }) {
            QTest::addRow("%s, renamed", step) << step << "ไฟไหม้ห้องเก็บยา" << false;
            QTest::addRow("%s, invisible name", step) << step << invisibleName << true;
        }
        QTest::newRow("save button, emptied") << "save button"
                                              << "" << true;
        QTest::newRow("another row, blanks") << "another row"
                                             << "     " << true;
    }

    void pendingEditIsPostedBeforeTheListIsReadAgain()
    {
        QFETCH(QString, step);
        QFETCH(QString, name);
        QFETCH(bool, refused);
        openAs("ER");
        clickTopic(QStringLiteral("ไฟไหม้ห้องเก็บของ"));
        auto* text = on<QLineEdit>("edtDBTopic");
        retype(text, name);
        choose(cbDBClinic(), 1); // stored as NON CLINIC
        const QString newTopic = QStringLiteral("ผู้ป่วยหนีกลับบ้าน");
        if (step == "save button") {
            pressEdit();
        } else if (step == "add a topic") {
            fillNewTopic(newTopic, 0, 1, 0);
            pressAdd();
        } else if (step == "another tab") {
            showTab(2);
        } else {
            clickTopic(QStringLiteral("ให้ยาผิดชนิด"));
        }

        QCOMPARE(dialogs->takeTexts(),
            refused ? QStringList { "กรุณาเพิ่มข้อมูลในช่อง หัวข้อความเสี่ยงในหน่วยงาน" } : QStringList());
        QCOMPARE(storedTopic("risk_second_choice_id = 9").section('|', 0, 3),
            refused ? QStringLiteral("ไฟไหม้ห้องเก็บของ|3|3|NON CLINIC") : name + "|3|3|CLINIC");
        QCOMPARE(topicCount("detail = '" + newTopic + "'"), step == "add a topic" && !refused);
        QCOMPARE(tabShown(), step == "another tab" && !refused ? 2 : 0);
        if (refused) {
            QCOMPARE(text->text(), name);
            QCOMPARE(cbDBClinic()->currentIndex(), 1);
            QCOMPARE(currentTopic(), 9);
            QVERIFY(topics()->query()->isEditing());
        } else if (step == "another tab") {
            auto* bandTopics = on<DataGrid>("cxGrid4");
            QStringList names;
            for (int r = 0; r < bandTopics->rowCount(); ++r)
                names << bandTopics->cellText(r, "cxGridDBTableView2detail");
            QVERIFY(names.contains(name));
        } else if (step == "another row") {
            QCOMPARE(text->text(), QStringLiteral("ให้ยาผิดชนิด"));
        } else {
            QVERIFY(listedTopics().contains(name));
        }
    }

    // Two risk persons edit one topic: the second is told, nothing of his is written over the
    // first's change, and the list shows the topic as stored now.
    void editOverAChangeMadeMeanwhileIsRefused_data()
    {
        QTest::addColumn<bool>("byRowClick");
        QTest::newRow("save button") << false;
        QTest::newRow("another row") << true;
    }

    void editOverAChangeMadeMeanwhileIsRefused()
    {
        QFETCH(bool, byRowClick);
        openAs("ER");
        clickTopic(QStringLiteral("ไฟไหม้ห้องเก็บของ"));
        auto* text = on<QLineEdit>("edtDBTopic");
        retype(text, QStringLiteral("ไฟไหม้ห้องเก็บยา"));
        TestDb::exec("update risk_second_choice set detail = 'ไฟไหม้คลังพัสดุ' "
                     "where risk_second_choice_id = 9");
        if (byRowClick)
            clickTopic(QStringLiteral("ให้ยาผิดชนิด"));
        else
            pressEdit();
        const QList<ScriptedDialogs::Shown> shown = dialogs->take();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first().text.contains(QStringLiteral("ถูกผู้อื่นแก้ไข")),
            qPrintable(shown.first().text));
        QCOMPARE(topicName(9), QStringLiteral("ไฟไหม้คลังพัสดุ"));
        QTRY_COMPARE(text->text(), QStringLiteral("ไฟไหม้คลังพัสดุ"));
        QVERIFY(!topics()->query()->isEditing());
        QCOMPARE(currentTopic(), 9);
        QVERIFY(listedTopics().contains(QStringLiteral("ไฟไหม้คลังพัสดุ")));

        // From what is stored now, the next edit is saved.
        retype(text, QStringLiteral("ไฟไหม้คลังพัสดุชั้น 2"));
        pressEdit();
        QCOMPARE(dialogs->takeTexts(), QStringList());
        QCOMPARE(topicName(9), QStringLiteral("ไฟไหม้คลังพัสดุชั้น 2"));
    }

    // The third tab: the focused topic is the chosen one (the first after the list is read, or
    // the one the keyboard reaches), and it stays chosen when the tab is shown again.
    void bandsTabChoosesTheFocusedTopic()
    {
        openAs("ER");
        showTab(2);
        auto* bandTopics = on<DataGrid>("cxGrid4");
        auto* bands = on<DataGrid>("cxGrid5");
        QVERIFY(bandTopics->rowCount() >= 2);
        const QString first = bandTopics->cellText(0, "cxGridDBTableView2risk_second_choice_id");
        const QString second = bandTopics->cellText(1, "cxGridDBTableView2risk_second_choice_id");
        QCOMPARE(chosenOnBandsTab(), first);
        QCOMPARE(on<QLineEdit>("edRisk_second_choice")->text(), topicName(first.toInt()));
        addBand("1", "0", "2");
        QCOMPARE(dialogs->takeTexts(), QStringList());
        QCOMPARE(storedBands(first.toInt()), QStringLiteral("ER:1:0:2"));
        QCOMPARE(bands->rowCount(), 1);

        QTest::keyClick(bandTopics->view(), Qt::Key_Down);
        QCOMPARE(chosenOnBandsTab(), second);
        QCOMPARE(bands->rowCount(), 0);
        showTab(0);
        showTab(2);
        QCOMPARE(chosenOnBandsTab(), second);
    }

    void bandsTabWithoutTopicsAsksForOne()
    {
        openAs("RM"); // keeps topics, has none
        showTab(2);
        QCOMPARE(chosenOnBandsTab(), QString());
        addBand("1", "0", "2");
        QCOMPARE(dialogs->takeTexts(), QStringList { "กรุณาเลือกหัวข้อความเสี่ยงก่อนเพิ่มระดับ" });
        QCOMPARE(TestDb::scalar("select count(*) from risk_likelihood").toInt(), 0);
    }

    // Levels 1 to 4, counts of 0 or more, and a count in one band only: checked against the
    // department's own bands of the topic (another department's bands are its own matter).
    void bandsTabRefusesBandsThatMeanNothing_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("min");
        QTest::addColumn<QString>("max");
        QTest::addColumn<QString>("message"); // empty: stored
        const QString level = QStringLiteral("ระดับ (Level) ต้องเป็น 1 ถึง 4");
        const QString negative = QStringLiteral("จำนวนครั้ง Min และ Max ต้องไม่น้อยกว่า 0");
        const QString overlap = QStringLiteral("ช่วง %1 - %2 ซ้อนทับกับระดับ %3 (%4 - %5) ของหัวข้อนี้: "
                                               "จำนวนครั้งหนึ่งต้องอยู่ในระดับเดียว");
        QTest::newRow("level 0") << "0"
                                 << "6"
                                 << "9" << level;
        QTest::newRow("level 5") << "5"
                                 << "6"
                                 << "9" << level;
        QTest::newRow("level 7") << "7"
                                 << "6"
                                 << "9" << level;
        QTest::newRow("negative min") << "3"
                                      << "-1"
                                      << "9" << negative;
        QTest::newRow("lowest whole number") << "3"
                                             << "-2147483648"
                                             << "9" << negative;
        QTest::newRow("negative max") << "3"
                                      << "6"
                                      << "-2" << negative;
        QTest::newRow("min above max") << "3"
                                       << "9"
                                       << "6"
                                       << "ค่า Min ต้องไม่มากกว่าค่า Max";
        QTest::newRow("overlaps level 2") << "3"
                                          << "5"
                                          << "9" << overlap.arg(5).arg(9).arg(2).arg(3).arg(5);
        QTest::newRow("inside level 1") << "3"
                                        << "1"
                                        << "1" << overlap.arg(1).arg(1).arg(1).arg(0).arg(2);
        QTest::newRow("over both") << "4"
                                   << "0"
                                   << "99" << overlap.arg(0).arg(99).arg(1).arg(0).arg(2);
        QTest::newRow("adjacent") << "3"
                                  << "6"
                                  << "9"
                                  << "";
        QTest::newRow("level and range another department has") << "4"
                                                                << "10"
                                                                << "99"
                                                                << "";
    }

    void bandsTabRefusesBandsThatMeanNothing()
    {
        QFETCH(QString, level);
        QFETCH(QString, min);
        QFETCH(QString, max);
        QFETCH(QString, message);
        addBands(1, "ER", { { 1, 0, 2 }, { 2, 3, 5 } });
        addBands(1, "IPD1", { { 4, 10, 99 } });
        const QString before = storedBands(1);
        openAs("ER");
        showTab(2);
        auto* bandTopics = on<DataGrid>("cxGrid4");
        for (int r = 0; r < bandTopics->rowCount(); ++r) {
            if (bandTopics->cellText(r, "cxGridDBTableView2risk_second_choice_id") == u"1")
                bandTopics->clickCell(r, "cxGridDBTableView2detail");
        }
        QCOMPARE(chosenOnBandsTab(), QStringLiteral("1"));
        // The department's own bands only.
        QCOMPARE(on<DataGrid>("cxGrid5")->rowCount(), 2);
        addBand(level, min, max);
        QCOMPARE(dialogs->takeTexts(), message.isEmpty() ? QStringList() : QStringList { message });
        QCOMPARE(storedBands(1),
            message.isEmpty()
                ? QStringLiteral("ER:1:0:2,ER:2:3:5,ER:%1:%2:%3,IPD1:4:10:99").arg(level, min, max)
                : before);
        QCOMPARE(on<DataGrid>("cxGrid5")->rowCount(), message.isEmpty() ? 3 : 2);
    }
};

QTEST_MAIN(TestTopics)
#include "tst_topics.moc"
