#pragma once

#include "core/OverviewCharts.h"
#include "core/PeriodBoxes.h"

#include <QDate>
#include <QWidget>

#include <functional>
#include <optional>

class DataGrid;
class MaskedEdit;
class QChart;
class QChartView;
class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class Query;

// The risk overview of a period: reports per month by harm group, the ten topics with most
// reports, reports per department, and the acknowledgement of reports addressed to a
// department; each chart with a grid of its numbers beside it. A click on a bar or a grid row
// lists its reports below. It can be saved as a PDF for the committee's meeting (with the
// matrix of the topics picked in the topic grid) and the period's register as an Excel file.
//
// Hospital: the administration window's page (RM, IT), every department or the one chosen.
// OwnDepartment: a department's risk person, the own department's reports only.
class OverviewPage : public QWidget {
    Q_OBJECT
public:
    enum class Scope { Hospital, OwnDepartment };
    OverviewPage(Scope scope, QWidget* parent);

    Scope scope() const { return m_scope; }
    // The longest period, in months.
    static constexpr int MaxMonths = 1000;
    // Called each time the window shows this page through its task item.
    void pageShown();

    // The department's own overview lists reports with the writers' and patients' ids: a
    // department's risk person's, never the role "User"'s.
    static bool isOpenTo(const QString& role);
    static QString closedHint();

    void btnOverviewRunClick();
    void cxGridOverviewMonthsCellClick();
    void cxGridOverviewTopicsCellClick();
    void cxGridOverviewDepartmentsCellClick();
    void btnExportPdfClick();
    void btnExportXlsxClick();

    // Asks where to save (caption, suggested path, filter) and returns the path, empty for
    // none. A file dialog unless replaced (tests give a path without a modal dialog).
    using SaveFileChooser = std::function<QString(
        const QString& caption, const QString& path, const QString& filter)>;
    void setSaveFileChooser(SaveFileChooser chooser) { m_chooseSaveFile = std::move(chooser); }

    // What the page shows now (empty before a run).
    QList<Overview::Month> months() const { return m_months; }
    QList<Overview::Count> topics() const { return m_topics; }
    QList<Overview::Count> departments() const { return m_departments; }
    QList<Overview::Ack> acknowledgements() const { return m_ack; }
    QChart* monthsChartShown() const;
    // What the report list below holds: its caption.
    QString reportListCaption() const;

private:
    QWidget* buildTopStrip();
    QWidget* buildTabs();
    QWidget* buildReportList();
    QWidget* chartAndGrid(QChartView** view, DataGrid* grid, int gridWidth);
    // Says why and returns true when the logged-in user may not use the page.
    bool refusedToSession() const;
    using Period = DatePeriod;
    std::optional<Period> period() const;
    // The department the figures are for: the own, the chosen, or empty for every one.
    QString chosenDepartment() const;
    void readFigures();
    void showCharts();
    void setChart(QChartView* view, QChart* chart);
    // Lists reports of the shown period (narrowed to `from`-`to`), of a department (empty: every
    // one the page may list) and of a topic when one is given.
    void listReports(const QDate& from, const QDate& to, const QString& department,
        const std::optional<QVariant>& topic, const QString& caption);
    void clearReportList();
    void monthClicked(int index);
    void topicClicked(int index);
    void departmentClicked(int index);
    QString departmentCaption() const;
    QString periodCaption() const;
    QString chooseFile(const QString& caption, const QString& suffix, const QString& filter);
    void saved(const QString& path, const QString& note = {});

    Scope m_scope;
    SaveFileChooser m_chooseSaveFile;
    bool m_departmentsRead = false;

    // What the figures on screen were read for (the boxes may have changed since).
    struct Shown {
        bool valid = false;
        Period period;
        QString department;
    } m_shown;
    QList<Overview::Month> m_months;
    QList<Overview::Count> m_topics;
    QList<Overview::Count> m_departments;
    QList<Overview::Ack> m_ack;

    Query* QOverviewDepartmentList;
    // Figures of the whole hospital, and of one department.
    Query* QOverviewMonths;
    Query* QOverviewMonthsDep;
    Query* QOverviewTopics;
    Query* QOverviewTopicsDep;
    Query* QOverviewDepartments;
    Query* QOverviewDepartmentsDep;
    Query* QOverviewAck;
    Query* QOverviewAckDep;
    // The reports behind a bar, a page at a time.
    Query* QOverviewReports;
    Query* QOverviewReportsDep;
    Query* QOverviewReportsTopic;
    Query* QOverviewReportsTopicDep;

    MaskedEdit* dsOverview1;
    MaskedEdit* dsOverview2;
    QPushButton* btnOverviewRun;
    QComboBox* cbOverviewDepartment = nullptr;
    QPushButton* btnExportPdf;
    QPushButton* btnExportXlsx;
    QTabWidget* tabsOverview;
    QChartView* chartMonths = nullptr;
    QChartView* chartTopics = nullptr;
    QChartView* chartDepartments = nullptr;
    QChartView* chartAck = nullptr;
    DataGrid* cxGridOverviewMonths;
    DataGrid* cxGridOverviewTopics;
    DataGrid* cxGridOverviewDepartments = nullptr;
    DataGrid* cxGridOverviewAck;
    QLabel* lblOverviewReports;
    DataGrid* cxGridOverviewReports;
};
