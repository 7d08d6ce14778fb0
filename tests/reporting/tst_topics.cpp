// The department's topic page: who is offered it, adding a topic (checks, stored row, reset),
// editing one through the edit group, and the overview of public and global topics.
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

} // namespace

class TestTopics : public QObject {
    Q_OBJECT

    ScriptedDialogs* dialogs = nullptr;
    QPointer<TfrmWriteRisk> window;

    QWidget* page() { return child<QWidget>(window, "AddTopicPage"); }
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

    void addChecksInOrder_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("programme");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("effect");
        QTest::addColumn<QString>("message");
        QTest::newRow("four characters")
            << "ยาหก" << 0 << 1 << 0 << "กรุณาเพิ่มข้อมูลในช่อง หัวข้อความเสี่ยงในหน่วยงาน";
        QTest::newRow("five blanks pass, no programme")
            << "     " << -1 << -1 << -1 << "เลือกโปรแกรมความเสี่ยง";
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
                cbDBClinic()->setCurrentIndex(2);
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
};

QTEST_MAIN(TestTopics)
#include "tst_topics.moc"
