#pragma once

#include "RiskLookups.h"

#include <QWidget>

// The department's risk topics: its own list and edits, the public and global overview, and the likelihood bands.
class TopicPage : public QWidget {
    Q_OBJECT
public:
    TopicPage(const RiskLookups& lookups, QWidget* parent);

    // Called each time the window shows this page through its task item.
    void pageShown();

private:
    RiskLookups m_lookups;
};
