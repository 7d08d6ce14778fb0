#pragma once

#include "RiskLookups.h"

#include <QVariant>
#include <QWidget>

#include <functional>

class DataGrid;
class MaskedEdit;
class Query;
class QPushButton;
class RiskHeatMap;

// The risk matrix of a period: the department's reports, the counts per topic, the clicked
// topic's bands and its likelihood x severity per severity level, drawn as a heat map too. The
// matrix and its reports can be saved as a spreadsheet file, the heat map as a picture.
class MatrixPage : public QWidget {
    Q_OBJECT
public:
    MatrixPage(const RiskLookups& lookups, QWidget* parent);

    // Called each time the window shows this page through its task item.
    void pageShown();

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
    // The date of a period box; NULL when it holds none (then nothing is in the period).
    QVariant periodDate(const MaskedEdit* edit) const;
    void clearMatrix();
    void showHeatMap();
    QString exportBaseName() const;
    QString chooseFile(const QString& caption, const QString& suffix, const QString& filter);

    RiskLookups m_lookups;
    SaveFileChooser m_chooseSaveFile;
    // What the matrix on screen was computed for (the date boxes may have changed since).
    struct Shown {
        int topic = 0;
        QString topicName;
        QVariant from;
        QVariant to;
    } m_matrix;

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
