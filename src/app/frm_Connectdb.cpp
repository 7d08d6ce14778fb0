#include "frm_Connectdb.h"

#include "core/Globals.h"
#include "data/ConfigFile.h"
#include "data/PasswordCodec.h"
#include "data/frm_DataModule.h"
#include "widgets/Handlers.h"
#include "widgets/Look.h"
#include "widgets/Placement.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// Tahoma where it is installed; Loma carries the Thai glyphs on Linux.
QFont tahoma10()
{
    QFont font;
    font.setFamilies({ QStringLiteral("Tahoma"), QStringLiteral("Loma") });
    font.setPointSize(10);
    return font;
}

QFrame* stripPanel(const char* name, const QColor& colour, QWidget* parent)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(QString::fromLatin1(name));
    frame->setFixedWidth(41);
    frame->setAutoFillBackground(true);
    QPalette pal = frame->palette();
    pal.setColor(QPalette::Window, colour);
    frame->setPalette(pal);
    return frame;
}

// Why the settings could not be saved, said so that the user knows what to ask for: the file
// (and, where it is a link, the file it leads to), what stands in the way, the system's words.
QString saveFailure(const QString& path, const ConfigError& error)
{
    const QFileInfo link(path);
    const QFileInfo file(link.isSymLink() ? link.symLinkTarget() : path);
    const QString shown = QDir::toNativeSeparators(file.absoluteFilePath());
    QString text = QStringLiteral("บันทึกการตั้งค่าไม่ได้ จึงยังไม่ได้เชื่อมต่อ\n\nไฟล์: %1").arg(shown);
    if (link.isSymLink())
        text += QStringLiteral("\n(โปรแกรมอ่านผ่านลิงก์ %1)").arg(QDir::toNativeSeparators(path));
    QString reason;
    if (file.exists() && !file.isWritable())
        reason = QStringLiteral("ไม่มีสิทธิ์เขียนไฟล์นี้ (เจ้าของ: %1)").arg(file.owner());
    else if (QFileInfo(file.absolutePath()).exists()
        && !QFileInfo(file.absolutePath()).isWritable())
        reason = QStringLiteral("ไม่มีสิทธิ์เขียนในโฟลเดอร์ %1")
                     .arg(QDir::toNativeSeparators(file.absolutePath()));
    text += QStringLiteral("\nสาเหตุ: ") + (reason.isEmpty() ? error.message() : reason);
    if (!reason.isEmpty())
        text += QStringLiteral("\n(%1)").arg(error.message());
    text += QStringLiteral("\n\nไฟล์นี้แก้ได้เฉพาะผู้ที่มีสิทธิ์เขียน (ผู้ดูแลระบบ): แจ้งฝ่าย IT "
                           "หรือใช้ tavrikdesk-config --file %1 set ...")
                .arg(shown);
    return text;
}

} // namespace

TfrmConnect::TfrmConnect(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmConnect"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("ตั้งค่าระบบบเชื่อมต่อ"));
    setFixedSize(291, 421);
    setFont(tahoma10());

    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* strip = new QVBoxLayout;
    strip->setSpacing(0);
    Panel1 = stripPanel("Panel1", QColor(128, 64, 0), this);
    Panel2 = stripPanel("Panel2", QColor(255, 200, 1), this);
    Panel3 = stripPanel("Panel3", QColor(128, 64, 0), this);
    strip->addWidget(Panel1, 1);
    strip->addWidget(Panel2, 1);
    strip->addWidget(Panel3, 1);
    outer->addLayout(strip);

    auto* right = new QVBoxLayout;
    right->setSpacing(0);
    outer->addLayout(right, 1);

    auto* form = new QGridLayout;
    form->setContentsMargins(18, 28, 18, 10);
    form->setHorizontalSpacing(12);
    form->setVerticalSpacing(12);
    right->addLayout(form);
    right->addStretch(1);

    auto row = [&](int at, const char* labelName, const QString& caption, const char* editName) {
        auto* l = new QLabel(caption, this);
        l->setObjectName(QString::fromLatin1(labelName));
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(editName));
        e->setFixedSize(121, 24);
        e->setAlignment(Qt::AlignCenter);
        form->addWidget(l, at, 0, Qt::AlignLeft | Qt::AlignVCenter);
        form->addWidget(e, at, 1, Qt::AlignRight | Qt::AlignVCenter);
        return std::pair { l, e };
    };
    std::tie(Label1, txt_ip) = row(0, "Label1", QStringLiteral("IP SERVER"), "txt_ip");
    std::tie(Label2, txt_tavrik) = row(1, "Label2", QStringLiteral("Tavrik"), "txt_tavrik");
    std::tie(Label3, txt_user) = row(2, "Label3", QStringLiteral("User"), "txt_user");
    std::tie(Label4, txt_password) = row(3, "Label4", QStringLiteral("Password"), "txt_password");
    std::tie(Label5, txt_port) = row(4, "Label5", QStringLiteral("Port"), "txt_port");

    Label6 = new QLabel(QStringLiteral("SSL"), this);
    Label6->setObjectName(QStringLiteral("Label6"));
    chk_ssl = new QCheckBox(QStringLiteral("เข้ารหัส"), this);
    chk_ssl->setObjectName(QStringLiteral("chk_ssl"));
    chk_ssl->setToolTip(QStringLiteral("เข้ารหัสการเชื่อมต่อ ไม่เชื่อมต่อกับเซิร์ฟเวอร์ที่เข้ารหัสไม่ได้ (ssl)"));
    form->addWidget(Label6, 5, 0, Qt::AlignLeft | Qt::AlignVCenter);
    form->addWidget(chk_ssl, 5, 1, Qt::AlignLeft | Qt::AlignVCenter);
    std::tie(Label7, txt_ssl_ca) = row(6, "Label7", QStringLiteral("SSL CA"), "txt_ssl_ca");
    std::tie(Label8, txt_ssl_cert) = row(7, "Label8", QStringLiteral("SSL Cert"), "txt_ssl_cert");
    std::tie(Label9, txt_ssl_key) = row(8, "Label9", QStringLiteral("SSL Key"), "txt_ssl_key");
    // File paths: their ends name the files.
    txt_ssl_ca->setToolTip(QStringLiteral("ไฟล์ CA ที่ใช้ตรวจใบรับรองของเซิร์ฟเวอร์ (ssl_ca)"));
    txt_ssl_cert->setToolTip(QStringLiteral("ไฟล์ใบรับรองของเครื่องนี้ (ssl_cert)"));
    txt_ssl_key->setToolTip(QStringLiteral("ไฟล์กุญแจของใบรับรอง (ssl_key)"));
    for (QLineEdit* path : { txt_ssl_ca, txt_ssl_cert, txt_ssl_key }) {
        path->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        connect(path, &QLineEdit::textChanged, this, &TfrmConnect::tlsFilesChanged);
    }

    // The database name is not the user's to change here.
    txt_tavrik->setText(QStringLiteral("tavrik"));
    txt_tavrik->setEnabled(false);
    txt_password->setEchoMode(QLineEdit::Password);
    Look::asPasswordBox(txt_password);

    Panel4 = new QFrame(this);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->setFixedHeight(50);
    auto* bottom = new QHBoxLayout(Panel4);
    bottom->setContentsMargins(12, 0, 16, 0);
    bottom->addStretch(1);
    cxButton1 = new QPushButton(QStringLiteral("Connect"), Panel4);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    cxButton1->setFixedSize(75, 25);
    bottom->addWidget(cxButton1);
    right->addWidget(Panel4);

    setTabOrder(txt_tavrik, txt_user);
    setTabOrder(txt_user, txt_password);
    setTabOrder(txt_password, txt_port);
    setTabOrder(txt_port, txt_ip);
    setTabOrder(txt_ip, chk_ssl);
    setTabOrder(chk_ssl, txt_ssl_ca);
    setTabOrder(txt_ssl_ca, txt_ssl_cert);
    setTabOrder(txt_ssl_cert, txt_ssl_key);
    setTabOrder(txt_ssl_key, cxButton1);
    txt_user->setFocus();

    handle(cxButton1, &QPushButton::clicked, this, &TfrmConnect::cxButton1Click);
    // Judged when the user leaves the box (and again at Connect), so that retyping the same
    // server, or the port as 03306, does not empty the box on the way.
    connect(txt_ip, &QLineEdit::editingFinished, this, &TfrmConnect::serverOrPortChanged);
    connect(txt_port, &QLineEdit::editingFinished, this, &TfrmConnect::serverOrPortChanged);
    // A password typed here is the user's own, for whichever server they name.
    connect(txt_password, &QLineEdit::textEdited, this, [this] { m_passwordIsStored = false; });
}

void TfrmConnect::FormShow()
{
    // A missing key leaves the edit as it is. A file with a fault still shows what could be
    // read, so that it can be corrected here; the fault is told after.
    const ConfigFile file(configFilePath());
    m_passwordIsStored = false;
    txt_ip->setText(file.value(QStringLiteral("server"), txt_ip->text()));
    txt_port->setText(file.value(QStringLiteral("port"), txt_port->text()));
    txt_user->setText(file.value(QStringLiteral("username"), txt_user->text()));
    m_storedServer = txt_ip->text();
    m_storedPort = txt_port->text();
    if (file.contains(QStringLiteral("password"))) {
        txt_password->setText(DecrypTText(file.value(QStringLiteral("password"))));
        m_passwordIsStored = true;
    }
    const TlsSettings tls = readTlsKeys(file);
    txt_ssl_ca->setText(tls.ca);
    txt_ssl_cert->setText(tls.cert);
    txt_ssl_key->setText(tls.key);
    chk_ssl->setChecked(tls.encrypts());
    file.check();
}

void TfrmConnect::tlsFilesChanged()
{
    // Verifying the server or showing a certificate is only done encrypted.
    const bool implied = !txt_ssl_ca->text().isEmpty() || !txt_ssl_cert->text().isEmpty()
        || !txt_ssl_key->text().isEmpty();
    if (implied)
        chk_ssl->setChecked(true);
    chk_ssl->setEnabled(!implied);
    for (QLineEdit* path : { txt_ssl_ca, txt_ssl_cert, txt_ssl_key })
        path->setToolTip(path->toolTip().section(u'\n', 0, 0)
            + (path->text().isEmpty() ? QString() : u'\n' + path->text()));
}

bool TfrmConnect::pointsElsewhere() const
{
    if (txt_ip->text() != m_storedServer)
        return true;
    const std::optional<int> port = parsePort(txt_port->text());
    const std::optional<int> storedPort = parsePort(m_storedPort);
    // 03306 is the port 3306; a text that is no port counts as the text it is.
    return port && storedPort ? *port != *storedPort : txt_port->text() != m_storedPort;
}

void TfrmConnect::serverOrPortChanged()
{
    // The stored password belongs to the stored server: it is never sent to another one.
    if (m_passwordIsStored && pointsElsewhere()) {
        m_passwordIsStored = false;
        txt_password->clear();
    }
}

void TfrmConnect::cxButton1Click()
{
    serverOrPortChanged();
    // The port is checked before anything is applied, so a bad one changes nothing at all.
    const QString portText = txt_port->text();
    const std::optional<int> port = parsePort(portText);
    if (!port) {
        Dialogs::message(QStringLiteral("กรุณาระบุ Port เป็นตัวเลข 1 - 65535"));
        txt_port->setFocus();
        return;
    }

    Connection& connection = *frmDataModule->TavrikConnect;
    connection.setServer(txt_ip->text());
    connection.setUserName(txt_user->text());
    connection.setPassword(txt_password->text());
    connection.setDatabase(txt_tavrik->text());
    connection.setPort(*port);
    TlsSettings tls;
    tls.required = chk_ssl->isChecked();
    tls.ca = txt_ssl_ca->text();
    tls.cert = txt_ssl_cert->text();
    tls.key = txt_ssl_key->text();
    connection.setTls(resolveTlsPaths(tls, configFilePath()));

    // Saved before the connect is tried, so the values survive a failed attempt. A file that
    // cannot be written (installed for all users, only root writes it) stops here, said plainly.
    try {
        saveConnectionSettings(configFilePath(), txt_ip->text(), txt_user->text(),
            txt_password->text(), portText, tls);
    } catch (const ConfigError& e) {
        Dialogs::error(saveFailure(configFilePath(), e));
        return;
    }

    try {
        connection.setConnected(true);
    } catch (const DbError& e) {
        Dialogs::error(e.message());
    }
    if (connection.isConnected()) {
        Dialogs::message(QStringLiteral("Success Connected"));
        close();
    }
}

void TfrmConnect::showEvent(QShowEvent* event)
{
    if (!event->spontaneous()) {
        centreOver(this, mainFrame());
        guarded([this] { FormShow(); });
    }
    QWidget::showEvent(event);
}
