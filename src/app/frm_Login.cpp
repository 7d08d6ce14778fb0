#include "frm_Login.h"

#include "core/Globals.h"
#include "data/ConfigFile.h"
#include "data/Session.h"
#include "data/Values.h"
#include "data/frm_DataModule.h"
#include "frm_Connectdb.h"
#include "widgets/Handlers.h"
#include "widgets/Look.h"
#include "widgets/Placement.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSvgRenderer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using Look::Amber;
using Look::Brown;
const QColor LightGrey(238, 238, 238);
const QColor EditRed(216, 0, 39);

QFont tahoma(int pointSize, bool bold) { return Look::font(pointSize, bold); }

QFrame* panel(const char* name, const QColor& colour, QWidget* parent)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(QString::fromLatin1(name));
    frame->setAutoFillBackground(true);
    QPalette pal = frame->palette();
    pal.setColor(QPalette::Window, colour);
    frame->setPalette(pal);
    return frame;
}

QLabel* label(const char* name, const QString& text, const QFont& font, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setFont(font);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, Brown);
    l->setPalette(pal);
    return l;
}

QLineEdit* edit(const char* name, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setFont(tahoma(10, true));
    e->setAlignment(Qt::AlignCenter);
    e->setFixedHeight(26);
    QPalette pal = e->palette();
    pal.setColor(QPalette::Text, EditRed);
    e->setPalette(pal);
    return e;
}

QPushButton* flatButton(const char* name, const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    QFont font = tahoma(14, true);
    font.setFamilies(
        { QStringLiteral("FC Active"), QStringLiteral("Tahoma"), QStringLiteral("Loma") });
    b->setFont(font);
    b->setFixedSize(333, 46);
    b->setFlat(true);
    // Enter belongs to the password box only: no button may take it as the dialog's default.
    b->setAutoDefault(false);
    b->setDefault(false);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral(
        "QPushButton { background-color: rgb(128, 64, 0); color: white; border: none; }"
        "QPushButton:focus { background-color: rgb(255, 200, 1); }"
        "QPushButton:pressed { background-color: rgb(96, 48, 0); }"));
    return b;
}

// The picture as large as fits the box, its proportions kept; empty when it cannot be read.
QPixmap picture(const QString& path, const QSize& box, qreal ratio)
{
    QSvgRenderer svg(path);
    if (!svg.isValid())
        return {};
    const QSize size = svg.defaultSize().scaled(box, Qt::KeepAspectRatio);
    QPixmap pixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    svg.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return pixmap;
}

// The risk role of a login row: its department when risk_user names one exactly (the statement
// joins only then), otherwise "User", so that "rm" or "RM " never passes for RM anywhere.
QString riskRole(const QVariant& exactDepartment)
{
    const QString code = Values::text(exactDepartment);
    return exactDepartment.isNull() || code.isEmpty() ? QStringLiteral("User") : code;
}

} // namespace

TfrmLogin::TfrmLogin(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("เข้าสู่ระบบ"));
    setFixedSize(763, 346);
    setFont(tahoma(8, false));

    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    Panel4 = panel("Panel4", Qt::white, this);
    outer->addWidget(Panel4, 1);
    auto* pictureLayout = new QVBoxLayout(Panel4);
    pictureLayout->setContentsMargins(0, 0, 0, 0);
    Image1 = new QLabel(Panel4);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setPixmap(picture(QStringLiteral(":/resources/icons/login-hospital.svg"),
        QSize(763 - 386, 346), devicePixelRatioF()));
    pictureLayout->addWidget(Image1);

    Panel3 = panel("Panel3", LightGrey, this);
    Panel3->setFixedWidth(386);
    outer->addWidget(Panel3);

    auto* column = new QVBoxLayout(Panel3);
    column->setContentsMargins(26, 22, 27, 10);
    column->setSpacing(0);

    Label3 = label("Label3", QStringLiteral("เข้าสู่ระบบ"), tahoma(20, true), Panel3);
    Label3->setAlignment(Qt::AlignCenter);
    column->addWidget(Label3);
    column->addSpacing(6);

    Panel1 = panel("Panel1", Qt::black, Panel3);
    Panel1->setFixedSize(321, 1);
    column->addWidget(Panel1, 0, Qt::AlignHCenter);
    column->addSpacing(14);

    auto* fields = new QGridLayout;
    fields->setHorizontalSpacing(10);
    fields->setVerticalSpacing(8);
    Label1 = label("Label1", QStringLiteral("ID :"), tahoma(10, true), Panel3);
    edtUser = edit("edtUser", Panel3);
    Label2 = label("Label2", QStringLiteral("PASS :"), tahoma(10, true), Panel3);
    edtPassword = edit("edtPassword", Panel3);
    edtPassword->setEchoMode(QLineEdit::Password);
    // U+2022 for every character, whatever the platform style would draw.
    Look::asPasswordBox(edtPassword);
    fields->addWidget(Label1, 0, 0, Qt::AlignRight | Qt::AlignVCenter);
    fields->addWidget(edtUser, 0, 1);
    fields->addWidget(Label2, 1, 0, Qt::AlignRight | Qt::AlignVCenter);
    fields->addWidget(edtPassword, 1, 1);
    column->addLayout(fields);
    column->addSpacing(16);

    FlatButton1 = flatButton("FlatButton1", QStringLiteral("เข้าสู่ระบบ"), Panel3);
    column->addWidget(FlatButton1);
    column->addSpacing(8);
    FlatButton2 = flatButton("FlatButton2", QStringLiteral("ตั้งค่าระบบ"), Panel3);
    column->addWidget(FlatButton2);
    column->addStretch(1);

    Label4 = label("Label4", QStringLiteral("version :"), tahoma(8, false), Panel3);
    column->addWidget(Label4);
    lblVersion = label("lblVersion", QStringLiteral("BETA | 0.1"), tahoma(8, true), Panel3);
    column->addWidget(lblVersion);

    // The close button sits in the corner over the column, outside its layout.
    Panel2 = panel("Panel2", Amber, Panel3);
    Panel2->setGeometry(386 - 35, 0, 35, 35);
    auto* closeLayout = new QVBoxLayout(Panel2);
    closeLayout->setContentsMargins(0, 0, 0, 0);
    JvNavIconButton1 = new QToolButton(Panel2);
    JvNavIconButton1->setObjectName(QStringLiteral("JvNavIconButton1"));
    JvNavIconButton1->setIcon(Look::icon(QStringLiteral("close")));
    JvNavIconButton1->setIconSize(QSize(18, 18));
    JvNavIconButton1->setFixedSize(35, 35);
    JvNavIconButton1->setAutoRaise(true);
    JvNavIconButton1->setFocusPolicy(Qt::NoFocus);
    JvNavIconButton1->setCursor(Qt::PointingHandCursor);
    JvNavIconButton1->setToolTip(QStringLiteral("ปิด"));
    JvNavIconButton1->setStyleSheet(
        QStringLiteral("QToolButton, QToolButton:hover, QToolButton:pressed, QToolButton:focus "
                       "{ background-color: rgb(255, 200, 1); border: none; }"));
    closeLayout->addWidget(JvNavIconButton1);
    Panel2->raise();

    setTabOrder(edtUser, edtPassword);
    setTabOrder(edtPassword, FlatButton1);
    setTabOrder(FlatButton1, FlatButton2);
    edtUser->setFocus();

    handle(FlatButton1, &QPushButton::clicked, this, &TfrmLogin::FlatButton1Click);
    handle(FlatButton2, &QPushButton::clicked, this, &TfrmLogin::FlatButton2Click);
    handle(JvNavIconButton1, &QToolButton::clicked, this, &TfrmLogin::JvNavIconButton1Click);
    edtPassword->installEventFilter(this);

    guarded([this] { FormCreate(); });
}

void TfrmLogin::FormCreate() { Read_INIFile(*frmDataModule->TavrikConnect); }

void TfrmLogin::FlatButton1Click()
{
    Connection& connection = *frmDataModule->TavrikConnect;
    Query& query = *frmDataModule->QueryUsername;

    // Every press reads the file anew, so settings saved meanwhile take effect. A file without
    // a password key keeps the connection's password: decoding a plain password as if it were
    // the stored form would turn a working password into garbage.
    applyConfigToConnection(configFilePath(), connection, MissingPassword::KeepCurrent);

    try {
        connection.setConnected(true);
    } catch (const DbError& e) {
        // The server is out of reach: that is the one thing to tell, not an unknown user too.
        Dialogs::error(e.message());
        return;
    }

    // As typed, blanks included.
    const QString user = edtUser->text();
    const QString password = edtPassword->text();
    // A failed lookup (no connection) is the same to the user as an unknown ID; a login table
    // locked by another session, or a server that does not answer in time, is said as such.
    try {
        query.close();
        query.setParam(QStringLiteral("xuser"), user);
        query.setParam(QStringLiteral("xpassword"), password);
        query.execute();
    } catch (const DbError& e) {
        if (e.isBusy() || e.isTimedOut()) {
            Dialogs::error(e.message());
            return;
        }
    }
    if (query.recordCount() == 0) {
        Dialogs::message(QStringLiteral("Username Not Found !!"));
        return;
    }
    query.setCurrentRow(0);

    SessionUser who;
    who.cid = query.asText(QStringLiteral("u_cid"));
    who.fullName = query.asText(QStringLiteral("ff"));
    who.position = query.asText(QStringLiteral("u_pos"));
    who.role = riskRole(query.value(0, QStringLiteral("dep_code")));
    who.loginName = query.asText(QStringLiteral("u_user"));
    Session::start(who);
    // The key of the user's drafts comes from the password typed here, and only from it.
    Session::unlockDrafts(password);
    accept();
}

bool TfrmLogin::edtPasswordKeyPress(QKeyEvent* Key)
{
    if (Key->key() != Qt::Key_Return && Key->key() != Qt::Key_Enter)
        return false;
    FlatButton1->click();
    return true;
}

void TfrmLogin::FlatButton2Click()
{
    // A window of its own with the login as its parent: the login's modal loop blocks every
    // window outside it, and the settings must stay usable while the login waits.
    frmConnect = new TfrmConnect(this);
    frmConnect->show();
}

void TfrmLogin::JvNavIconButton1Click() { reject(); }

bool TfrmLogin::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edtPassword && event->type() == QEvent::KeyPress
        && edtPasswordKeyPress(static_cast<QKeyEvent*>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

void TfrmLogin::keyPressEvent(QKeyEvent* event)
{
    // Giving up ends the program: only the close button does that, never a stray Escape.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmLogin::showEvent(QShowEvent* event)
{
    if (!event->spontaneous()) {
        centreOver(this, mainFrame());
    }
    QDialog::showEvent(event);
}
