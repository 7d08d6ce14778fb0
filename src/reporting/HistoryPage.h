#pragma once

#include "RiskLookups.h"
#include "data/WriteOnce.h"

#include <QVariantList>
#include <QWidget>

class DataGrid;
class QComboBox;
class QLayout;
class QLineEdit;
class QPushButton;
class QTimer;
class Query;

// The history page: every report the logged-in user wrote, newest first; a report of one's own
// can be deleted. Nothing else about a stored report is changed here. A strip above the list
// narrows it (search text, acknowledgement, type, level): the list is read again with the
// filter, so it holds every matching report, not only those read so far.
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
    QLayout* buildFilterStrip();
    // Reads the list afresh with the strip's filter.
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

    QLineEdit* edHistorySearch;
    QComboBox* cbHistoryAck;
    QComboBox* cbHistoryType;
    QComboBox* cbHistoryLevel;
    QTimer* m_filterDelay;
    // The conditions of the filters in use, as the list's statements hold them now.
    QString m_filter;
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
