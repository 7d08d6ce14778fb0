#include "HistoryPage.h"

HistoryPage::HistoryPage(const RiskLookups& lookups, QWidget* parent)
    : QWidget(parent)
    , m_lookups(lookups)
{
    setObjectName(QStringLiteral("ViewPage"));
}

void HistoryPage::pageShown() { }
