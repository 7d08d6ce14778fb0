// The connection settings window against the private MariaDB: the edits filled from the file,
// Connect applying, saving (password encoded, port as typed) and connecting, a bad port that
// changes nothing, a failed connect that keeps the saved values, an unwritable file.
#include "app/frm_Connectdb.h"
#include "core/Globals.h"
#include "data/ConfigFile.h"
#include "data/PasswordCodec.h"
#include "data/frm_DataModule.h"
#include "db/TestDb.h"
#include "ui/ScratchConfig.h"
#include "ui/ScriptedDialogs.h"
#include "ui/Typing.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <unistd.h>

// Drives the connection settings window through the real data module's connection and a scratch
// settings file, with dialogs intercepted so each test can read what would have been shown. Each
// test follows the same order: the file is removed and the path override pointed at it, the
// connection is reset to known values, the file is written, the window is opened, and then edits
// are typed and Connect is pressed. Results are judged three ways: by the dialogs taken, by the
// connection's fields, and by the file's keys or raw bytes. Because the window may delete itself,
// it is held by a guarded pointer, and deferred deletions are flushed before checking whether it
// is still alive.
class TestConnectDb : public QObject {
    Q_OBJECT

    ScratchConfig config;
    // Installed afresh in init; tests drain what was shown with take or takeTexts, and cleanup
    // fails the test if anything is left reported as unexpected.
    ScriptedDialogs* dialogs = nullptr;
    // A guarded pointer, so it turns null once a successful Connect has the window deleted;
    // cleanup's delete is then a no-op.
    QPointer<TfrmConnect> window;

    QString iniPath() const { return config.path(); }
    // A failed QVERIFY returns only from this helper, but it still marks the running test as
    // failed.
    void writeFile(const QByteArray& text) { QVERIFY(config.write(text)); }
    QByteArray fileBytes() const { return config.bytes(); }

    TfrmConnect* openWindow()
    {
        window = new TfrmConnect();
        // The window is also published through the global pointer, so any code that reaches it
        // that way finds this instance.
        frmConnect = window;
        window->show();
        return window;
    }

    static void retype(QLineEdit* edit, const QString& text)
    {
        // Cleared first, so the typed text replaces whatever the file filled in rather than being
        // appended to it.
        edit->clear();
        Typing::type(edit, text);
    }

    // Retyped, then left with Enter, as the user finishes with a box.
    static void change(QLineEdit* edit, const QString& text)
    {
        retype(edit, text);
        Typing::enter(edit);
    }

    // The values of the test server typed in, the port with a leading zero.
    void typeTestServer(TfrmConnect* w, const QString& password)
    {
        const TestDb::Info i = TestDb::info();
        retype(w->txt_ip, i.host);
        retype(w->txt_user, i.user);
        retype(w->txt_password, password);
        // The leading zero lets tests check that the file keeps the port exactly as typed while
        // the connection gets the plain number.
        retype(w->txt_port, "0" + QString::number(i.port));
    }

    static void deferredDeletes()
    {
        // Runs pending deleteLater requests now, so a window that closed itself is really gone and
        // the guarded pointer reads null; a window that should stay is proven to survive.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(config.isValid());
        // Created once and parented to the test object; its connection is shared by every test,
        // which is why init resets it.
        frmDataModule = new TfrmDataModule(this);
    }

    void init()
    {
        dialogs = ScriptedDialogs::install();
        // Each test starts with no settings file unless it writes one.
        QFile::remove(iniPath());
        setConfigFilePathOverride(iniPath());
        Connection* c = frmDataModule->TavrikConnect;
        c->close();
        // Known values that differ from the test server, so a rejected Connect can be shown to
        // have applied nothing.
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
        // CRLF line endings, a Thai user name, an encoded password and a port with a leading zero,
        // all of which must be shown as they are.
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
        // The database edit shows the fixed name and is disabled, whatever dbtavrik the file
        // holds.
        QCOMPARE(w->txt_tavrik->text(), QString("tavrik"));
        QVERIFY(!w->txt_tavrik->isEnabled());
        QCOMPARE(dialogs->takeTexts(), QStringList());
    }

    void missingKeysLeaveTheEditsEmpty()
    {
        // LF-only endings and a single key: absent keys give empty edits and no dialog.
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
        // The default file supplies the keys the window does not edit, such as dbcenter and dbhos,
        // which must survive the save in their place.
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
        // Compares the keys as a list, so their order in the file is checked along with their
        // presence.
        QCOMPARE(file.keys(),
            QStringList(
                { "server", "dbcenter", "dbhos", "dbtavrik", "username", "password", "port" }));
        QCOMPARE(file.value("server"), i.host);
        QCOMPARE(file.value("dbtavrik"), QString("tavrik"));
        QCOMPARE(file.value("username"), i.user);
        // The file keeps the leading zero that was typed, while the connection above holds the
        // numeric port.
        QCOMPARE(file.value("port"), "0" + QString::number(i.port));
        QCOMPARE(DecrypTText(file.value("password")), i.password);
        // The plain password appears nowhere in the raw bytes; only its encoded form is stored.
        QVERIFY(!fileBytes().contains(i.password.toUtf8()));

        deferredDeletes();
        // A successful connect closes the window, so after the flush the guarded pointer is null.
        QVERIFY(!window);
    }

    void badPortChangesNothing_data()
    {
        QTest::addColumn<QString>("port");
        // Each row fails differently: non-digits, nothing, a non-integer, trailing junk, a value
        // past the integer range, zero, and one past 65535.
        QTest::newRow("letters") << "abc";
        QTest::newRow("empty") << "";
        QTest::newRow("decimal point") << "3306.0";
        QTest::newRow("trailing letter") << "3306x";
        QTest::newRow("too large") << "99999999999";
        QTest::newRow("no port") << "0";
        QTest::newRow("beyond the last port") << "65536";
    }

    void badPortChangesNothing()
    {
        QFETCH(QString, port);
        createDefaultConfigFile(iniPath());
        const QByteArray before = fileBytes();
        TfrmConnect* w = openWindow();
        typeTestServer(w, TestDb::info().password);
        // Everything else is valid, so the port alone is responsible for the refusal.
        retype(w->txt_port, port);
        QTest::mouseClick(w->cxButton1, Qt::LeftButton);

        // Asked for in Thai, never the conversion's own English text.
        const auto shown = dialogs->take();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].kind, QString("message"));
        QCOMPARE(shown[0].text, QString("กรุณาระบุ Port เป็นตัวเลข 1 - 65535"));
        // Focus returns to the port box; when the window is not active, focus cannot be observed,
        // so that case passes.
        QVERIFY(w->txt_port->hasFocus() || !w->isActiveWindow());
        // Byte for byte the same: a bad port stops the save as well as the connect.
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
        // An empty password makes the server refuse the login.
        typeTestServer(w, "");
        QTest::mouseClick(w->cxButton1, Qt::LeftButton);

        auto shown = dialogs->take();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].kind, QString("error"));
        // The server's own error text is passed through and shown as an error dialog.
        QVERIFY2(shown[0].text.contains("Access denied"), qPrintable(shown[0].text));
        QVERIFY(!frmDataModule->TavrikConnect->isConnected());
        {
            const ConfigFile file(iniPath());
            QCOMPARE(file.value("username"), i.user);
            QVERIFY(file.contains("password"));
            // The save happens before the connect, so the file holds the user name and a password
            // key with an empty value even though the connect failed.
            QCOMPARE(file.value("password"), QString(""));
        }
        deferredDeletes();
        QVERIFY(window && window->isVisible());
        // The window stays open with what was typed, ready for a retry.
        QCOMPARE(w->txt_user->text(), i.user);

        retype(w->txt_password, i.password);
        QTest::mouseClick(w->cxButton1, Qt::LeftButton);
        QCOMPARE(dialogs->takeTexts(), QStringList { "Success Connected" });
        // The retry rewrites the file with the encoded password that worked.
        QCOMPARE(DecrypTText(ConfigFile(iniPath()).value("password")), i.password);
        deferredDeletes();
        QVERIFY(!window);
    }

    // The stored password is for the stored server and port only: naming another one empties
    // the box; the same port written with a leading zero, or another user name, keeps it.
    void storedPasswordStaysWithItsServer_data()
    {
        // An empty server, port or user cell means the stored value is typed back or the box is
        // left alone.
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("kept");
        QTest::newRow("nothing changed") << ""
                                         << ""
                                         << "" << true;
        QTest::newRow("another user name") << ""
                                           << ""
                                           << "other" << true;
        // 03306 and 3306 name the same port numerically, so the stored password stays.
        QTest::newRow("the same port with a leading zero") << ""
                                                           << "03306"
                                                           << "" << true;
        QTest::newRow("another server") << "evil.example"
                                        << ""
                                        << "" << false;
        QTest::newRow("another port") << ""
                                      << "3307"
                                      << "" << false;
        // "x" is not a port at all, so it cannot match the stored one and the password is cleared.
        QTest::newRow("no port at all") << ""
                                        << "x"
                                        << "" << false;
    }

    void storedPasswordStaysWithItsServer()
    {
        QFETCH(QString, server);
        QFETCH(QString, port);
        QFETCH(QString, user);
        QFETCH(bool, kept);
        // Stored server, user, encoded password and port that the window compares against as boxes
        // are finished with Enter.
        writeFile("[DBConfig]\nserver=db1.hospital.local\nusername=risk\npassword="
            + EncryptText("stored-pw").toLatin1() + "\nport=3306\n");
        TfrmConnect* w = openWindow();
        // Shown decoded when the window opens.
        QCOMPARE(w->txt_password->text(), QString("stored-pw"));
        change(w->txt_ip, server.isEmpty() ? QStringLiteral("db1.hospital.local") : server);
        change(w->txt_port, port.isEmpty() ? QStringLiteral("3306") : port);
        if (!user.isEmpty())
            change(w->txt_user, user);
        // The judgement is made as each box is left, so by now the password box already reflects
        // the change.
        QCOMPARE(w->txt_password->text(), kept ? QString("stored-pw") : QString());
        if (kept)
            return;

        // Back at the stored server, the password must still be typed.
        change(w->txt_ip, "db1.hospital.local");
        // Returning to the stored server and port does not bring the stored password back.
        change(w->txt_port, "3306");
        QCOMPARE(w->txt_password->text(), QString());
        // A password typed here is the user's own, kept whatever server is named after.
        Typing::type(w->txt_password, "typed");
        // A password the user typed is not tied to any server, so naming another server keeps it.
        change(w->txt_ip, "db2.hospital.local");
        QCOMPARE(w->txt_password->text(), QString("typed"));
    }

    // Against the real server: the stored password never reaches another port.
    void connectToAnotherPortSendsOnlyWhatWasTyped()
    {
        const TestDb::Info i = TestDb::info();
        // The file stores a password for port 1; the real server's port is different.
        writeFile(QStringLiteral("[DBConfig]\nserver=%1\nusername=%2\npassword=%3\nport=1\n")
                      .arg(i.host, i.user, EncryptText(i.password))
                      .toUtf8());
        TfrmConnect* w = openWindow();
        QCOMPARE(w->txt_password->text(), i.password);
        // Connect pressed straight from the port box: the press itself judges the change.
        retype(w->txt_port, QString::number(i.port));
        // No Enter leaves the port box, so only the click can notice that the port changed and
        // clear the password before connecting.
        QTest::mouseClick(w->cxButton1, Qt::LeftButton);
        QCOMPARE(w->txt_password->text(), QString());
        const auto shown = dialogs->take();
        QCOMPARE(shown.size(), 1);
        // "password: NO" in the server's refusal shows that no password was sent at all.
        QVERIFY2(shown[0].text.contains("Access denied") && shown[0].text.contains("password: NO"),
            qPrintable(shown[0].text));
        QCOMPARE(frmDataModule->TavrikConnect->password(), QString());
        // Neither the connection nor the saved file keeps the stored password after moving to
        // another port.
        QCOMPARE(ConfigFile(iniPath()).value("password"), QString());
    }

    // A file that cannot be used is shown as far as it can be read, with its fault; saving
    // here writes over the value at fault.
    void faultyFileIsShownToldAndMended()
    {
        const TestDb::Info i = TestDb::info();
        // 70000 is past the last port, which makes the file unusable as written.
        writeFile(QStringLiteral("[DBConfig]\r\nserver=%1\r\nusername=%2\r\npassword=%3\r\n"
                                 "port=70000\r\n")
                      .arg(i.host, i.user, EncryptText(i.password))
                      .toUtf8());
        TfrmConnect* w = openWindow();
        const auto shown = dialogs->take();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].kind, QString("error"));
        // Opening the window reports the fault once, naming the file in native separators, the key
        // and the value.
        QCOMPARE(shown[0].text,
            QStringLiteral("Cannot use the settings file \"%1\": \"port\" is \"70000\", not a "
                           "port number from 1 to 65535.")
                .arg(QDir::toNativeSeparators(iniPath())));
        QCOMPARE(w->txt_ip->text(), i.host);
        // The values that could be read are still shown, including the faulty port.
        QCOMPARE(w->txt_port->text(), QString("70000"));

        change(w->txt_port, QString::number(i.port));
        // The stored password belonged to the faulty server and port, so naming a different port
        // empties the box.
        QCOMPARE(w->txt_password->text(), QString());
        Typing::type(w->txt_password, i.password);
        QTest::mouseClick(w->cxButton1, Qt::LeftButton);
        QCOMPARE(dialogs->takeTexts(), QStringList { "Success Connected" });
        const ConfigFile file(iniPath());
        // After the save, the file reads back with no fault and the new port.
        QCOMPARE(file.fault(), QString());
        QCOMPARE(file.value("port"), QString::number(i.port));
    }

    // The TLS keys are shown as written; a file names implies encryption, so the box is fixed
    // while one is named; Connect saves what is shown and applies it, paths from the file's
    // folder.
    void showsAndSavesTheTlsKeys()
    {
        // ssl=1 with two of the three key files named, as relative paths.
        writeFile("[DBConfig]\nserver=127.0.0.1\nusername=risk\nport=1\nssl=1\n"
                  "ssl_ca=certs/ca.pem\nssl_cert=me.pem\n");
        TfrmConnect* w = openWindow();
        QCOMPARE(w->txt_ssl_ca->text(), QString("certs/ca.pem"));
        QCOMPARE(w->txt_ssl_cert->text(), QString("me.pem"));
        QCOMPARE(w->txt_ssl_key->text(), QString());
        QVERIFY(w->chk_ssl->isChecked());
        // Locked while any key file is named, since naming one already means encryption.
        QVERIFY(!w->chk_ssl->isEnabled());

        // With the CA still named, the box stays locked.
        w->txt_ssl_cert->clear();
        QVERIFY(!w->chk_ssl->isEnabled());
        w->txt_ssl_ca->clear();
        // Once no file is named the box unlocks, keeping its checked state.
        QVERIFY(w->chk_ssl->isEnabled());
        QVERIFY(w->chk_ssl->isChecked());
        retype(w->txt_ssl_ca, "site-ca.pem");
        QVERIFY(!w->chk_ssl->isEnabled());

        // Not there: the connect names it; what was typed is saved all the same.
        QTest::mouseClick(w->cxButton1, Qt::LeftButton);
        // The relative name is resolved against the folder of the settings file.
        const QString ca = config.filePath("site-ca.pem");
        // A file that cannot be read is reported with its resolved path and key name.
        QCOMPARE(dialogs->takeTexts(),
            QStringList { QStringLiteral("The CA certificate file \"%1\" (ssl_ca) cannot be read.")
                              .arg(QDir::toNativeSeparators(ca)) });
        // The connection holds the resolved absolute path, while the file keeps the name as typed.
        QCOMPARE(frmDataModule->TavrikConnect->tls().ca, ca);
        QVERIFY(frmDataModule->TavrikConnect->tls().encrypts());
        // The exact bytes: LF endings and key order kept, ssl_ca changed in place, the emptied
        // ssl_cert dropped, and an empty password key appended at the end.
        QCOMPARE(fileBytes(),
            "[DBConfig]\nserver=127.0.0.1\nusername=risk\nport=1\nssl=1\nssl_ca=site-ca.pem\n"
            "password=\n");

        // Turned off: the file says so, and nothing of TLS stays with the connection.
        w->txt_ssl_ca->clear();
        // Unchecking is possible only because no key file is named any more.
        w->chk_ssl->click();
        QVERIFY(!w->chk_ssl->isChecked());
        QTest::mouseClick(w->cxButton1, Qt::LeftButton);
        QCOMPARE(dialogs->take().size(), 1); // nothing listens on port 1
        // With TLS off the connection's settings equal the defaults, with no leftover CA.
        QCOMPARE(frmDataModule->TavrikConnect->tls(), TlsSettings());
        // ssl becomes 0 and the ssl_ca line is gone from the file.
        QCOMPARE(
            fileBytes(), "[DBConfig]\nserver=127.0.0.1\nusername=risk\nport=1\nssl=0\npassword=\n");
    }

    // Against the test server, its CA beside the settings file: a verified connection; another
    // CA: refused, the values kept.
    void connectsVerified()
    {
        // Skipped rather than failed when the server reports no TLS support.
        if (TestDb::scalar("select @@have_ssl").toString() != "YES")
            QSKIP("the private server runs without TLS: restart it (scripts/db restart)");
        const TestDb::Info i = TestDb::info();
        // Both CA files are placed beside the settings file, so their bare names resolve there.
        QVERIFY(QFile::copy(QDir(i.tlsDir).filePath("other-ca.pem"), config.filePath("other.pem")));
        QVERIFY(QFile::copy(QDir(i.tlsDir).filePath("ca.pem"), config.filePath("ca.pem")));
        createDefaultConfigFile(iniPath());
        TfrmConnect* w = openWindow();
        typeTestServer(w, i.password);
        // A CA that did not sign the server's certificate, so verification must fail.
        retype(w->txt_ssl_ca, "other.pem");
        QTest::mouseClick(w->cxButton1, Qt::LeftButton);
        const auto shown = dialogs->take();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].kind, QString("error"));
        // The refusal names the server host at its start and is shown as an error, with the window
        // kept for another try.
        QVERIFY2(
            shown[0].text.startsWith("Refused the server " + i.host), qPrintable(shown[0].text));
        QVERIFY(!frmDataModule->TavrikConnect->isConnected());
        deferredDeletes();
        QVERIFY(window && window->isVisible());

        retype(w->txt_ssl_ca, "ca.pem");
        QTest::mouseClick(w->cxButton1, Qt::LeftButton);
        QCOMPARE(dialogs->takeTexts(), QStringList { "Success Connected" });
        QVERIFY(frmDataModule->TavrikConnect->isEncrypted());
        // The file keeps the CA name as typed, not the resolved path.
        QCOMPARE(ConfigFile(iniPath()).value("ssl_ca"), QString("ca.pem"));
    }

    // The TLS rows made the window taller: every row fits whole, above the button panel.
    void nothingIsClipped()
    {
        // A long CA path makes the TLS edit's content wide, and ssl=1 shows the TLS rows.
        writeFile("[DBConfig]\nserver=db1\nssl=1\nssl_ca=C:\\TavrikDesk\\certs\\ca.pem\n");
        TfrmConnect* w = openWindow();
        // Waits until the window is exposed, so the layout geometry is final before it is
        // measured.
        QVERIFY(QTest::qWaitForWindowExposed(w));
        // The panel's rectangle is expressed in window coordinates, so it can be compared with
        // every control's mapped rectangle.
        const QRect panel(w->Panel4->mapTo(w, QPoint()), w->Panel4->size());
        QList<QWidget*> controls;
        // Only labels, line edits and buttons are collected, including check boxes, which are
        // buttons.
        for (QWidget* c : w->findChildren<QWidget*>()) {
            if (qobject_cast<QLabel*>(c) || qobject_cast<QLineEdit*>(c)
                || qobject_cast<QAbstractButton*>(c))
                controls << c;
        }
        // A lower bound, so losing a row of controls fails the test instead of shrinking what is
        // checked.
        QVERIFY(controls.size() >= 19);
        for (QWidget* c : std::as_const(controls)) {
            const QRect at(c->mapTo(w, QPoint()), c->size());
            QVERIFY2(w->rect().contains(at), qPrintable(c->objectName()));
            // The panel's own children lie inside it; every other control must stay clear of it.
            if (c->parentWidget() != w->Panel4)
                QVERIFY2(!at.intersects(panel), qPrintable(c->objectName()));
            // A caption is cut when it is smaller than its text (edits and the button have the
            // sizes they always had).
            if (qobject_cast<QLabel*>(c) || qobject_cast<QCheckBox*>(c))
                QVERIFY2(c->width() >= c->minimumSizeHint().width()
                        && c->height() >= c->minimumSizeHint().height(),
                    qPrintable(c->objectName()));
        }
    }

    void unwritableFileStopsBeforeTheConnect()
    {
        // A plain file where a folder would have to be, so the settings path beneath it can never
        // be created.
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
        // The error names the path that could not be written, and no connection is tried.
        QVERIFY2(shown[0].text.contains(QDir::toNativeSeparators(path)), qPrintable(shown[0].text));
        QVERIFY(!frmDataModule->TavrikConnect->isConnected());
        deferredDeletes();
        QVERIFY(window && window->isVisible());
    }

    // As the package installs it: a link beside the program to a file only root may write.
    // Run by an ordinary user (a root run takes the rights of "nobody" for the press), Connect
    // names the file and the reason, connects nothing and leaves the file as it was.
    void readOnlySettingsFileIsToldWithPathAndReason()
    {
        // A lib folder holding the link and an etc folder holding the real file.
        QVERIFY(QDir().mkpath(config.filePath("etc")) && QDir().mkpath(config.filePath("lib")));
        const QString target = config.filePath("etc/DBConfig.ini");
        const QString link = config.filePath("lib/DBConfig.ini");
        createDefaultConfigFile(target);
        // The override points at the link, so the window reads and writes through it.
        QVERIFY(QFile::link(target, link));
        setConfigFilePathOverride(link);
        QFile original(target);
        QVERIFY(original.open(QIODevice::ReadOnly));
        const QByteArray before = original.readAll();
        original.close();

        // Read for everyone and write for no one, so even the owner cannot change the file.
        const auto readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
        const auto listable = readOnly | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
        QVERIFY(QFile::setPermissions(target, readOnly));
        // The folders may be listed and entered but not written, so no new file can be created
        // beside the target or in the scratch folder.
        QVERIFY(QFile::setPermissions(config.filePath("etc"), listable));
        QVERIFY(QFile::setPermissions(QFileInfo(config.path()).absolutePath(), listable));
        // Its destructor runs however the test ends, including an early return from a failed
        // check, and gives the owner write access to both folders again.
        struct Restore {
            ScratchConfig& config;
            // Recorded before any change of ids, so the destructor knows whether to take root
            // back.
            bool wasRoot = ::geteuid() == 0;
            ~Restore()
            {
                // The saved id is still root, so this restores real and effective ids before
                // permissions are reset.
                if (wasRoot)
                    QVERIFY(::setresuid(0, 0, 0) == 0);
                const auto all = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
                QFile::setPermissions(QFileInfo(config.path()).absolutePath(), all);
                QFile::setPermissions(config.filePath("etc"), all);
            }
        } restore { config };
        // Real and effective ids both, as a user's session has them; the saved id gets root back.
        if (restore.wasRoot)
            QVERIFY(::setresuid(65534, 65534, 0) == 0);

        TfrmConnect* w = openWindow();
        typeTestServer(w, TestDb::info().password);
        QTest::mouseClick(w->cxButton1, Qt::LeftButton);

        const auto shown = dialogs->take();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].kind, QString("error"));
        const QString text = shown[0].text;
        // The message gives the resolved absolute target after the Thai file label, not just the
        // link.
        QVERIFY2(
            text.contains("ไฟล์: " + QDir::toNativeSeparators(QFileInfo(target).absoluteFilePath())),
            qPrintable(text));
        // The link path the program was told to use is named as well.
        QVERIFY2(text.contains(QDir::toNativeSeparators(link)), qPrintable(text));
        QVERIFY2(text.contains("สาเหตุ: ไม่มีสิทธิ์เขียนไฟล์นี้"), qPrintable(text));
        QVERIFY(!frmDataModule->TavrikConnect->isConnected());
        QVERIFY(window && window->isVisible());
        // The link is still a link, not a new file put in its place.
        QVERIFY(QFileInfo(link).isSymLink());
        QVERIFY(original.open(QIODevice::ReadOnly));
        // The target's bytes are untouched.
        QCOMPARE(original.readAll(), before);
    }
};

// Provides main, which creates the application and runs every private slot as a test.
QTEST_MAIN(TestConnectDb)
#include "tst_connectdb.moc"
