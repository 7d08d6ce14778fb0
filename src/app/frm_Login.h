#pragma once

#include <QDialog>

class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// The gate into the program: ID and password are checked against table login and, on success,
// the login state goes to the main window. Shown modally by the main window's login gate;
// Accepted means logged in, Rejected that the user gave up.
class TfrmLogin : public QDialog {
    Q_OBJECT
public:
    explicit TfrmLogin(QWidget* parent = nullptr);

    QFrame* Panel4;
    QLabel* Image1;
    QFrame* Panel3;
    QLabel* Label3;
    QFrame* Panel1;
    QLabel* Label1;
    QLineEdit* edtUser;
    QLabel* Label2;
    QLineEdit* edtPassword;
    QPushButton* FlatButton1;
    QPushButton* FlatButton2;
    QLabel* Label4;
    QLabel* lblVersion;
    QFrame* Panel2;
    QToolButton* JvNavIconButton1;

    void FormCreate();
    void FlatButton1Click();
    // true when the key was Enter and the login ran.
    bool edtPasswordKeyPress(QKeyEvent* Key);
    void FlatButton2Click();
    void JvNavIconButton1Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
};
