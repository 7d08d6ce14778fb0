#pragma once

#include "RiskLookups.h"

#include <QWidget>

// The third tab of the topic page: the likelihood bands of the department's topics.
class TopicBandsTab : public QWidget {
    Q_OBJECT
public:
    TopicBandsTab(const RiskLookups& lookups, QWidget* parent);

    // Loads the department's topic list (when the tab is chosen).
    void load();

private:
    RiskLookups m_lookups;
};
