#include "frm_About.h"

#include "data/ProgramInfo.h"
#include "widgets/Look.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmAbout::TfrmAbout(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("เกี่ยวกับ TavrikDesk"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 12);
    layout->setSpacing(6);

    auto* head = new QHBoxLayout;
    auto* picture = new QLabel(this);
    picture->setPixmap(Look::icon(QStringLiteral("app")).pixmap(48, 48));
    head->addWidget(picture);
    lblProgram = new QLabel(QStringLiteral("TavrikDesk"), this);
    lblProgram->setObjectName(QStringLiteral("lblProgram"));
    QFont big = lblProgram->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    lblProgram->setFont(big);
    head->addWidget(lblProgram, 1);
    layout->addLayout(head);

    auto line = [&](const char* name, const QString& text) {
        auto* label = new QLabel(text, this);
        label->setObjectName(QString::fromLatin1(name));
        label->setWordWrap(true);
        // IT staff copy these into their notes.
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(label);
        return label;
    };
    lblVersion = line("lblVersion", QStringLiteral("เวอร์ชัน %1").arg(ProgramInfo::version()));
    lblQt = line("lblQt", QStringLiteral("Qt %1").arg(ProgramInfo::qtVersion()));
    lblConnector = line("lblConnector",
        QStringLiteral("MariaDB Connector/C %1").arg(ProgramInfo::clientLibraryVersion()));
    lblLicence = line("lblLicence",
        QStringLiteral("© %1\nสัญญาอนุญาต: %2")
            .arg(ProgramInfo::copyright(), ProgramInfo::licence()));
    const QString path = ProgramInfo::settingsPath();
    const QString target = ProgramInfo::settingsTarget();
    lblSettings = line("lblSettings",
        QStringLiteral("ไฟล์ตั้งค่า: %1").arg(path)
            + (target == path ? QString() : QStringLiteral("\n    → %1").arg(target)));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnOK = new QPushButton(QStringLiteral("ตกลง"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    buttons->addWidget(btnOK);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    setMinimumWidth(420);
}
