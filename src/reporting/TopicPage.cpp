#include "TopicPage.h"

TopicPage::TopicPage(const RiskLookups& lookups, QWidget* parent)
    : QWidget(parent)
    , m_lookups(lookups)
{
    setObjectName(QStringLiteral("AddTopicPage"));
}

void TopicPage::pageShown() { }
