#pragma once

#include "RiskLookups.h"
#include "data/WriteOnce.h"

#include <QVariantList>
#include <QWidget>

class DataGrid;
class QPushButton;
class Query;

// The history page: every report the logged-in user wrote, newest first; a report of one's own
// can be deleted. Nothing else about a stored report is changed here.
class HistoryPage : public QWidget {
    Q_OBJECT
public:
    HistoryPage(const RiskLookups& lookups, QWidget* parent);

    // Called each time the window shows this page through its task item: reads the list afresh.
    void pageShown();

    void btnDeleteReccordClick();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void load();
    // Whether the user's report with this id is still stored.
    bool reportStored(int id, const QString& cid);
    // The reports the focus moves to when the focused one is deleted, as the list shows them:
    // the one below it, then the one above.
    QVariantList focusAfterDelete();
    // Focuses the first of these reports that is still listed, reading the list on until it
    // comes; no report when none is left.
    void focusFirstOf(const QVariantList& ids);

    RiskLookups m_lookups;

    DataGrid* cxGrid2;
    QPushButton* btnDeleteReccord;
    Query* QRisk_Report;
    Query* DelRisk_report;
    Query* QReportStored;
    // A delete whose reply was lost is looked up before the user is told.
    WriteOnce m_delete;
    // Painted since it was last hidden.
    bool m_onScreen = false;
};
