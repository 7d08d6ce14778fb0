#pragma once

#include "RiskLookups.h"
#include "core/PeriodBoxes.h"
#include "core/TopicMatrix.h"

#include <QDate>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <optional>

class DataGrid;
class MaskedEdit;
class Query;
class QPushButton;
class RiskHeatMap;

// The risk matrix of a period: the department's reports, the counts per topic, the clicked
// topic's bands and its likelihood x severity per severity level, drawn as a heat map too. The
// matrix and its reports can be saved as a spreadsheet file (CSV or Excel), the heat map as a
// picture.
class MatrixPage : public QWidget {
    Q_OBJECT
public:
    MatrixPage(const RiskLookups& lookups, QWidget* parent);

    // Called each time the window shows this page through its task item.
    void pageShown();

    // The page lists a department's reports with the writers' and the patients' ids: it is for
    // a department's risk person, never for the role "User". The hint says why it is closed.
    static bool isOpenTo(const QString& role);
    static QString closedHint();

    void cxButton3Click();
    void cxGridDBTableView7CellClick();
    void btnExportCsvClick();
    void btnExportPngClick();

    // Asks where to save (caption, suggested path, filter) and returns the path, empty for
    // none. A file dialog unless replaced (tests give a path without a modal dialog).
    using SaveFileChooser = std::function<QString(
        const QString& caption, const QString& path, const QString& filter)>;
    void setSaveFileChooser(SaveFileChooser chooser) { m_chooseSaveFile = std::move(chooser); }

signals:
    // A cell of the report, band or matrix grid was clicked: the topic page's shared cell-click
    // step runs on it.
    void sharedCellClick();

private:
    QWidget* buildReportGroup();
    QWidget* buildPeriodStrip();
    QWidget* buildLowerPart();
    // Says why and returns true when the logged-in user may not use the page.
    bool refusedToSession() const;
    // The period of the two date boxes; none (the user told why) when a box holds no real
    // date or the period ends before it starts.
    using Period = DatePeriod;
    std::optional<Period> period() const;
    void clearMatrix();
    void showHeatMap();
    QString exportBaseName() const;
    void readExportReports();
    // The matrix and its reports as a workbook of two sheets.
    void exportXlsx(const QString& path);
    QString chooseFile(const QString& caption, const QString& suffix, const QString& filter);

    RiskLookups m_lookups;
    SaveFileChooser m_chooseSaveFile;
    // The matrix on screen and what it was computed for (the date boxes may have changed
    // since).
    TopicMatrix m_matrix;

    Query* QRisk_report2;
    Query* QGroup_Risk_report2;
    Query* QMatrixChoice2;
    Query* QMattrixColor;
    Query* QExportReports;

    DataGrid* cxGrid6;
    MaskedEdit* ds1;
    MaskedEdit* ds2;
    QPushButton* cxButton3;
    QPushButton* btnExportCsv;
    QPushButton* btnExportPng;
    DataGrid* cxGrid9;
    DataGrid* cxGrid7;
    DataGrid* cxGrid8;
    QWidget* Panel62;
    RiskHeatMap* RiskHeatMap1;
};
