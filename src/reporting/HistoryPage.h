#pragma once

#include "RiskLookups.h"

#include <QWidget>

// The history page: every report the logged-in user wrote; a report of one's own can be deleted.
class HistoryPage : public QWidget {
    Q_OBJECT
public:
    HistoryPage(const RiskLookups& lookups, QWidget* parent);

    // Called each time the window shows this page through its task item.
    void pageShown();

private:
    RiskLookups m_lookups;
};
