// The login window against the private MariaDB: the session and the role rule, refused IDs
// and passwords (exact password comparison), an unreachable server, the Enter key, the close
// button, the settings file read on every press and the settings window opened from here.
#include "app/frm_Connectdb.h"
#include "app/frm_Login.h"
#include "app/frm_Main.h"
#include "core/Globals.h"
#include "data/ActionDeadline.h"
#include "data/ConfigFile.h"
#include "data/PasswordCodec.h"
#include "data/Session.h"
#include "data/frm_DataModule.h"
#include "db/TestDb.h"
#include "reporting/frm_WriteRisk.h"
#include "ui/Controls.h"
#include "ui/ScratchConfig.h"
#include "ui/ScriptedDialogs.h"
#include "ui/Typing.h"
#include "widgets/TaskItem.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// Records which widgets were told that a modal window blocks them.
class BlockedWatcher : public QObject {
public:
    QList<QObject*> blocked;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::WindowBlocked && watched->isWidgetType())
            blocked << watched;
        return false;
    }
};

struct Settings {
    QString server;
    int port = 0;
    QString user;
    QString password;
    QString database;
};

Settings testServer()
{
    const TestDb::Info i = TestDb::info();
    return { i.host, i.port, i.user, i.password, i.database };
}

// tcpmux: nothing listens there, so the connect is refused at once.
constexpr int ClosedPort = 1;

} // namespace

class TestLogin : public QObject {
    Q_OBJECT

    ScratchConfig config;
    ScriptedDialogs* dialogs = nullptr;
    QPointer<TfrmLogin> login;

    QString iniPath() const { return config.path(); }

    void writeIni(const Settings& s)
    {
        QVERIFY(config.write(QStringLiteral("[DBConfig]\nserver=%1\ndbcenter=dbcenter\ndbhos=hos\n"
                                            "dbtavrik=%2\nusername=%3\npassword=%4\nport=%5\n")
                                 .arg(s.server, s.database, s.user, EncryptText(s.password))
                                 .arg(s.port)
                                 .toUtf8()));
    }

    TfrmLogin* openLogin()
    {
        login = new TfrmLogin();
        frmLogin = login;
        login->show();
        return login;
    }

    void enter(TfrmLogin* w, const QString& user, const QString& password)
    {
        Typing::type(w->edtUser, user);
        Typing::type(w->edtPassword, password);
    }

    void verifyNobodyLoggedIn()
    {
        for (int panel = 1; panel <= 4; ++panel)
            QCOMPARE(frmMainfrom->panelText(panel), QString());
        QVERIFY(!Session::isLoggedIn());
        QCOMPARE(Session::role(), QString());
        QVERIFY(!child<QToolButton>(frmMainfrom, "dxBarLargeButton4")->isEnabled());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(config.isValid());
        frmDataModule = new TfrmDataModule(this);
    }

    void init()
    {
        dialogs = ScriptedDialogs::install();
        TestDb::reset();
        Session::clearForTests();
        frmMainfrom = new TfrmMainfrom();
        frmMainfrom->Timer1->stop();
        setConfigFilePathOverride(iniPath());
        writeIni(testServer());
    }

    void cleanup()
    {
        delete login;
        delete frmMainfrom;
        setConfigFilePathOverride(QString());
        QCOMPARE(dialogs->unexpected(), QStringList());
    }

    void rightLoginFillsStateAndRoleRule_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("cid");
        QTest::addColumn<QString>("fullName");
        QTest::addColumn<QString>("position");
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("manages");

        QTest::newRow("RM") << "rm1"
                            << "Secret1"
                            << "1100000000011"
                            << "สมศรี ใจดี"
                            << "พยาบาลวิชาชีพชำนาญการ"
                            << "RM" << true;
        QTest::newRow("IT") << "it1"
                            << "pw-it"
                            << "1100000000012"
                            << "ประเสริฐ รักงาน"
                            << "นักวิชาการคอมพิวเตอร์"
                            << "IT" << true;
        QTest::newRow("department ER") << "er1"
                                       << "pw-er"
                                       << "1100000000013"
                                       << "วิภา แสงทอง"
                                       << "พยาบาลวิชาชีพ"
                                       << "ER" << false;
        QTest::newRow("User") << "user1"
                              << "pw-user"
                              << "1100000000014"
                              << "มานะ ขยันยิ่ง"
                              << "ผู้ช่วยเหลือคนไข้"
                              << "User" << false;
        // Near misses of a department code hold no department's rights: they are "User".
        QTest::newRow("rm in lower case") << "lower"
                                          << "pw"
                                          << "1100000000015"
                                          << "ลดา ตัวเล็ก"
                                          << "เจ้าพนักงาน"
                                          << "User" << false;
        QTest::newRow("RM with a blank") << "spaced"
                                         << "pw"
                                         << "1100000000016"
                                         << "ช่อง ว่าง"
                                         << "เจ้าพนักงาน"
                                         << "User" << false;
        QTest::newRow("empty ID and password") << ""
                                               << ""
                                               << "1100000000018"
                                               << "ไม่มี ชื่อ"
                                               << "ทดสอบ"
                                               << "User" << false;
    }

    void rightLoginFillsStateAndRoleRule()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, cid);
        QFETCH(QString, fullName);
        QFETCH(QString, position);
        QFETCH(QString, role);
        QFETCH(bool, manages);

        TfrmLogin* w = openLogin();
        enter(w, user, password);
        QTest::mouseClick(w->FlatButton1, Qt::LeftButton);

        QCOMPARE(dialogs->takeTexts(), QStringList());
        QCOMPARE(w->result(), int(QDialog::Accepted));
        QVERIFY(!w->isVisible());
        QCOMPARE(frmMainfrom->panelText(1), cid);
        QCOMPARE(frmMainfrom->panelText(2), fullName);
        QCOMPARE(frmMainfrom->panelText(3), position);
        QCOMPARE(frmMainfrom->panelText(4), "RISK [ " + role + " ]");
        // The session holds the login; the status bar shows it.
        QVERIFY(Session::isLoggedIn());
        QCOMPARE(Session::user().cid, cid);
        QCOMPARE(Session::user().fullName, fullName);
        QCOMPARE(Session::user().position, position);
        QCOMPARE(Session::user().loginName, user);
        QCOMPARE(Session::role(), role);
        QCOMPARE(child<QToolButton>(frmMainfrom, "dxBarLargeButton4")->isEnabled(), manages);
    }

    void refusedLogin_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");

        QTest::newRow("wrong password") << "rm1"
                                        << "Secret2";
        QTest::newRow("unknown ID") << "nobody"
                                    << "Secret1";
        QTest::newRow("password in upper case") << "rm1"
                                                << "SECRET1";
        QTest::newRow("password in lower case") << "rm1"
                                                << "secret1";
        QTest::newRow("password with a trailing blank") << "rm1"
                                                        << "Secret1 ";
        QTest::newRow("empty password") << "rm1"
                                        << "";
        QTest::newRow("Thai ID") << "สมศรี"
                                 << "Secret1";
    }

    void refusedLogin()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);

        TfrmLogin* w = openLogin();
        enter(w, user, password);
        QTest::mouseClick(w->FlatButton1, Qt::LeftButton);

        const auto shown = dialogs->take();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].kind, QString("message"));
        QCOMPARE(shown[0].text, QString("Username Not Found !!"));
        QVERIFY(w->isVisible());
        QCOMPARE(w->result(), 0);
        QCOMPARE(w->edtUser->text(), user);
        QCOMPARE(w->edtPassword->text(), password);
        verifyNobodyLoggedIn();
    }

    void firstExactPasswordRowWins()
    {
        // Sorted before rm1's own row by its key, and equal to "Secret1" under the collation.
        TestDb::exec("insert into login (u_cid, u_user, u_pass, u_fname, u_lname, u_pos, "
                     "risk_user) values ('1000000000001', 'rm1', 'SECRET1', 'ผิด', 'คน', "
                     "'ไม่ใช่', 'IT')");
        TfrmLogin* w = openLogin();
        enter(w, "rm1", "Secret1");
        QTest::mouseClick(w->FlatButton1, Qt::LeftButton);

        QCOMPARE(dialogs->takeTexts(), QStringList());
        QCOMPARE(frmMainfrom->panelText(1), QString("1100000000011"));
        QCOMPARE(Session::role(), QString("RM"));
    }

    // The role is a department only when risk_user names one byte for byte: the inbox, like
    // every department's rows, belongs to "RM" alone, not to "rm" or "RM ".
    void nearMissRolesGetNoDepartment_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("role");
        QTest::addColumn<bool>("department");
        QTest::newRow("RM") << "rm1"
                            << "RM" << true;
        QTest::newRow("rm") << "lower"
                            << "User" << false;
        QTest::newRow("RM and a blank") << "spaced"
                                        << "User" << false;
        QTest::newRow("no such department") << "ward9"
                                            << "User" << false;
    }

    void nearMissRolesGetNoDepartment()
    {
        QFETCH(QString, user);
        QFETCH(QString, role);
        QFETCH(bool, department);
        TestDb::exec("insert into login (u_cid, u_user, u_pass, u_fname, u_lname, u_pos, "
                     "risk_user) values ('1100000000019', 'ward9', 'pw', 'ไม่มี', 'หน่วย', "
                     "'พยาบาล', 'WARD9')");
        // One report waits for RM.
        TestDb::exec("insert into risk_report (serial, cid, write_date_thai, hn, effect, "
                     "clinic_choice, risk_main_choice, risk_second_choice, risk_level, event, "
                     "event_date, event_time, des_department, department, des_appove) values "
                     "('01032026080000', '1100000000014', '', '000000001', 1, 'CLINIC', 1, 2, "
                     "'C', 'ถึง RM', '2026-03-01', '08:00:00', 'RM', 'User', 'N')");

        TfrmLogin* w = openLogin();
        enter(w, user, user == u"rm1" ? QStringLiteral("Secret1") : QStringLiteral("pw"));
        QTest::mouseClick(w->FlatButton1, Qt::LeftButton);
        QCOMPARE(dialogs->takeTexts(), QStringList());
        QCOMPARE(Session::role(), role);
        QCOMPARE(frmMainfrom->panelText(4), "RISK [ " + role + " ]");
        QCOMPARE(child<QToolButton>(frmMainfrom, "dxBarLargeButton4")->isEnabled(), department);

        QPointer<TfrmWriteRisk> risk = new TfrmWriteRisk();
        risk->show();
        auto* inbox = child<TaskItem>(risk, "btnInbox");
        QCOMPARE(inbox->isVisible(), department);
        if (department)
            QCOMPARE(inbox->caption(), QStringLiteral("รายงานถึงหน่วยงาน (1)"));
        QCOMPARE(child<QLabel>(risk, "lblLevelRM")->text(), role);
        delete risk;
        QCOMPARE(dialogs->takeTexts(), QStringList());
    }

    // The password is compared by the server and never comes back; the ID is looked up through
    // its index.
    void theLoginStatementCarriesNoPassword()
    {
        TfrmLogin* w = openLogin();
        enter(w, "it1", "pw-it");
        QTest::mouseClick(w->FlatButton1, Qt::LeftButton);
        QCOMPARE(Session::role(), QString("IT"));
        Query* query = frmDataModule->QueryUsername;
        QCOMPARE(query->recordCount(), 1);
        QVERIFY(!query->sql().contains("login.*"));
        for (const QString& field : query->fieldNames())
            QVERIFY2(!field.contains("pass", Qt::CaseInsensitive), qPrintable(field));

        Query explain(frmDataModule->TavrikConnect, "explain " + query->sql());
        explain.setParam("xuser", QString("it1"));
        explain.setParam("xpassword", QString("pw-it"));
        explain.execute();
        QStringList keys;
        for (int row = 0; row < explain.recordCount(); ++row) {
            if (explain.value(row, "table").toString() == u"login")
                keys << explain.value(row, "key").toString();
        }
        QCOMPARE(keys, QStringList { "login_user" });
    }

    // The server out of reach is the one thing to tell: not an unknown user as well.
    void unreachableServerGivesOneError()
    {
        Settings s = testServer();
        s.port = ClosedPort;
        writeIni(s);
        TfrmLogin* w = openLogin();
        enter(w, "rm1", "Secret1");
        QTest::mouseClick(w->FlatButton1, Qt::LeftButton);

        const auto shown = dialogs->take();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].kind, QString("error"));
        QVERIFY2(shown[0].text.contains("connect", Qt::CaseInsensitive), qPrintable(shown[0].text));
        QVERIFY(!frmDataModule->TavrikConnect->isConnected());
        QCOMPARE(frmDataModule->TavrikConnect->port(), s.port);
        QVERIFY(w->isVisible());
        verifyNobodyLoggedIn();
    }

    // The login table locked by another session: the answer comes within the action's time
    // and says the database is busy, never that the user is unknown. Once the lock is gone the
    // same press logs in.
    void lockedLoginTableSaysBusy()
    {
        const qint64 budget = ActionDeadline::budgetMs();
        ActionDeadline::setBudgetMs(4000);
        // The lock wait is set when a session starts.
        frmDataModule->TavrikConnect->close();
        // The test's own account: the program's may not lock tables.
        Connection locker;
        TestDb::configure(locker);
        locker.setUserName(TestDb::info().user);
        locker.run("lock tables login write");
        TfrmLogin* w = openLogin();
        enter(w, "rm1", "Secret1");
        QElapsedTimer timer;
        timer.start();
        QTest::mouseClick(w->FlatButton1, Qt::LeftButton);
        const qint64 elapsed = timer.elapsed();
        locker.run("unlock tables");
        ActionDeadline::setBudgetMs(budget);

        const auto shown = dialogs->take();
        QVERIFY2(elapsed < 4000 + 1500, qPrintable(QString::number(elapsed) + " ms"));
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].kind, QString("error"));
        QVERIFY2(shown[0].text.startsWith(QStringLiteral("ฐานข้อมูลกำลังถูกใช้งาน")),
            qPrintable(shown[0].text));
        verifyNobodyLoggedIn();

        QTest::mouseClick(w->FlatButton1, Qt::LeftButton);
        QCOMPARE(dialogs->takeTexts(), QStringList());
        QCOMPARE(Session::role(), QString("RM"));
    }

    // The file's TLS keys go with every press: a server whose certificate does not verify is
    // refused before any login; verified, the login goes through encrypted.
    void loginOverVerifiedTls()
    {
        if (TestDb::scalar("select @@have_ssl").toString() != "YES")
            QSKIP("the private server runs without TLS: restart it (scripts/db restart)");
        const QByteArray plain = config.bytes();
        const QString dir = TestDb::info().tlsDir;
        QVERIFY(
            config.write(plain + "ssl_ca=" + QDir(dir).filePath("other-ca.pem").toUtf8() + "\n"));
        TfrmLogin* w = openLogin();
        enter(w, "rm1", "Secret1");
        QTest::mouseClick(w->FlatButton1, Qt::LeftButton);
        const auto shown = dialogs->take();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].text.startsWith("Refused the server"), qPrintable(shown[0].text));
        verifyNobodyLoggedIn();

        QVERIFY(
            config.write(plain + "ssl=1\nssl_ca=" + QDir(dir).filePath("ca.pem").toUtf8() + "\n"));
        QTest::mouseClick(w->FlatButton1, Qt::LeftButton);
        QCOMPARE(dialogs->takeTexts(), QStringList());
        QCOMPARE(w->result(), int(QDialog::Accepted));
        QVERIFY(frmDataModule->TavrikConnect->isEncrypted());
    }

    void everyPressReadsTheFileAnew()
    {
        Settings s = testServer();
        const QString right = s.password;
        s.password = "not-the-password";
        writeIni(s);
        TfrmLogin* w = openLogin();
        enter(w, "it1", "pw-it");
        QTest::mouseClick(w->FlatButton1, Qt::LeftButton);
        const auto shown = dialogs->take();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].kind, QString("error"));
        // The server's text names the user, never the password.
        QVERIFY(!shown[0].text.contains(s.password));
        QVERIFY(w->isVisible());
        verifyNobodyLoggedIn();

        s.password = right;
        writeIni(s);
        QTest::mouseClick(w->FlatButton1, Qt::LeftButton);
        QCOMPARE(dialogs->takeTexts(), QStringList());
        QCOMPARE(w->result(), int(QDialog::Accepted));
        QCOMPARE(Session::role(), QString("IT"));
    }

    void fileWithoutPasswordKeepsTheConnectionsPassword()
    {
        // Created from a complete file, then the password line removed by hand.
        TfrmLogin* w = openLogin();
        QString text = QString::fromUtf8(config.bytes());
        text.remove(QRegularExpression("password=[^\\n]*\\n"));
        QVERIFY(config.write(text.toUtf8()));
        QVERIFY(!text.contains("password"));
        enter(w, "er1", "pw-er");
        QTest::mouseClick(w->FlatButton1, Qt::LeftButton);
        QCOMPARE(dialogs->takeTexts(), QStringList());
        QCOMPARE(Session::role(), QString("ER"));
    }

    void enterLogsInFromThePasswordBoxOnly()
    {
        TfrmLogin* w = openLogin();
        enter(w, "rm1", "Secret1");
        Typing::enter(w->edtUser);
        QTest::keyClick(w->edtUser, Qt::Key_Enter);
        QCOMPARE(dialogs->takeTexts(), QStringList());
        QVERIFY(w->isVisible());
        verifyNobodyLoggedIn();

        Typing::enter(w->edtPassword);
        QCOMPARE(dialogs->takeTexts(), QStringList());
        QCOMPARE(w->result(), int(QDialog::Accepted));
        QCOMPARE(Session::role(), QString("RM"));
        QVERIFY(child<QToolButton>(frmMainfrom, "dxBarLargeButton4")->isEnabled());
    }

    void closeButtonGivesUp()
    {
        TfrmLogin* w = openLogin();
        // A stray Escape must not end the program.
        QTest::keyClick(w->edtUser, Qt::Key_Escape);
        QVERIFY(w->isVisible());

        QTest::mouseClick(w->JvNavIconButton1, Qt::LeftButton);
        QCOMPARE(w->result(), int(QDialog::Rejected));
        QVERIFY(!w->isVisible());
        QCOMPARE(dialogs->takeTexts(), QStringList());
        verifyNobodyLoggedIn();
    }

    void creationAppliesTheFile()
    {
        Settings s = testServer();
        s.server = "192.0.2.7";
        s.port = 3307;
        s.user = "ผู้ดูแล";
        s.password = "รหัส";
        s.database = "other_db";
        writeIni(s);
        openLogin();
        Connection* c = frmDataModule->TavrikConnect;
        QCOMPARE(c->server(), s.server);
        QCOMPARE(c->port(), s.port);
        QCOMPARE(c->userName(), s.user);
        QCOMPARE(c->password(), s.password);
        QCOMPARE(c->database(), s.database);
        QCOMPARE(dialogs->takeTexts(), QStringList());
    }

    void unwritableFileIsReportedAndTheWindowOpens()
    {
        // A path below a plain file cannot be created, not even by root.
        QFile blocker(config.filePath("plain-file"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QString path = config.filePath("plain-file/DBConfig.ini");
        setConfigFilePathOverride(path);

        TfrmLogin* w = openLogin();
        const auto shown = dialogs->take();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].kind, QString("error"));
        QVERIFY2(shown[0].text.contains(QDir::toNativeSeparators(path)), qPrintable(shown[0].text));
        QVERIFY(w->isVisible());
        QCOMPARE(w->lblVersion->text(), QString("BETA | 0.1"));
    }

    // A file that cannot be read as settings is told, naming the key, at the window's opening
    // and at every press; the login never goes on with what the connection had before.
    void faultyFileIsToldNotTakenAsDefaults()
    {
        const Settings s = testServer();
        QVERIFY(config.write(QStringLiteral("[DBConfig]\r\nserver=%1\r\ndbtavrik=%2\r\n"
                                            "username=%3\r\npassword=%4\r\nport=%5\r\n"
                                            "port=70000\r\n")
                                 .arg(s.server, s.database, s.user, EncryptText(s.password))
                                 .arg(s.port)
                                 .toUtf8()));
        const QString fault = QStringLiteral("Cannot use the settings file \"%1\": \"port\" is "
                                             "given twice (lines 6 and 7).")
                                  .arg(QDir::toNativeSeparators(iniPath()));
        TfrmLogin* w = openLogin();
        QCOMPARE(dialogs->takeTexts(), QStringList { fault });
        enter(w, "rm1", "Secret1");
        QTest::mouseClick(w->FlatButton1, Qt::LeftButton);
        QCOMPARE(dialogs->takeTexts(), QStringList { fault });
        QVERIFY(w->isVisible());
        verifyNobodyLoggedIn();
    }

    void settingsWindowWorksWhileTheLoginWaits()
    {
        Settings s = testServer();
        const QString right = s.password;
        s.password = "stale";
        writeIni(s);

        BlockedWatcher watcher;
        qApp->installEventFilter(&watcher);
        TfrmLogin* w = openLogin();
        w->hide();
        // What exec() does: the login blocks every other window of the program.
        w->setWindowModality(Qt::ApplicationModal);
        w->show();
        QWidget outsider;
        outsider.show();
        QVERIFY(watcher.blocked.contains(&outsider));

        QTest::mouseClick(w->FlatButton2, Qt::LeftButton);
        QPointer<TfrmConnect> settings = frmConnect.data();
        QVERIFY(settings);
        QVERIFY(settings->isVisible());
        QVERIFY(settings->isWindow());
        QVERIFY(!watcher.blocked.contains(settings.data()));
        qApp->removeEventFilter(&watcher);
        QCOMPARE(settings->txt_password->text(), QString("stale"));

        settings->txt_password->clear();
        Typing::type(settings->txt_password, right);
        QTest::mouseClick(settings->cxButton1, Qt::LeftButton);
        QCOMPARE(dialogs->takeTexts(), QStringList { "Success Connected" });
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!settings);
        // Connecting there logs nobody in.
        QVERIFY(w->isVisible());
        verifyNobodyLoggedIn();

        enter(w, "rm1", "Secret1");
        QTest::mouseClick(w->FlatButton1, Qt::LeftButton);
        QCOMPARE(dialogs->takeTexts(), QStringList());
        QCOMPARE(w->result(), int(QDialog::Accepted));
        QCOMPARE(Session::role(), QString("RM"));
    }
};

QTEST_MAIN(TestLogin)
#include "tst_login.moc"
