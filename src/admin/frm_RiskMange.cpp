#include "frm_RiskMange.h"

#include <QLabel>
#include <QVBoxLayout>

TfrmRiskMange::TfrmRiskMange(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmRiskMange"));
    setWindowTitle(QStringLiteral("frmRiskMange"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(1024, 700);

    auto* notice = new QLabel(QStringLiteral("หน้าจัดการความเสี่ยงกำลังอยู่ระหว่างการพัฒนา"), this);
    notice->setObjectName(QStringLiteral("lblComingSoon"));
    notice->setAlignment(Qt::AlignCenter);
    QFont big = notice->font();
    big.setPointSizeF(big.pointSizeF() * 1.5);
    notice->setFont(big);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(notice);
}
