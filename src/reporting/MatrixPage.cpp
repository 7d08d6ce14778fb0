#include "MatrixPage.h"

MatrixPage::MatrixPage(const RiskLookups& lookups, QWidget* parent)
    : QWidget(parent)
    , m_lookups(lookups)
{
    setObjectName(QStringLiteral("MattrixPage"));
}

void MatrixPage::pageShown() { }
