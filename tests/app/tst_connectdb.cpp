// The connection settings window against the private MariaDB: the edits filled from the file,
// Connect applying, saving (password encoded, port as typed) and connecting, a bad port that
// changes nothing, a failed connect that keeps the saved values, an unwritable file.
#include "core/Globals.h"
#include "app/frm_Connectdb.h"
#include "data/ConfigFile.h"
#include "data/PasswordCodec.h"
#include "data/frm_DataModule.h"
#include "db/TestDb.h"
#include "ui/ScriptedDialogs.h"
#include "ui/ScratchConfig.h"
#include "ui/Typing.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

class TestConnectDb : public QObject {
    Q_OBJECT

    ScratchConfig config;
    ScriptedDialogs* dialogs = nullptr;
    QPointer<TfrmConnect> window;

    QString iniPath() const { return config.path(); }
    void writeFile(const QByteArray& text) { QVERIFY(config.write(text)); }
    QByteArray fileBytes() const { return config.bytes(); }

    TfrmConnect* openWindow()
    {
        window = new TfrmConnect();
        frmConnect = window;
        window->show();
        return window;
    }

    static void retype(QLineEdit* edit, const QString& text)
    {
        edit->clear();
        Typing::type(edit, text);
    }

    // The values of the test server typed in, the port with a leading zero.
    void typeTestServer(TfrmConnect* w, const QString& password)
    {
        const TestDb::Info i = TestDb::info();
        retype(w->txt_ip, i.host);
        retype(w->txt_user, i.user);
        retype(w->txt_password, password);
        retype(w->txt_port, "0" + QString::number(i.port));
    }

    static void deferredDeletes()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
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
        QFile::remove(iniPath());
        setConfigFilePathOverride(iniPath());
        Connection* c = frmDataModule->TavrikConnect;
        c->close();
        c->setServer("192.0.2.1");
        c->setPort(3306);
        c->setUserName("before");
        c->setPassword("before-pw");
        c->setDatabase("before_db");
    }

    void cleanup()
    {
        delete window;
        setConfigFilePathOverride(QString());
        QCOMPARE(dialogs->unexpected(), QStringList());
    }

    void showFillsTheEditsFromTheFile()
    {
        writeFile("[DBConfig]\r\nserver=10.0.0.5\r\ndbtavrik=elsewhere\r\nusername=ผู้ดูแล\r\n"
                  "password="
            + EncryptText("รหัส-ผ่าน 1").toLatin1() + "\r\nport=03306\r\n");
        TfrmConnect* w = openWindow();
        QCOMPARE(w->windowTitle(), QString("ตั้งค่าระบบบเชื่อมต่อ"));
        QCOMPARE(w->txt_ip->text(), QString("10.0.0.5"));
        QCOMPARE(w->txt_user->text(), QString("ผู้ดูแล"));
        QCOMPARE(w->txt_password->text(), QString("รหัส-ผ่าน 1"));
        QCOMPARE(w->txt_password->echoMode(), QLineEdit::Password);
        QCOMPARE(w->txt_port->text(), QString("03306"));
        QCOMPARE(w->txt_tavrik->text(), QString("tavrik"));
        QVERIFY(!w->txt_tavrik->isEnabled());
        QCOMPARE(dialogs->takeTexts(), QStringList());
    }

    void missingKeysLeaveTheEditsEmpty()
    {
        writeFile("[DBConfig]\nserver=db.local\n");
        TfrmConnect* w = openWindow();
        QCOMPARE(w->txt_ip->text(), QString("db.local"));
        QCOMPARE(w->txt_user->text(), QString());
        QCOMPARE(w->txt_password->text(), QString());
        QCOMPARE(w->txt_port->text(), QString());
        QCOMPARE(dialogs->takeTexts(), QStringList());
    }

    void connectAppliesSavesAndConnects()
    {
        createDefaultConfigFile(iniPath());
        const TestDb::Info i = TestDb::info();
        TfrmConnect* w = openWindow();
        typeTestServer(w, i.password);
        QTest::mouseClick(w->cxButton1, Qt::LeftButton);

        QCOMPARE(dialogs->takeTexts(), QStringList { "Success Connected" });
        Connection* c = frmDataModule->TavrikConnect;
        QVERIFY(c->isConnected());
        QCOMPARE(c->server(), i.host);
        QCOMPARE(c->userName(), i.user);
        QCOMPARE(c->password(), i.password);
        QCOMPARE(c->port(), i.port);
        QCOMPARE(c->database(), QString("tavrik"));

        const ConfigFile file(iniPath());
        QCOMPARE(file.keys(),
            QStringList(
                { "server", "dbcenter", "dbhos", "dbtavrik", "username", "password", "port" }));
        QCOMPARE(file.value("server"), i.host);
        QCOMPARE(file.value("dbtavrik"), QString("tavrik"));
        QCOMPARE(file.value("username"), i.user);
        QCOMPARE(file.value("port"), "0" + QString::number(i.port));
        QCOMPARE(DecrypTText(file.value("password")), i.password);
        QVERIFY(!fileBytes().contains(i.password.toUtf8()));

        deferredDeletes();
        QVERIFY(!window);
    }

    void badPortChangesNothing_data()
    {
        QTest::addColumn<QString>("port");
        QTest::newRow("letters") << "abc";
        QTest::newRow("empty") << "";
        QTest::newRow("decimal point") << "3306.0";
        QTest::newRow("trailing letter") << "3306x";
        QTest::newRow("too large") << "99999999999";
    }

    void badPortChangesNothing()
    {
        QFETCH(QString, port);
        createDefaultConfigFile(iniPath());
        const QByteArray before = fileBytes();
        TfrmConnect* w = openWindow();
        typeTestServer(w, TestDb::info().password);
        retype(w->txt_port, port);
        QTest::mouseClick(w->cxButton1, Qt::LeftButton);

        const auto shown = dialogs->take();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].kind, QString("error"));
        QCOMPARE(shown[0].text, QString("'%1' is not a valid integer value").arg(port));
        QCOMPARE(fileBytes(), before);
        Connection* c = frmDataModule->TavrikConnect;
        QVERIFY(!c->isConnected());
        QCOMPARE(c->server(), QString("192.0.2.1"));
        QCOMPARE(c->userName(), QString("before"));
        QCOMPARE(c->password(), QString("before-pw"));
        QCOMPARE(c->database(), QString("before_db"));
        QCOMPARE(c->port(), 3306);
        deferredDeletes();
        QVERIFY(window && window->isVisible());
    }

    void failedConnectKeepsTheSavedValuesAndMayBeRetried()
    {
        createDefaultConfigFile(iniPath());
        const TestDb::Info i = TestDb::info();
        TfrmConnect* w = openWindow();
        typeTestServer(w, "");
        QTest::mouseClick(w->cxButton1, Qt::LeftButton);

        auto shown = dialogs->take();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].kind, QString("error"));
        QVERIFY2(shown[0].text.contains("Access denied"), qPrintable(shown[0].text));
        QVERIFY(!frmDataModule->TavrikConnect->isConnected());
        {
            const ConfigFile file(iniPath());
            QCOMPARE(file.value("username"), i.user);
            QVERIFY(file.contains("password"));
            QCOMPARE(file.value("password"), QString(""));
        }
        deferredDeletes();
        QVERIFY(window && window->isVisible());
        QCOMPARE(w->txt_user->text(), i.user);

        retype(w->txt_password, i.password);
        QTest::mouseClick(w->cxButton1, Qt::LeftButton);
        QCOMPARE(dialogs->takeTexts(), QStringList { "Success Connected" });
        QCOMPARE(DecrypTText(ConfigFile(iniPath()).value("password")), i.password);
        deferredDeletes();
        QVERIFY(!window);
    }

    void unwritableFileStopsBeforeTheConnect()
    {
        QFile blocker(config.filePath("plain-file"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QString path = config.filePath("plain-file/DBConfig.ini");
        setConfigFilePathOverride(path);

        TfrmConnect* w = openWindow();
        typeTestServer(w, TestDb::info().password);
        QTest::mouseClick(w->cxButton1, Qt::LeftButton);

        const auto shown = dialogs->take();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].kind, QString("error"));
        QVERIFY2(shown[0].text.contains(QDir::toNativeSeparators(path)), qPrintable(shown[0].text));
        QVERIFY(!frmDataModule->TavrikConnect->isConnected());
        deferredDeletes();
        QVERIFY(window && window->isVisible());
    }
};

QTEST_MAIN(TestConnectDb)
#include "tst_connectdb.moc"
