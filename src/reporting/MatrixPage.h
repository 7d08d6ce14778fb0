#pragma once

#include "RiskLookups.h"

#include <QWidget>

// The risk matrix of a period: reports, counts per topic, the topic's bands and its likelihood x severity.
class MatrixPage : public QWidget {
    Q_OBJECT
public:
    MatrixPage(const RiskLookups& lookups, QWidget* parent);

    // Called each time the window shows this page through its task item.
    void pageShown();

private:
    RiskLookups m_lookups;
};
