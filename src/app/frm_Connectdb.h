#pragma once

#include <QWidget>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

// Corrects the database server, user name, password and port, and the TLS keys (encryption,
// the CA that verifies the server, a client certificate and key, paths as written in the file):
// shows the settings file, and on "Connect" applies the values to the shared connection, saves
// them and connects. A TLS file implies encryption, so the box is ticked and fixed while one is
// named. The stored password is shown only while the server and port are the stored ones:
// naming another server or port empties the password box, so it must be typed. A top-level
// window that frees itself when closed.
class TfrmConnect : public QWidget {
    Q_OBJECT
public:
    explicit TfrmConnect(QWidget* parent = nullptr);

    QFrame* Panel1;
    QFrame* Panel2;
    QFrame* Panel3;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QLineEdit* txt_ip;
    QLineEdit* txt_tavrik;
    QLineEdit* txt_user;
    QLineEdit* txt_password;
    QLineEdit* txt_port;
    QLabel* Label6;
    QLabel* Label7;
    QLabel* Label8;
    QLabel* Label9;
    QCheckBox* chk_ssl;
    QLineEdit* txt_ssl_ca;
    QLineEdit* txt_ssl_cert;
    QLineEdit* txt_ssl_key;
    QFrame* Panel4;
    QPushButton* cxButton1;

    void FormShow();
    void cxButton1Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool pointsElsewhere() const;
    void serverOrPortChanged();
    void tlsFilesChanged();

    // The server and port shown from the file; whether the password box still holds the
    // password stored with them.
    QString m_storedServer;
    QString m_storedPort;
    bool m_passwordIsStored = false;
};
