#include "TopicBandsTab.h"

TopicBandsTab::TopicBandsTab(const RiskLookups& lookups, QWidget* parent)
    : QWidget(parent)
    , m_lookups(lookups)
{
}

void TopicBandsTab::load() { }
