// The administration's access page: who keeps which department's risks. Giving a free
// department, taking the rights back (and the LINE token with them), editing a holder's row, and
// every write done once under a lost reply. Rows in the database and the boxes shown, through
// the real window.
#include "admin/frm_RiskMange.h"
#include "app/frm_Main.h"
#include "core/Globals.h"
#include "data/Query.h"
#include "data/Session.h"
#include "data/frm_DataModule.h"
#include "db/FaultProxy.h"
#include "db/TestDb.h"
#include "ui/AppFixture.h"
#include "ui/Controls.h"
#include "ui/GridAndLists.h"
#include "ui/Typing.h"
#include "widgets/DataGrid.h"
#include "widgets/LookupComboBox.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>

namespace {

const QString rmCid = QStringLiteral("1100000000011");
const QString erCid = QStringLiteral("1100000000013");
const QString user1Cid = QStringLiteral("1100000000014");
const QString lowerCid = QStringLiteral("1100000000015"); // role "rm"
const QString ipdCid = QStringLiteral("1100000000017");
const QString nobodyCid = QStringLiteral("1100000000018");

const QString noStaff = QStringLiteral("กรุณาเลือกบุคลากร");
const QString noDepartment = QStringLiteral("กรุณาเลือกหน่วยงาน");
const QString assignTaken = QStringLiteral("ไม่สามารถเพิ่มสิทธิได้ บุคลากรหรือหน่วยงานนี้ได้รับสิทธิไปแล้ว");
const QString editTaken
    = QStringLiteral("ไม่สามารถเปลี่ยนหน่วยงานได้ หน่วยงานนี้ได้รับสิทธิไปแล้ว กรุณาเลือกหน่วยงานอื่น");
const QString ownDepartment = QStringLiteral("ไม่สามารถเปลี่ยนหน่วยงานของตนเองได้");
const QString dots = QStringLiteral("\u2022\u2022\u2022\u2022");

// Short, so that a silent network ends soon.
constexpr int readTimeoutSeconds = 2;

QStringList items(const QComboBox* box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

// Clicks the row whose cell in the column shows the text.
void clickRow(DataGrid* grid, const QString& text)
{
    const int row = columnTexts(grid, "cxGrid1DBTableView1u_cid").indexOf(text);
    QVERIFY2(row >= 0, qPrintable(text + " not in " + grid->objectName()));
    grid->clickCell(row, "cxGrid1DBTableView1u_cid");
}

// The text the list shows for a staff member in a column.
QString cellOf(const DataGrid* grid, const QString& cid, const QString& columnName)
{
    return grid->cellText(columnTexts(grid, "cxGrid1DBTableView1u_cid").indexOf(cid), columnName);
}

QString focusedCid(const DataGrid* grid)
{
    return grid->cellText(grid->view()->currentIndex().row(), "cxGrid1DBTableView1u_cid");
}

QVariant db(const QString& sql) { return TestDb::scalar(sql); }

QString riskUser(const QString& cid)
{
    return db(QStringLiteral("select risk_user from login where u_cid = '%1'").arg(cid)).toString();
}

QVariant token(const QString& cid)
{
    return db(QStringLiteral("select u_linenotify from login where u_cid = '%1'").arg(cid));
}

int holders(const QString& department)
{
    return db(
        QStringLiteral("select count(*) from login where risk_user = binary '%1'").arg(department))
        .toInt();
}

// Changes made by another risk manager's PC meanwhile.
void elsewhere(const QString& sql) { TestDb::exec(sql); }

} // namespace

class TestAccess : public QObject {
    Q_OBJECT

    ScriptedDialogs* dialogs = nullptr;
    QPointer<TfrmRiskMange> window;
    std::unique_ptr<FaultProxy> proxy;

    template <typename T> T* w(const char* name)
    {
        return child<T>(window, QString::fromLatin1(name));
    }
    void click(const char* name) { QTest::mouseClick(w<QAbstractButton>(name), Qt::LeftButton); }
    DataGrid* grid() { return w<DataGrid>("cxGrid1"); }
    LookupComboBox* staffBox() { return w<LookupComboBox>("clcAccessUser"); }
    LookupComboBox* departmentBox() { return w<LookupComboBox>("clcDepartment"); }
    LookupComboBox* editDepartmentBox() { return w<LookupComboBox>("cxDBLookupComboBox1"); }
    QLineEdit* tokenBox() { return w<QLineEdit>("cxDBTextEdit2"); }

    // The access page of the window the frame's button opens, as the risk manager rm1.
    void openAccessPage()
    {
        AppFixture::login(
            rmCid, QStringLiteral("สมศรี ใจดี"), QStringLiteral("พยาบาลวิชาชีพชำนาญการ"), "RM");
        frmMainfrom->dxBarLargeButton4Click();
        window = frmRiskMange;
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        click("btnAdd");
    }

    // Free departments a test can hand out besides OPD.
    static void addFreeDepartment()
    {
        TestDb::exec(QStringLiteral(
            "insert into risk_department (dep_code, detail) values ('LAB', 'ห้องปฏิบัติการ')"));
    }

    // The program's connection as a user that may only read: every write fails on the server.
    static void readOnlyConnection(bool on)
    {
        TestDb::configure(*frmDataModule->TavrikConnect, on);
    }

    // Revoke pressed and the question answered; the question, then what followed it.
    QList<ScriptedDialogs::Shown> revoke(bool ok)
    {
        dialogs->answer(ok);
        click("btnRemove");
        return dialogs->take();
    }

    // One write of the page under a fault on the wire: how it is pressed, and what must hold
    // when it is done, or after an error.
    struct Write {
        QByteArray marker; // in the statement's text: the one the fault strikes
        std::function<QList<ScriptedDialogs::Shown>()> press; // the boxes after any question
        QString failedPrefix;
        std::function<bool()> done; // the rows as the write leaves them
        std::function<void()> checkKept; // after an error: nothing chosen or typed is lost
        std::function<void()> checkDone; // done: the page shows it as after a plain write
    };

    static void faultRows(bool all)
    {
        QTest::addColumn<FaultProxy::Fault>("fault");
        QTest::addColumn<bool>("done"); // the server ran it
        QTest::addColumn<bool>("toldDone"); // the first press says so
        QTest::addColumn<bool>("serverDown"); // until the test starts it again
        using F = FaultProxy::Fault;
        QTest::newRow("reply lost") << F::DropReply << true << true << false;
        // Done, but the server cannot be asked: an error now, and the next press finds it done.
        QTest::newRow("server runs it and stops") << F::ServerDownAfterRun << true << false << true;
        if (!all)
            return;
        QTest::newRow("request lost") << F::DropRequest << false << false << false;
        QTest::newRow("silent before the server") << F::SilentRequest << false << false << false;
        QTest::newRow("silent after the server ran it") << F::SilentReply << true << true << false;
        QTest::newRow("server stops as it arrives")
            << F::ServerDownBeforeRun << false << false << true;
    }

    // The page on the program's connection through the proxy.
    void openThroughProxy()
    {
        Connection& connection = *frmDataModule->TavrikConnect;
        connection.setPort(proxy->port());
        connection.setReadTimeout(readTimeoutSeconds);
        openAccessPage();
    }

    // The first press under the fault, then (after an error) a second one with the network
    // whole again: done exactly once, and never an error for a write that was done.
    void pressUnderFault(const Write& write)
    {
        QFETCH(FaultProxy::Fault, fault);
        QFETCH(bool, done);
        QFETCH(bool, toldDone);
        QFETCH(bool, serverDown);
        const int firedBefore = proxy->firedCount();
        proxy->arm(fault, write.marker);
        QList<ScriptedDialogs::Shown> shown = write.press();
        QCOMPARE(proxy->firedCount(), firedBefore + 1);
        const QString told = shown.isEmpty() ? QString() : shown.first().text;
        if (serverDown)
            proxy->startServer();
        QVERIFY2(write.done() == done, qPrintable(told));
        if (toldDone) {
            QVERIFY2(shown.isEmpty(), qPrintable(told));
            write.checkDone();
            return;
        }
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first().kind == u"error" && told.startsWith(write.failedPrefix),
            qPrintable(told));
        write.checkKept();
        if (QTest::currentTestFailed())
            return;

        shown = write.press();
        QVERIFY2(shown.isEmpty(), qPrintable(shown.value(0).text));
        QVERIFY(write.done());
        write.checkDone();
    }

private slots:
    void initTestCase()
    {
        dialogs = AppFixture::start();
        const TestDb::Info db = TestDb::info();
        proxy = std::make_unique<FaultProxy>(db.host, db.port);
    }

    void cleanupTestCase() { proxy.reset(); }

    void init() { TestDb::reset(); }

    void cleanup()
    {
        proxy->disarm();
        proxy->startServer();
        readOnlyConnection(false);
        frmDataModule->TavrikConnect->setReadTimeout(30);
        QCOMPARE(dialogs->unexpected(), QStringList());
        QVERIFY(!dialogs->pendingAnswers());
        dialogs->take();
        delete window.data();
        Session::clearForTests();
    }

    // The page's statements bring what it shows and nothing else: no password under any name,
    // no LINE token in the clear.
    void noPasswordOrTokenLeavesTheServer()
    {
        openAccessPage();
        clickRow(grid(), erCid);
        QList<Query*> queries = window->findChild<QWidget*>("AccessPage")->findChildren<Query*>();
        queries << frmDataModule->QRisk_User_Access << frmDataModule->QRisk_Department_access;
        QStringList read;
        for (Query* q : std::as_const(queries)) {
            if (!q->isOpen())
                continue;
            read << q->objectName();
            QVERIFY2(!q->fieldNames().contains("u_pass"), qPrintable(q->objectName()));
            for (int r = 0; r < q->recordCount(); ++r) {
                for (const QString& field : q->fieldNames()) {
                    const QString value = q->value(r, field).toString();
                    QVERIFY2(value != u"Secret1" && value != u"pw-er" && value != u"pw-user"
                            && value != u"tok-er",
                        qPrintable(q->objectName() + "." + field));
                }
            }
        }
        QVERIFY(read.contains("QRisk_Access") && read.contains("QEditDepartments"));
        QCOMPARE(read.size(), 4);
    }

    // Near-miss roles ("rm", "RM ") hold no department: listed without a department's name, and
    // they do not keep a department from being given.
    void onlyAnExactCodeHoldsADepartment()
    {
        TestDb::exec("update login set risk_user = 'opd' where u_user = 'user1'");
        openAccessPage();
        QVERIFY(columnTexts(grid(), "cxGrid1DBTableView1u_cid").contains(user1Cid));
        QCOMPARE(cellOf(grid(), user1Cid, "cxGrid1DBTableView1detail"), QString());
        QVERIFY(items(departmentBox()).contains(QStringLiteral("ผู้ป่วยนอก")));
        chooseText(staffBox(), QStringLiteral("ไม่มี ชื่อ"));
        chooseText(departmentBox(), QStringLiteral("ผู้ป่วยนอก"));
        click("btnAddTopic");
        QCOMPARE(dialogs->takeTexts(), QStringList());
        QCOMPARE(riskUser(nobodyCid), QStringLiteral("OPD"));
    }

    // The lists move both ways and no department is ever given twice.
    void assignThenRevoke()
    {
        addFreeDepartment();
        openAccessPage();
        auto* staff = staffBox();
        auto* departments = departmentBox();
        QCOMPARE(items(staff), (QStringList { "มานะ ขยันยิ่ง", "ไม่มี ชื่อ" }));
        QCOMPARE(items(departments), (QStringList { "ห้องปฏิบัติการ", "ผู้ป่วยนอก" }));
        // A holder of a near-miss role holds no department: his box offers the free ones.
        clickRow(grid(), lowerCid);
        QCOMPARE(items(editDepartmentBox()), items(departments));

        chooseText(staff, QStringLiteral("มานะ ขยันยิ่ง"));
        chooseText(departments, QStringLiteral("ผู้ป่วยนอก"));
        click("btnAddTopic");
        QCOMPARE(dialogs->takeTexts(), QStringList());
        QCOMPARE(riskUser(user1Cid), QStringLiteral("OPD"));
        QVERIFY(columnTexts(grid(), "cxGrid1DBTableView1u_cid").contains(user1Cid));
        QCOMPARE(items(staff), QStringList { "ไม่มี ชื่อ" });
        QCOMPARE(items(departments), QStringList { "ห้องปฏิบัติการ" });
        QCOMPARE(items(editDepartmentBox()), QStringList { "ห้องปฏิบัติการ" });
        // The boxes keep their keys, no longer offered.
        QCOMPARE(departments->value().toString(), QStringLiteral("OPD"));
        QCOMPARE(departments->itemIndex(), -1);

        // Another staff member with the department left in the box: refused, not given twice.
        chooseText(staff, QStringLiteral("ไม่มี ชื่อ"));
        click("btnAddTopic");
        QCOMPARE(dialogs->takeTexts(), QStringList { noDepartment });
        QCOMPARE(riskUser(nobodyCid), QStringLiteral("User"));
        QCOMPARE(holders("OPD"), 1);

        clickRow(grid(), user1Cid);
        const QList<ScriptedDialogs::Shown> shown = revoke(true);
        QCOMPARE(shown.size(), 1);
        QCOMPARE(riskUser(user1Cid), QStringLiteral("User"));
        QVERIFY(!columnTexts(grid(), "cxGrid1DBTableView1u_cid").contains(user1Cid));
        QVERIFY(items(staff).contains(QStringLiteral("มานะ ขยันยิ่ง")));
        QCOMPARE(items(departments), (QStringList { "ห้องปฏิบัติการ", "ผู้ป่วยนอก" }));
    }

    // A department taken meanwhile by another risk manager is not given a second time.
    void assignRefusedWhenTheDepartmentWasTakenMeanwhile()
    {
        openAccessPage();
        chooseText(staffBox(), QStringLiteral("มานะ ขยันยิ่ง"));
        chooseText(departmentBox(), QStringLiteral("ผู้ป่วยนอก"));
        elsewhere(
            QStringLiteral("update login set risk_user = 'OPD' where u_cid = '%1'").arg(nobodyCid));
        click("btnAddTopic");
        QCOMPARE(dialogs->takeTexts(), QStringList { assignTaken });
        QCOMPARE(riskUser(user1Cid), QStringLiteral("User"));
        // The lists show the state of now.
        QCOMPARE(items(departmentBox()), QStringList());
    }

    void assignSaysWhichChoiceIsMissing_data()
    {
        QTest::addColumn<QString>("staff");
        QTest::addColumn<QString>("department");
        QTest::addColumn<QString>("message");
        QTest::newRow("nothing chosen") << ""
                                        << "" << noStaff;
        QTest::newRow("no staff member") << ""
                                         << "ผู้ป่วยนอก" << noStaff;
        QTest::newRow("no department") << "มานะ ขยันยิ่ง"
                                       << "" << noDepartment;
    }

    void assignSaysWhichChoiceIsMissing()
    {
        QFETCH(QString, staff);
        QFETCH(QString, department);
        QFETCH(QString, message);
        openAccessPage();
        if (!staff.isEmpty())
            chooseText(staffBox(), staff);
        if (!department.isEmpty())
            chooseText(departmentBox(), department);
        click("btnAddTopic");
        QCOMPARE(dialogs->takeTexts(), QStringList { message });
        QCOMPARE(db("select count(*) from login where risk_user = 'User'").toInt(), 2);
    }

    void assignStoresTheTokenOnlyWhenFilled_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("filled, blanks trimmed") << "  tok-0123456789abcdef "
                                                << "tok-0123456789abcdef";
        QTest::newRow("empty keeps the stored token") << ""
                                                      << "old-token-9999";
        QTest::newRow("blanks keep the stored token") << "   "
                                                      << "old-token-9999";
    }

    void assignStoresTheTokenOnlyWhenFilled()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        TestDb::exec(
            QStringLiteral("update login set u_linenotify = 'old-token-9999' where u_cid = '%1'")
                .arg(user1Cid));
        openAccessPage();
        chooseText(staffBox(), QStringLiteral("มานะ ขยันยิ่ง"));
        chooseText(departmentBox(), QStringLiteral("ผู้ป่วยนอก"));
        w<QLineEdit>("edtLineToken")->setText(typed);
        click("btnAddTopic");
        QCOMPARE(riskUser(user1Cid), QStringLiteral("OPD"));
        QCOMPARE(token(user1Cid).toString(), stored);
        QCOMPARE(w<QLineEdit>("edtLineToken")->text(), QString());
        // The list shows only the token's last four characters.
        QCOMPARE(
            cellOf(grid(), user1Cid, "cxGrid1DBTableView1u_linenotify"), dots + stored.right(4));
    }

    // Revoking names the person and the department first; Cancel changes nothing, OK takes the
    // rights and the LINE token in one step.
    void revokeAsksFirstAndTakesTheToken()
    {
        openAccessPage();
        clickRow(grid(), erCid);
        QList<ScriptedDialogs::Shown> shown = revoke(false);
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().kind, QStringLiteral("confirm"));
        QVERIFY2(shown.first().text.contains(QStringLiteral("วิภา แสงทอง"))
                && shown.first().text.contains(QStringLiteral("ห้องฉุกเฉิน (ER)")),
            qPrintable(shown.first().text));
        QCOMPARE(riskUser(erCid), QStringLiteral("ER"));
        QCOMPARE(token(erCid).toString(), QStringLiteral("tok-er"));
        QCOMPARE(focusedCid(grid()), erCid);

        shown = revoke(true);
        QCOMPARE(shown.size(), 1);
        QCOMPARE(riskUser(erCid), QStringLiteral("User"));
        QVERIFY(token(erCid).isNull());
        QVERIFY(!columnTexts(grid(), "cxGrid1DBTableView1u_cid").contains(erCid));
        QVERIFY(items(departmentBox()).contains(QStringLiteral("ห้องฉุกเฉิน")));
        // Given again later, the person starts without the old token.
        chooseText(staffBox(), QStringLiteral("วิภา แสงทอง"));
        chooseText(departmentBox(), QStringLiteral("ห้องฉุกเฉิน"));
        click("btnAddTopic");
        QCOMPARE(riskUser(erCid), QStringLiteral("ER"));
        QVERIFY(token(erCid).isNull());
    }

    // The risk manager keeps his own rights: neither revoked (no question is asked) nor moved to
    // another department.
    void ownRowKeepsItsDepartment()
    {
        openAccessPage();
        clickRow(grid(), rmCid);
        click("btnRemove");
        QCOMPARE(dialogs->takeTexts(), QStringList { "ไม่สามารถถอนสิทธิการเข้าถึงของตนเองได้" });
        chooseText(editDepartmentBox(), QStringLiteral("ผู้ป่วยนอก"));
        QCOMPARE(dialogs->takeTexts(), QStringList { ownDepartment });
        QCOMPARE(editDepartmentBox()->displayText(), QStringLiteral("งานบริหารความเสี่ยง"));
        click("cxButton2");
        clickRow(grid(), erCid);
        QCOMPARE(dialogs->takeTexts(), QStringList());
        QCOMPARE(focusedCid(grid()), erCid);
        QCOMPARE(riskUser(rmCid), QStringLiteral("RM"));
        QCOMPARE(holders("OPD"), 0);
    }

    void editRowDepartmentAndToken()
    {
        addFreeDepartment();
        openAccessPage();
        clickRow(grid(), erCid);
        QCOMPARE(w<QLineEdit>("cxDBTextEdit1")->text(), QStringLiteral("วิภา แสงทอง"));
        QVERIFY(w<QLineEdit>("cxDBTextEdit1")->isReadOnly());
        // The stored token is never shown: dots only, and not editable until asked for.
        QVERIFY(!tokenBox()->text().contains(QStringLiteral("tok")));
        QVERIFY(!tokenBox()->text().isEmpty());
        QVERIFY(tokenBox()->isReadOnly());

        // Nothing changed: nothing happens.
        click("cxButton2");
        QCOMPARE(dialogs->takeTexts(), QStringList());
        QCOMPARE(riskUser(erCid), QStringLiteral("ER"));

        chooseText(editDepartmentBox(), QStringLiteral("ห้องปฏิบัติการ"));
        click("btnEditLineToken");
        QVERIFY(!tokenBox()->isReadOnly());
        QCOMPARE(tokenBox()->text(), QString());
        Typing::type(tokenBox(), QStringLiteral("NewToken42xyz"));
        click("cxButton2");
        QCOMPARE(dialogs->takeTexts(), QStringList());
        QCOMPARE(riskUser(erCid), QStringLiteral("LAB"));
        QCOMPARE(token(erCid).toString(), QStringLiteral("NewToken42xyz"));
        // Still on the edited row, the new department's name and the masked token in the list.
        const int row = grid()->view()->currentIndex().row();
        QCOMPARE(grid()->cellText(row, "cxGrid1DBTableView1u_cid"), erCid);
        QCOMPARE(grid()->cellText(row, "cxGrid1DBTableView1detail"), QStringLiteral("ห้องปฏิบัติการ"));
        QCOMPARE(grid()->cellText(row, "cxGrid1DBTableView1u_linenotify"), dots + "2xyz");
        QVERIFY(tokenBox()->isReadOnly());
        QVERIFY(!tokenBox()->text().contains(QStringLiteral("xyz")));
        // The department went from the offered list; ER is free again.
        QCOMPARE(items(departmentBox()), (QStringList { "ห้องฉุกเฉิน", "ผู้ป่วยนอก" }));
    }

    // "เปลี่ยน Token" with the box left empty clears the token, once the user says so; Cancel
    // keeps it, and the rest of the edit is still saved.
    void tokenClearedOnPurpose_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::newRow("OK clears it") << true;
        QTest::newRow("Cancel keeps it") << false;
    }

    void tokenClearedOnPurpose()
    {
        QFETCH(bool, ok);
        openAccessPage();
        clickRow(grid(), erCid);
        chooseText(editDepartmentBox(), QStringLiteral("ผู้ป่วยนอก"));
        click("btnEditLineToken");
        Typing::type(tokenBox(), QStringLiteral("  "));
        dialogs->answer(ok);
        click("cxButton2");
        const QList<ScriptedDialogs::Shown> shown = dialogs->take();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().kind, QStringLiteral("confirm"));
        QVERIFY(shown.first().text.contains(QStringLiteral("วิภา แสงทอง")));
        QCOMPARE(riskUser(erCid), QStringLiteral("OPD"));
        const QString listed = cellOf(grid(), erCid, "cxGrid1DBTableView1u_linenotify");
        if (ok) {
            QVERIFY(token(erCid).isNull());
            QCOMPARE(listed, QString());
            QCOMPARE(tokenBox()->text(), QString());
        } else {
            QCOMPARE(token(erCid).toString(), QStringLiteral("tok-er"));
            QCOMPARE(listed, dots + "k-er");
            QVERIFY(!tokenBox()->text().isEmpty());
        }
        QVERIFY(tokenBox()->isReadOnly());
    }

    // Leaving a row whose department was changed saves it, and the lists follow at once: the
    // department cannot be given to the next row as well.
    void leavingAnEditedRowSavesItAndTheListsFollow()
    {
        addFreeDepartment();
        openAccessPage();
        clickRow(grid(), erCid);
        chooseText(editDepartmentBox(), QStringLiteral("ห้องปฏิบัติการ"));
        clickRow(grid(), ipdCid);
        QCOMPARE(dialogs->takeTexts(), QStringList());
        QCOMPARE(riskUser(erCid), QStringLiteral("LAB"));
        QCOMPARE(focusedCid(grid()), ipdCid);
        // The free departments (ER freed, LAB gone), and the one the focused person holds,
        // which the box shows.
        QCOMPARE(items(departmentBox()), (QStringList { "ห้องฉุกเฉิน", "ผู้ป่วยนอก" }));
        QCOMPARE(items(editDepartmentBox()), (QStringList { "ห้องฉุกเฉิน", "หอผู้ป่วยใน 1", "ผู้ป่วยนอก" }));
        QCOMPARE(editDepartmentBox()->displayText(), QStringLiteral("หอผู้ป่วยใน 1"));
        // The list shows the saved row once the click is over, the focus where the user put it.
        QTRY_COMPARE(
            cellOf(grid(), erCid, "cxGrid1DBTableView1detail"), QStringLiteral("ห้องปฏิบัติการ"));
        QCOMPARE(focusedCid(grid()), ipdCid);
    }

    // The edit group's department change is written under the assignment's guard: a department
    // given meanwhile is refused, the user told, the choice kept and the lists read again; leaving
    // the row then keeps the user on it.
    void editRefusedWhenTheDepartmentWasTakenMeanwhile()
    {
        openAccessPage();
        clickRow(grid(), erCid);
        chooseText(editDepartmentBox(), QStringLiteral("ผู้ป่วยนอก"));
        elsewhere(
            QStringLiteral("update login set risk_user = 'OPD' where u_cid = '%1'").arg(user1Cid));
        click("cxButton2");
        QCOMPARE(dialogs->takeTexts(), QStringList { editTaken });
        QCOMPARE(riskUser(erCid), QStringLiteral("ER"));
        QCOMPARE(holders("OPD"), 1);
        QCOMPARE(editDepartmentBox()->value().toString(), QStringLiteral("OPD"));
        QVERIFY(columnTexts(grid(), "cxGrid1DBTableView1u_cid").contains(user1Cid));
        QVERIFY(!items(departmentBox()).contains(QStringLiteral("ผู้ป่วยนอก")));
        QCOMPARE(focusedCid(grid()), erCid);

        // With the mouse: the focus and the highlight go back to the edited row.
        QTableView* view = grid()->view();
        const int ipdRow = columnTexts(grid(), "cxGrid1DBTableView1u_cid").indexOf(ipdCid);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
            view->visualRect(view->model()->index(ipdRow, 1)).center());
        QCOMPARE(dialogs->takeTexts(), QStringList { editTaken });
        QCOMPARE(focusedCid(grid()), erCid);
        QTRY_COMPARE(
            view->selectionModel()->selectedRows().value(0).row(), view->currentIndex().row());
        QCOMPARE(view->selectionModel()->selectedRows().size(), 1);
        QCOMPARE(w<QLineEdit>("cxDBTextEdit1")->text(), QStringLiteral("วิภา แสงทอง"));
        QCOMPARE(editDepartmentBox()->value().toString(), QStringLiteral("OPD"));
        QCOMPARE(riskUser(erCid), QStringLiteral("ER"));
        QCOMPARE(riskUser(ipdCid), QStringLiteral("IPD1"));

        // Choosing back the person's own department ends the edit: the row can be left.
        chooseText(editDepartmentBox(), QStringLiteral("ห้องฉุกเฉิน"));
        clickRow(grid(), ipdCid);
        QCOMPARE(dialogs->takeTexts(), QStringList());
        QCOMPARE(focusedCid(grid()), ipdCid);
        QCOMPARE(riskUser(erCid), QStringLiteral("ER"));
    }

    // Giving a department reads the lists again: an edit not yet saved is saved first, and when
    // it cannot be, nothing is given and the edit stays in the boxes.
    void pendingEditIsSavedBeforeAnAssignment_data()
    {
        QTest::addColumn<bool>("taken"); // the edit's department given meanwhile
        QTest::newRow("saved, then given") << false;
        QTest::newRow("refused, nothing given") << true;
    }

    void pendingEditIsSavedBeforeAnAssignment()
    {
        QFETCH(bool, taken);
        addFreeDepartment();
        openAccessPage();
        clickRow(grid(), erCid);
        chooseText(editDepartmentBox(), QStringLiteral("ผู้ป่วยนอก"));
        chooseText(staffBox(), QStringLiteral("มานะ ขยันยิ่ง"));
        chooseText(departmentBox(), QStringLiteral("ห้องปฏิบัติการ"));
        if (taken)
            elsewhere(QStringLiteral("update login set risk_user = 'OPD' where u_cid = '%1'")
                          .arg(nobodyCid));
        click("btnAddTopic");
        if (taken) {
            QCOMPARE(dialogs->takeTexts(), QStringList { editTaken });
            QCOMPARE(riskUser(erCid), QStringLiteral("ER"));
            QCOMPARE(riskUser(user1Cid), QStringLiteral("User"));
            QCOMPARE(editDepartmentBox()->value().toString(), QStringLiteral("OPD"));
            QCOMPARE(focusedCid(grid()), erCid);
            QCOMPARE(departmentBox()->displayText(), QStringLiteral("ห้องปฏิบัติการ"));
        } else {
            QCOMPARE(dialogs->takeTexts(), QStringList());
            QCOMPARE(riskUser(erCid), QStringLiteral("OPD"));
            QCOMPARE(riskUser(user1Cid), QStringLiteral("LAB"));
        }
    }

    // Writes the server refuses say so with the server's text and keep the rows and the edit.
    void refusedWritesKeepTheEdit()
    {
        openAccessPage();
        clickRow(grid(), erCid);
        chooseText(editDepartmentBox(), QStringLiteral("ผู้ป่วยนอก"));
        readOnlyConnection(true);
        click("cxButton2");
        QStringList texts = dialogs->takeTexts();
        QCOMPARE(texts.size(), 1);
        QVERIFY2(texts[0].startsWith(QStringLiteral("บันทึกข้อมูลไม่สำเร็จ\n"))
                && texts[0].contains(QStringLiteral("denied")),
            qPrintable(texts[0]));
        QCOMPARE(editDepartmentBox()->value().toString(), QStringLiteral("OPD"));

        const QList<ScriptedDialogs::Shown> shown = revoke(true);
        QCOMPARE(shown.size(), 2);
        QVERIFY2(
            shown[1].text.startsWith(QStringLiteral("ถอนสิทธิไม่สำเร็จ\n")), qPrintable(shown[1].text));
        QCOMPARE(editDepartmentBox()->value().toString(), QStringLiteral("OPD"));
        readOnlyConnection(false);
        QCOMPARE(riskUser(erCid), QStringLiteral("ER"));
        QCOMPARE(token(erCid).toString(), QStringLiteral("tok-er"));
    }

    // Giving a department under a fault on the wire: given once, and never an error for it once
    // given; a second press after an error does not say the department is taken.
    void assignUnderFault_data() { faultRows(true); }
    void assignUnderFault()
    {
        openThroughProxy();
        chooseText(staffBox(), QStringLiteral("มานะ ขยันยิ่ง"));
        chooseText(departmentBox(), QStringLiteral("ผู้ป่วยนอก"));
        w<QLineEdit>("edtLineToken")->setText(QStringLiteral("tok-new-1234"));
        Write write;
        write.marker = "update login set risk_user = 'OPD'";
        write.press = [this] {
            click("btnAddTopic");
            return dialogs->take();
        };
        write.failedPrefix = QStringLiteral("บันทึกข้อมูลไม่สำเร็จ");
        write.done = [] { return riskUser(user1Cid) == u"OPD"; };
        write.checkKept = [this] {
            QCOMPARE(staffBox()->displayText(), QStringLiteral("มานะ ขยันยิ่ง"));
            QCOMPARE(departmentBox()->displayText(), QStringLiteral("ผู้ป่วยนอก"));
            QCOMPARE(w<QLineEdit>("edtLineToken")->text(), QStringLiteral("tok-new-1234"));
        };
        write.checkDone = [this] {
            QCOMPARE(holders("OPD"), 1);
            QCOMPARE(token(user1Cid).toString(), QStringLiteral("tok-new-1234"));
            QVERIFY(columnTexts(grid(), "cxGrid1DBTableView1u_cid").contains(user1Cid));
            QVERIFY(!items(departmentBox()).contains(QStringLiteral("ผู้ป่วยนอก")));
        };
        pressUnderFault(write);
    }

    void editUnderFault_data() { faultRows(false); }
    void editUnderFault()
    {
        openThroughProxy();
        clickRow(grid(), erCid);
        chooseText(editDepartmentBox(), QStringLiteral("ผู้ป่วยนอก"));
        Write write;
        write.marker = "update login set u_linenotify";
        write.press = [this] {
            click("cxButton2");
            return dialogs->take();
        };
        write.failedPrefix = QStringLiteral("บันทึกข้อมูลไม่สำเร็จ");
        write.done = [] { return riskUser(erCid) == u"OPD"; };
        write.checkKept
            = [this] { QCOMPARE(editDepartmentBox()->value().toString(), QStringLiteral("OPD")); };
        write.checkDone = [this] {
            QCOMPARE(holders("OPD"), 1);
            QCOMPARE(cellOf(grid(), erCid, "cxGrid1DBTableView1detail"), QStringLiteral("ผู้ป่วยนอก"));
        };
        pressUnderFault(write);
    }

    void revokeUnderFault_data() { faultRows(false); }
    void revokeUnderFault()
    {
        openThroughProxy();
        clickRow(grid(), erCid);
        Write write;
        write.marker = "update login set risk_user = 'User'";
        write.press = [this] {
            QList<ScriptedDialogs::Shown> shown = revoke(true);
            if (!shown.isEmpty() && shown.first().kind == u"confirm")
                shown.removeFirst();
            return shown;
        };
        write.failedPrefix = QStringLiteral("ถอนสิทธิไม่สำเร็จ");
        write.done = [] { return riskUser(erCid) == u"User" && token(erCid).isNull(); };
        write.checkKept = [this] { QCOMPARE(focusedCid(grid()), erCid); };
        write.checkDone
            = [this] { QVERIFY(!columnTexts(grid(), "cxGrid1DBTableView1u_cid").contains(erCid)); };
        pressUnderFault(write);
    }
};

QTEST_MAIN(TestAccess)
#include "tst_access.moc"
