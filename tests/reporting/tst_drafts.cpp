// Drafts of the entry page: an entry typed into the real page survives the program being killed
// (a child process, SIGKILLed once its draft is on disk) and comes back exactly; a save whose
// insert went out before the kill is looked up first and told saved, never stored twice; each
// staff member sees only their own draft, one that cannot be opened (another password, damage,
// another's file) is set aside whole; discarding, closing the window and saving remove it.
#include "app/frm_Login.h"
#include "app/frm_Main.h"
#include "core/Globals.h"
#include "data/ConfigFile.h"
#include "data/DraftStore.h"
#include "data/PasswordCodec.h"
#include "data/Session.h"
#include "data/frm_DataModule.h"
#include "db/FaultProxy.h"
#include "db/TestDb.h"
#include "reporting/TopicChoice.h"
#include "reporting/WritePage.h"
#include "reporting/frm_Search.h"
#include "reporting/frm_WriteRisk.h"
#include "ui/AppFixture.h"
#include "ui/Controls.h"
#include "ui/TestTopics.h"
#include "ui/ScratchConfig.h"
#include "ui/Typing.h"
#include "widgets/LookupComboBox.h"
#include "widgets/MaskedEdit.h"
#include "widgets/TypedText.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <utility>

namespace {

const QString erCid = QStringLiteral("1100000000013"); // er1 in the fixture
const QString erPassword = QStringLiteral("pw-er");
const QString userCid = QStringLiteral("1100000000014"); // user1
const QString userPassword = QStringLiteral("pw-user");

const QString offerPrefix = QStringLiteral("พบรายงานที่ยังไม่ได้บันทึก (serial");
const QString setAsidePrefix = QStringLiteral("พบรายงานที่ยังไม่ได้บันทึก แต่เปิดไม่ได้");
const QString storedMessage = QStringLiteral("บันทึกข้อมูลเรียบร้อย");

// The topic as the search carries it in: its disease-specific text with a no-break space.
TopicChoice medicationTopic()
{
    TopicChoice topic = clinicalTopicNeedingHn();
    topic.riskClinic = QStringLiteral("แพ้ยา\u00A0(Penicillin)");
    return topic;
}

// Typed with Enter between its lines, then a pasted piece with a no-break space, a line
// separator (U+2028) and a CR LF.
const QString typedEvent = QStringLiteral("ให้ยาผิดชนิดแก่ผู้ป่วยเตียง 5\nพบก่อนรับประทาน");
const QString pastedEvent = QStringLiteral(" ก\u00A0ข\u2028ค\r\nง");
// The memo's characters as its document holds them (paragraph breaks as U+2029).
const QString eventRaw
    = QStringLiteral("ให้ยาผิดชนิดแก่ผู้ป่วยเตียง 5\u2029พบก่อนรับประทาน ก\u00A0ข\u2028ค\u2029ง");
// ... and as the report stores them.
const QString eventStored
    = QStringLiteral("ให้ยาผิดชนิดแก่ผู้ป่วยเตียง 5\nพบก่อนรับประทาน ก\u00A0ข\u2028ค\nง");
const QString problemTyped = QStringLiteral("แจ้งแพทย์เวร เฝ้าระวังอาการ");

int reportCount() { return TestDb::scalar("select count(*) from risk_report").toInt(); }

QString draftPath(const QString& cid)
{
    return QDir(DraftStore::folder()).filePath(DraftStore::fileName(cid));
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The files set aside in the drafts folder.
QStringList setAsideFiles()
{
    return QDir(DraftStore::folder())
        .entryList({ QStringLiteral("*.unreadable-*") }, QDir::Files, QDir::Name);
}

// Types a whole report into the entry page as a user does: the topic carried in, then key
// presses into every box, a level clicked, a piece pasted into the event.
void typeEntry(TfrmWriteRisk* window)
{
    window->entryPage()->applyTopic(medicationTopic());
    Typing::type(child<QLineEdit>(window, "edtHN"), QStringLiteral("650001234"));
    const std::pair<const char*, QString> times[] = { { "scDateEdit1", QStringLiteral("28022026") },
        { "scTimeEdit1", QStringLiteral("134530") } };
    for (const auto& [name, digits] : times) {
        auto* edit = child<MaskedEdit>(window, name);
        edit->setFocus();
        edit->setCursorPosition(0);
        Typing::type(edit, digits);
    }
    child<LookupComboBox>(window, "clcNeedDes")->setValue(QStringLiteral("IPD1"));
    child<QRadioButton>(window, "rbClinicE")->click();
    auto* event = child<QPlainTextEdit>(window, "mmEvent");
    Typing::type(event, typedEvent);
    event->insertPlainText(pastedEvent);
    Typing::type(child<QPlainTextEdit>(window, "mmProblem_solving"), problemTyped);
}

// ---- The child: the program itself, killed by the test ----------------------------------------

// The program as it runs for the staff member: the data module on the test database (through
// the proxy when one is given), er1 logged in with the key from the password.
int runChild(const QString& scenario)
{
    QLocale::setDefault(QLocale(QLocale::Thai, QLocale::Thailand));
    ScriptedDialogs* dialogs = ScriptedDialogs::install();
    DraftStore::setFolder(qEnvironmentVariable("TAVRIK_DRAFT_FOLDER"));
    frmDataModule = new TfrmDataModule(qApp);
    // The test's own database as it stands (TestDb::configure would make it anew).
    const TestDb::Info db = TestDb::info();
    Connection& connection = *frmDataModule->TavrikConnect;
    connection.setServer(db.host);
    const int proxyPort = qEnvironmentVariableIntValue("TAVRIK_DRAFT_PORT");
    connection.setPort(proxyPort > 0 ? proxyPort : db.port);
    connection.setDatabase(db.database);
    connection.setUserName(db.appUser.isEmpty() ? db.user : db.appUser);
    connection.setPassword(db.password);
    frmMainfrom = new TfrmMainfrom();
    frmMainfrom->Timer1->stop();
    AppFixture::loginAsErNurse();
    Session::unlockDrafts(erPassword);

    auto* window = new TfrmWriteRisk();
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        return 3;
    typeEntry(window);
    const QString serial = child<QLabel>(window, "lblSerial")->text();

    if (scenario == u"type") {
        // Left alone until the page's own timer has put the whole entry on disk.
        const DraftStore store(Session::draftKey());
        const bool written = QTest::qWaitFor(
            [&] {
                if (!store.exists())
                    return false;
                const DraftStore::Loaded loaded = store.load();
                return loaded.draft.value(QStringLiteral("problemSolving")).toString()
                    == problemTyped;
            },
            20000);
        if (!written)
            return 4;
        std::printf("READY %s\n", qPrintable(serial));
        std::fflush(stdout);
        return qApp->exec();
    }
    // "save": the insert goes out and its reply never comes (the proxy holds it).
    std::printf("SAVING %s\n", qPrintable(serial));
    std::fflush(stdout);
    dialogs->answer(true);
    QTest::mouseClick(child<QPushButton>(window, "btnSaveRiskReport"), Qt::LeftButton);
    return qApp->exec();
}

} // namespace

class TestDrafts : public QObject {
    Q_OBJECT

    ScriptedDialogs* dialogs = nullptr;
    QTemporaryDir folder;
    QPointer<TfrmWriteRisk> window;

    QLineEdit* edtHN() { return child<QLineEdit>(window, "edtHN"); }
    QPlainTextEdit* mmEvent() { return child<QPlainTextEdit>(window, "mmEvent"); }
    QPushButton* btnSaveRiskReport() { return child<QPushButton>(window, "btnSaveRiskReport"); }

    void loginAs(const QString& cid, const QString& password)
    {
        if (cid == erCid)
            AppFixture::loginAsErNurse();
        else
            AppFixture::login(cid, QStringLiteral("มานะ ขยันยิ่ง"), QStringLiteral("ผู้ช่วยเหลือคนไข้"),
                QStringLiteral("User"));
        Session::unlockDrafts(password);
    }

    // A risk reporting window for whoever is logged in now; the draft, if any, is offered as
    // it is shown.
    void openWindow()
    {
        delete window;
        window = new TfrmWriteRisk();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
    }

    // The program ends without closing the window (killed): the draft stays.
    void dropWindow() { delete window; }

    // A draft of `cid`'s typed entry left on disk, as a killed program leaves it.
    void leaveDraft(const QString& cid, const QString& password)
    {
        loginAs(cid, password);
        openWindow();
        typeEntry(window);
        window->entryPage()->flushDraft();
        QVERIFY(QFile::exists(draftPath(cid)));
        dropWindow();
        QCOMPARE(dialogs->take().size(), 0);
    }

    // The one box shown, of this kind, starting so.
    void checkOneBox(const QString& kind, const QString& prefix)
    {
        const QList<ScriptedDialogs::Shown> shown = dialogs->take();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first().kind == kind && shown.first().text.startsWith(prefix),
            qPrintable(shown.first().kind + QStringLiteral(": ") + shown.first().text));
    }

    // The page as a new window shows it: nothing typed, no topic.
    void checkBlank()
    {
        QCOMPARE(edtHN()->text(), QString());
        QVERIFY(mmEvent()->document()->isEmpty());
        QCOMPARE(child<LookupComboBox>(window, "lcbRisk_second_choice")->value().toInt(), 0);
        QVERIFY(!btnSaveRiskReport()->isEnabled());
    }

    // Every control as typeEntry() left it, texts byte for byte.
    void checkTypedEntry(const QString& serial)
    {
        QCOMPARE(child<QLabel>(window, "lblSerial")->text(), serial);
        QCOMPARE(child<QComboBox>(window, "CbxLavel")->currentIndex(), 1);
        QCOMPARE(child<LookupComboBox>(window, "lcbRisk_main_choice")->value().toInt(), 1);
        QCOMPARE(child<LookupComboBox>(window, "lcbRisk_second_choice")->value().toInt(), 2);
        QCOMPARE(child<LookupComboBox>(window, "lcbRisk_Effect")->value().toInt(), 1);
        QCOMPARE(child<QLineEdit>(window, "edtRisk_Clinic_Spacial")->text(),
            medicationTopic().riskClinic);
        QVERIFY(edtHN()->isEnabled());
        QCOMPARE(edtHN()->text(), QStringLiteral("650001234"));
        QCOMPARE(child<QLabel>(window, "lblAlret")->text(), QStringLiteral("[ กรุณาใส่ HN 9 หลัก ]"));
        QCOMPARE(
            child<MaskedEdit>(window, "scDateEdit1")->maskedText(), QStringLiteral("28/02/2026"));
        QCOMPARE(
            child<MaskedEdit>(window, "scTimeEdit1")->maskedText(), QStringLiteral("13:45:30"));
        QVERIFY(child<MaskedEdit>(window, "scTimeEdit1")->isModified());
        auto* department = child<LookupComboBox>(window, "clcNeedDes");
        QVERIFY(department->isEnabled());
        QCOMPARE(department->value().toString(), QStringLiteral("IPD1"));
        QVERIFY(department->itemIndex() >= 0);
        QVERIFY(child<QRadioButton>(window, "rbClinicE")->isChecked());
        QCOMPARE(mmEvent()->document()->toRawText(), eventRaw);
        QCOMPARE(typedText(mmEvent()), eventStored);
        QCOMPARE(child<QPlainTextEdit>(window, "mmProblem_solving")->document()->toRawText(),
            problemTyped);
        QVERIFY(btnSaveRiskReport()->isEnabled());
    }

    // Starts the program as a child process in `scenario`; its first line on stdout.
    QString startChild(QProcess& process, const QString& scenario, int proxyPort = 0)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TAVRIK_DRAFT_CHILD"), scenario);
        env.insert(QStringLiteral("TAVRIK_DRAFT_FOLDER"), DraftStore::folder());
        env.insert(QStringLiteral("TAVRIK_DRAFT_PORT"), QString::number(proxyPort));
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::SeparateChannels);
        process.start(QCoreApplication::applicationFilePath(), {});
        if (!process.waitForStarted(10000))
            return {};
        if (!QTest::qWaitFor(
                [&] { return process.canReadLine() || process.state() != QProcess::Running; },
                60000))
            return QStringLiteral("(nothing in a minute)");
        return QString::fromUtf8(process.readLine()).trimmed();
    }

    static void kill(QProcess& process)
    {
        process.kill(); // SIGKILL: nothing of the program runs after it
        QVERIFY(process.waitForFinished(10000));
        QCOMPARE(process.exitStatus(), QProcess::CrashExit);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(folder.isValid());
        DraftStore::setFolder(folder.filePath(QStringLiteral("drafts")));
        dialogs = AppFixture::start();
    }

    void init()
    {
        TestDb::reset();
        Session::clearForTests();
    }

    void cleanup()
    {
        delete window;
        QCOMPARE(dialogs->unexpected(), QStringList());
        QVERIFY(!dialogs->pendingAnswers());
        dialogs->take();
        QDir(DraftStore::folder()).removeRecursively();
    }

    // The page's own timer writes the draft; SIGKILL; the next run offers it back, restore being
    // the default answer, and the entry is exactly what was typed; saved, the draft is gone.
    void killedMidEntryRestoresExactly()
    {
        QProcess program;
        const QString ready = startChild(program, QStringLiteral("type"));
        QVERIFY2(ready.startsWith(u"READY "),
            qPrintable(
                ready + QStringLiteral(" / ") + QString::fromUtf8(program.readAllStandardError())));
        const QString serial = ready.mid(6);
        kill(program);
        QVERIFY(QFile::exists(draftPath(erCid)));

        loginAs(erCid, erPassword);
        dialogs->answer(true);
        openWindow();
        const QList<ScriptedDialogs::Shown> shown = dialogs->take();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().kind, QStringLiteral("ask"));
        QVERIFY2(shown.first().text.startsWith(offerPrefix + QLatin1Char(' ') + serial),
            qPrintable(shown.first().text));
        QCOMPARE(shown.first().lines, QStringList({ QStringLiteral("กู้คืน"), QStringLiteral("ทิ้ง") }));
        checkTypedEntry(serial);

        dialogs->answer(true);
        QTest::mouseClick(btnSaveRiskReport(), Qt::LeftButton);
        QCOMPARE(dialogs->takeTexts().last(), storedMessage);
        QCOMPARE(reportCount(), 1);
        const QVariantMap row = TestDb::row("select * from risk_report");
        QCOMPARE(row.value("serial").toString(), serial);
        QCOMPARE(row.value("event").toString(), eventStored);
        QCOMPARE(row.value("risk_clinic").toString(), medicationTopic().riskClinic);
        QCOMPARE(row.value("des_department").toString(), QStringLiteral("IPD1"));
        QCOMPARE(row.value("risk_level").toString(), QStringLiteral("E"));
        QVERIFY(!QFile::exists(draftPath(erCid)));
    }

    // Killed while the insert was on its way: stored (its reply lost) is told saved with its
    // serial and never offered again; not stored is offered back and saves once.
    void insertSentThenKilled_data()
    {
        QTest::addColumn<FaultProxy::Fault>("fault");
        QTest::addColumn<bool>("stored");
        QTest::newRow("the server stored it, its reply held")
            << FaultProxy::Fault::SilentReply << true;
        QTest::newRow("the insert never reached the server")
            << FaultProxy::Fault::SilentRequest << false;
    }

    void insertSentThenKilled()
    {
        QFETCH(FaultProxy::Fault, fault);
        QFETCH(bool, stored);
        const TestDb::Info db = TestDb::info();
        FaultProxy proxy(db.host, db.port);
        proxy.arm(fault);
        QProcess program;
        const QString saving = startChild(program, QStringLiteral("save"), proxy.port());
        QVERIFY2(saving.startsWith(u"SAVING "),
            qPrintable(saving + QStringLiteral(" / ")
                + QString::fromUtf8(program.readAllStandardError())));
        const QString serial = saving.mid(7);
        QTRY_COMPARE_WITH_TIMEOUT(proxy.firedCount(), 1, 20000);
        if (stored)
            QTRY_COMPARE_WITH_TIMEOUT(reportCount(), 1, 20000);
        kill(program);
        QCOMPARE(reportCount(), stored ? 1 : 0);

        loginAs(erCid, erPassword);
        if (stored) {
            openWindow();
            checkOneBox(QStringLiteral("message"),
                QStringLiteral("รายงาน serial %1 ถูกบันทึกเรียบร้อยแล้ว").arg(serial));
            QVERIFY(!QFile::exists(draftPath(erCid)));
            checkBlank();
            QCOMPARE(reportCount(), 1);
            return;
        }
        dialogs->answer(true);
        openWindow();
        checkOneBox(QStringLiteral("ask"), offerPrefix + QLatin1Char(' ') + serial);
        checkTypedEntry(serial);
        dialogs->answer(true);
        QTest::mouseClick(btnSaveRiskReport(), Qt::LeftButton);
        QCOMPARE(dialogs->takeTexts().last(), storedMessage);
        QCOMPARE(reportCount(), 1);
        QCOMPARE(TestDb::scalar("select serial from risk_report").toString(), serial);
    }

    // One staff member's draft is theirs alone: another never sees it (and it stays), its file
    // names nobody, only its owner may read it, and it holds nothing in the clear.
    void eachStaffMemberSeesOnlyTheirOwn()
    {
        leaveDraft(erCid, erPassword);
        const QString path = draftPath(erCid);
        const QByteArray bytes = fileBytes(path);
        QVERIFY(!QFileInfo(path).fileName().contains(erCid));
        // rw------- and rwx------ (the user, group and others bits as the system keeps them).
        const auto mode = [](const QString& p) { return int(QFileInfo(p).permissions() & 0x0777); };
        QCOMPARE(mode(path), 0x0600);
        QCOMPARE(mode(DraftStore::folder()), 0x0700);
        for (const QByteArray& clear : { QByteArrayLiteral("650001234"), erCid.toUtf8(),
                 problemTyped.toUtf8(), QStringLiteral("IPD1").toUtf8() })
            QVERIFY2(!bytes.contains(clear), clear.constData());

        loginAs(userCid, userPassword);
        openWindow();
        QCOMPARE(dialogs->take().size(), 0);
        checkBlank();
        dropWindow();
        QCOMPARE(fileBytes(path), bytes);

        loginAs(erCid, erPassword);
        dialogs->answer(true);
        openWindow();
        checkOneBox(QStringLiteral("ask"), offerPrefix);
        QCOMPARE(edtHN()->text(), QStringLiteral("650001234"));
    }

    // A draft that does not open is renamed beside it, bytes untouched, with a message; the page
    // stays blank, and the next draft is written and opens again.
    void unreadableDraftIsSetAside_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("who"); // "er" or "user": who logs in afterwards
        QTest::addColumn<QString>("password");
        QTest::newRow("password changed")
            << QString() << QStringLiteral("er") << QStringLiteral("pw-er-new");
        QTest::newRow("another's draft under one's own name")
            << QStringLiteral("copy") << QStringLiteral("user") << userPassword;
        QTest::newRow("one byte of the text changed")
            << QStringLiteral("flip") << QStringLiteral("er") << erPassword;
        QTest::newRow("cut short") << QStringLiteral("cut") << QStringLiteral("er") << erPassword;
        QTest::newRow("not a draft")
            << QStringLiteral("junk") << QStringLiteral("er") << erPassword;
    }

    void unreadableDraftIsSetAside()
    {
        QFETCH(QString, damage);
        QFETCH(QString, who);
        QFETCH(QString, password);
        leaveDraft(erCid, erPassword);
        const QString cid = who == u"er" ? erCid : userCid;
        QByteArray bytes = fileBytes(draftPath(erCid));
        if (damage == u"copy")
            QFile::remove(draftPath(erCid));
        else if (damage == u"flip")
            bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x01);
        else if (damage == u"cut")
            bytes.truncate(bytes.size() / 2);
        else if (damage == u"junk")
            bytes = QByteArrayLiteral("not a draft at all");
        {
            QFile f(draftPath(cid));
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bytes);
        }

        loginAs(cid, password);
        openWindow();
        checkOneBox(QStringLiteral("error"), setAsidePrefix);
        checkBlank();
        QVERIFY(!QFile::exists(draftPath(cid)));
        const QStringList aside = setAsideFiles();
        QCOMPARE(aside.size(), 1);
        QVERIFY(aside.first().startsWith(DraftStore::fileName(cid)));
        QCOMPARE(fileBytes(QDir(DraftStore::folder()).filePath(aside.first())), bytes);

        // Typing on is kept again, in a draft that opens.
        typeEntry(window);
        window->entryPage()->flushDraft();
        dropWindow();
        dialogs->answer(true);
        openWindow();
        checkOneBox(QStringLiteral("ask"), offerPrefix);
        QCOMPARE(edtHN()->text(), QStringLiteral("650001234"));
    }

    // The real login makes the key from the password typed there; after the password is changed
    // on the server, the old draft is set aside at the next login, never opened.
    void keyComesFromThePasswordAtTheLogin()
    {
        ScratchConfig config;
        const TestDb::Info db = TestDb::info();
        QVERIFY(
            config.write(QStringLiteral("[DBConfig]\nserver=%1\ndbcenter=dbcenter\ndbhos=hos\n"
                                        "dbtavrik=%2\nusername=%3\npassword=%4\nport=%5\n")
                             .arg(db.host, db.database, db.appUser.isEmpty() ? db.user : db.appUser,
                                 EncryptText(db.password))
                             .arg(db.port)
                             .toUtf8()));
        setConfigFilePathOverride(config.path());
        const auto logIn = [&](const QString& password) {
            TfrmLogin login;
            login.show();
            Typing::type(login.edtUser, QStringLiteral("er1"));
            Typing::type(login.edtPassword, password);
            QTest::mouseClick(login.FlatButton1, Qt::LeftButton);
            QCOMPARE(login.result(), int(QDialog::Accepted));
        };

        logIn(erPassword);
        QVERIFY(Session::draftKey());
        QCOMPARE(Session::draftKey()->owner(), erCid);
        openWindow();
        typeEntry(window);
        window->entryPage()->flushDraft();
        dropWindow();
        logIn(erPassword);
        dialogs->answer(true);
        openWindow();
        checkOneBox(QStringLiteral("ask"), offerPrefix);
        window->entryPage()->flushDraft();
        dropWindow();

        TestDb::exec("update login set u_pass = 'pw-er-new' where u_user = 'er1'");
        logIn(QStringLiteral("pw-er-new"));
        openWindow();
        checkOneBox(QStringLiteral("error"), setAsidePrefix);
        QCOMPARE(setAsideFiles().size(), 1);
        setConfigFilePathOverride(QString());
    }

    // The draft goes when the user gives the entry up: "ทิ้ง" in the offer, or the window closed
    // on purpose; Cancel at the close keeps both the window and the draft.
    void givenUpEntryTakesItsDraft()
    {
        leaveDraft(erCid, erPassword);
        loginAs(erCid, erPassword);
        dialogs->answer(false);
        openWindow();
        checkOneBox(QStringLiteral("ask"), offerPrefix);
        checkBlank();
        QVERIFY(!QFile::exists(draftPath(erCid)));

        typeEntry(window);
        window->entryPage()->flushDraft();
        QVERIFY(QFile::exists(draftPath(erCid)));
        dialogs->answer(false);
        QVERIFY(!window->close());
        checkOneBox(QStringLiteral("confirm"), QStringLiteral("Confirmation"));
        QVERIFY(QFile::exists(draftPath(erCid)));
        dialogs->answer(true);
        QVERIFY(window->close());
        dialogs->take();
        QVERIFY(!QFile::exists(draftPath(erCid)));

        openWindow();
        QCOMPARE(dialogs->take().size(), 0);
        QVERIFY(setAsideFiles().isEmpty());
    }

    // The draft follows the entry: not at every key but a few seconds after the last change or
    // when the focus leaves the page; emptied by the search's reset, it goes.
    void draftFollowsTheEntry()
    {
        loginAs(erCid, erPassword);
        openWindow();
        QLineEdit elsewhere; // another window the user turns to
        elsewhere.show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        window->entryPage()->applyTopic(medicationTopic());
        edtHN()->setFocus();
        Typing::type(edtHN(), QStringLiteral("65000"));
        QVERIFY(!QFile::exists(draftPath(erCid)));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(draftPath(erCid)), 10000);

        QFile::remove(draftPath(erCid));
        Typing::type(edtHN(), QStringLiteral("1234"));
        elsewhere.activateWindow();
        elsewhere.setFocus();
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(draftPath(erCid)), 1000);

        // The search's reset clears the entry (no topic yet): nothing left to keep.
        window->activateWindow();
        QTest::mouseClick(child<QPushButton>(window, "btnHelper"), Qt::LeftButton);
        delete frmSearch;
        window->entryPage()->flushDraft();
        QVERIFY(!QFile::exists(draftPath(erCid)));
    }

    // Two entry pages of one staff member: the draft holds the first one's entry; the second
    // is not offered it, and does not write over it.
    void oneDraftForTwoWindows()
    {
        loginAs(erCid, erPassword);
        openWindow();
        typeEntry(window);
        window->entryPage()->flushDraft();
        const QByteArray first = fileBytes(draftPath(erCid));

        auto second = std::make_unique<TfrmWriteRisk>();
        second->show();
        QVERIFY(QTest::qWaitForWindowExposed(second.get()));
        QCOMPARE(dialogs->take().size(), 0);
        Typing::type(child<QPlainTextEdit>(second.get(), "mmEvent"), QStringLiteral("อีกรายงาน"));
        second->entryPage()->flushDraft();
        QCOMPARE(fileBytes(draftPath(erCid)), first);
    }

    // The program's own box: "กู้คืน" is the default button, and Enter, Escape or closing the
    // box restore; only the second button itself discards.
    void restoreIsTheDefaultAnswer_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("restore");
        QTest::newRow("Enter") << "enter" << true;
        QTest::newRow("Escape") << "escape" << true;
        QTest::newRow("closed") << "close" << true;
        QTest::newRow("the discard button") << "discard" << false;
    }

    void restoreIsTheDefaultAnswer()
    {
        QFETCH(QString, how);
        QFETCH(bool, restore);
        std::unique_ptr<DialogsImpl> scripted = Dialogs::install(Dialogs::qtDialogs());
        QString defaultButton;
        QTimer::singleShot(0, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
            const auto discard = [box] {
                for (QAbstractButton* b : box->buttons())
                    if (b->text() == u"ทิ้ง")
                        b->click();
            };
            if (how == u"enter")
                QTest::keyClick(box, Qt::Key_Return);
            else if (how == u"escape")
                QTest::keyClick(box, Qt::Key_Escape);
            else if (how == u"close")
                box->close();
            // A box the key or the close left open is ended the one way that fails the test.
            if (box->isVisible())
                discard();
        });
        const bool answer = Dialogs::ask(
            QStringLiteral("พบรายงานที่ยังไม่ได้บันทึก"), QStringLiteral("กู้คืน"), QStringLiteral("ทิ้ง"));
        Dialogs::install(std::move(scripted));
        QCOMPARE(defaultButton, QStringLiteral("กู้คืน"));
        QCOMPARE(answer, restore);
    }
};

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    // The same program, run by a test as the one it kills.
    const QString scenario = qEnvironmentVariable("TAVRIK_DRAFT_CHILD");
    if (!scenario.isEmpty())
        return runChild(scenario);
    TestDrafts test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_drafts.moc"
