/*
 * Builds a risk overview page for a chosen period and, in hospital scope, optionally one
 * department. It runs grouped MySQL statements for reports per month and harm group, the ten most
 * reported topics, reports per department, and the acknowledgement of reports addressed to
 * departments, and shows each as a chart beside its grid. Pressing process stores the period and
 * department in m_shown, reads the figures into the Overview structs, binds the grids to the
 * queries that ran, rebuilds the charts and clears the report list. Clicking a bar or grid row
 * lists the matching reports through one of four paged queries. The PDF and Excel exports read
 * m_shown and stay disabled until a first run, and each handler that reads data first checks the
 * session's rights for the page's scope.
 */
#include "core/OverviewPage.h"

#include "core/Globals.h"
#include "core/PeriodBoxes.h"
#include "core/TopicMatrix.h"
#include "data/Query.h"
#include "data/RiskRegister.h"
#include "data/Session.h"
#include "data/ThaiDate.h"
#include "data/Values.h"
#include "data/XlsxExport.h"
#include "data/frm_DataModule.h"
#include "widgets/DataGrid.h"
#include "widgets/Dialogs.h"
#include "widgets/Handlers.h"
#include "widgets/Look.h"
#include "widgets/MaskedEdit.h"
#include "widgets/PdfReport.h"

#include <QAbstractBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// A department's rows are its code byte for byte; the plain comparison keeps the index in use.
const char* const departmentCondition = "\nAND risk_report.department = :xdepartment "
                                        "AND risk_report.department = binary :xdepartment";

// Every month of the period, also those without a report (made from three digits, no
// common table expression: MySQL 5.7 has none), with the period's reports counted per harm
// group of their level. The reports are counted per day and level first, in the order of the
// index that alone serves it; the months then add up a few hundred rows. A level that is none
// of A-I and 1-4 (or none at all) is counted apart, so the groups add up to the total.
#define OVERVIEW_DIGITS                                                                            \
    "(SELECT 0 AS n UNION ALL SELECT 1 UNION ALL SELECT 2 UNION ALL SELECT 3 UNION ALL SELECT 4 "  \
    "UNION ALL SELECT 5 UNION ALL SELECT 6 UNION ALL SELECT 7 UNION ALL SELECT 8 "                 \
    "UNION ALL SELECT 9)"
// The n-th month start after the first day of :xds1's month, with n running 0 to 999 over the
// three digit tables; the WHERE keeps those on or before :xds2. For a period from the 15th of a
// March to the 10th of the next February, n = 0 to 11 pass, giving twelve first days from March to
// February, and the 10th of February falls in the last of them.
#define OVERVIEW_MONTH_START                                                                       \
    "(CAST(DATE_FORMAT(:xds1, '%Y-%m-01') AS DATE) "                                               \
    "+ INTERVAL (hundreds.n * 100 + tens.n * 10 + units.n) MONTH)"
// The %1 slot sits in the inner count, so a department condition narrows the reports but never the
// list of months. Each harm column sums the day counts whose level is in its group. A month with
// no report joins no day row, its SUM is NULL and COALESCE makes it 0; CAST AS SIGNED turns
// MySQL's decimal SUM into an integer. The month name is picked by ELT from the month number, and
// year Y reads Y + 543.
const char* const monthsSql
    = "SELECT months.month_start,\n"
      "CONCAT(ELT(MONTH(months.month_start), 'ม.ค.', 'ก.พ.', 'มี.ค.', 'เม.ย.', 'พ.ค.', "
      "'มิ.ย.', 'ก.ค.', 'ส.ค.', 'ก.ย.', 'ต.ค.', 'พ.ย.', 'ธ.ค.'), ' ', "
      "YEAR(months.month_start) + 543) AS month_name,\n"
      "CAST(COALESCE(SUM(CASE WHEN days.risk_level IN ('A', 'B') THEN days.cc END), 0) "
      "AS SIGNED) AS harm_ab,\n"
      "CAST(COALESCE(SUM(CASE WHEN days.risk_level IN ('C', 'D') THEN days.cc END), 0) "
      "AS SIGNED) AS harm_cd,\n"
      "CAST(COALESCE(SUM(CASE WHEN days.risk_level IN ('E', 'F') THEN days.cc END), 0) "
      "AS SIGNED) AS harm_ef,\n"
      "CAST(COALESCE(SUM(CASE WHEN days.risk_level IN ('G', 'H', 'I') THEN days.cc END), 0) "
      "AS SIGNED) AS harm_gi,\n"
      "CAST(COALESCE(SUM(CASE WHEN days.risk_level IN ('1', '2') THEN days.cc END), 0) "
      "AS SIGNED) AS harm_n12,\n"
      "CAST(COALESCE(SUM(CASE WHEN days.risk_level IN ('3', '4') THEN days.cc END), 0) "
      "AS SIGNED) AS harm_n34,\n"
      "CAST(COALESCE(SUM(CASE WHEN days.risk_level IS NULL OR days.risk_level NOT IN "
      "('A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', '1', '2', '3', '4') THEN days.cc END), 0) "
      "AS SIGNED) AS harm_none,\n"
      "CAST(COALESCE(SUM(days.cc), 0) AS SIGNED) AS total\n"
      "FROM (\n"
      "SELECT " OVERVIEW_MONTH_START " AS month_start\n"
      "FROM " OVERVIEW_DIGITS " AS units\n"
      "CROSS JOIN " OVERVIEW_DIGITS " AS tens\n"
      "CROSS JOIN " OVERVIEW_DIGITS " AS hundreds\n"
      "WHERE " OVERVIEW_MONTH_START " <= :xds2) AS months\n"
      "LEFT JOIN (\n"
      "SELECT risk_report.event_date, risk_report.risk_level, COUNT(*) AS cc\n"
      "FROM risk_report\n"
      "WHERE risk_report.event_date BETWEEN :xds1 AND :xds2%1\n"
      "GROUP BY risk_report.event_date, risk_report.risk_level) AS days\n"
      "ON days.event_date >= months.month_start\n"
      "AND days.event_date < months.month_start + INTERVAL 1 MONTH\n"
      "GROUP BY months.month_start\n"
      "ORDER BY months.month_start";
#undef OVERVIEW_MONTH_START
#undef OVERVIEW_DIGITS

// The ten topics with most reports, by key: two topics of one name are counted apart, and
// reports whose topic is gone share one row without a name.
const char* const topicsSql
    = "SELECT g.risk_second_choice AS risk_second_choice_id, risk_second_choice.detail, g.cc\n"
      "FROM (\n"
      "SELECT risk_report.risk_second_choice, CAST(COUNT(*) AS SIGNED) AS cc FROM risk_report\n"
      "WHERE risk_report.event_date BETWEEN :xds1 AND :xds2%1\n"
      "GROUP BY risk_report.risk_second_choice\n"
      "ORDER BY cc DESC, risk_report.risk_second_choice LIMIT 10) AS g\n"
      "LEFT JOIN risk_second_choice ON g.risk_second_choice = "
      "risk_second_choice.risk_second_choice_id\n"
      "ORDER BY g.cc DESC, g.risk_second_choice";

// Reports per department, those without one in the period at 0. A department is its code
// byte for byte, as the reports behind a row are chosen (grouping on the bytes is also cheaper
// than on the collation's weights).
const char* const departmentsSql
    = "SELECT MIN(d.department) AS department, CAST(SUM(d.cc) AS SIGNED) AS cc FROM (\n"
      "SELECT MIN(risk_report.department) AS department, COUNT(*) AS cc FROM risk_report\n"
      "WHERE risk_report.event_date BETWEEN :xds1 AND :xds2\n"
      "GROUP BY CAST(risk_report.department AS BINARY)\n"
      "UNION ALL\n"
      "SELECT risk_department.dep_code, 0 FROM risk_department) AS d\n"
      "GROUP BY CAST(d.department AS BINARY)\n"
      "ORDER BY cc DESC, department";
// With one department chosen this gives a single row: the code as bound and its count in the
// period. An aggregate without GROUP BY returns that row also when the count is 0, so the grid and
// chart still have one bar.
const char* const departmentsDepSql
    = "SELECT :xdepartment AS department, CAST(COUNT(*) AS SIGNED) AS cc FROM risk_report\n"
      "WHERE risk_report.event_date BETWEEN :xds1 AND :xds2%1";

// Reports addressed to a department ("des_appove" as the inbox reads it): waiting, acknowledged,
// and the waiting ones written more than 7 days ago. When they were written is the serial: the
// server's clock at writing, "ddmmyyyyHHMMSS" (the Thai date text beside it has no time and a
// Buddhist year). A serial that is no date leaves the event date, the earliest it can have been
// written.
#define OVERVIEW_ACK_COLUMNS                                                                       \
    "CAST(COALESCE(SUM(risk_report.des_appove = 'N'), 0) AS SIGNED) AS waiting,\n"                 \
    "CAST(COALESCE(SUM(risk_report.des_appove = 'Y'), 0) AS SIGNED) AS acknowledged,\n"            \
    "CAST(COALESCE(SUM(risk_report.des_appove = 'N' AND "                                          \
    "COALESCE(STR_TO_DATE(risk_report.serial, '%d%m%Y%H%i%s'), risk_report.event_date) "           \
    "< NOW() - INTERVAL 7 DAY), 0) AS SIGNED) AS overdue\n"
// Each comparison on des_appove is 1, 0 or NULL, so its SUM counts the matching rows.
// des_department > '' leaves out reports addressed to no department, whether NULL or empty. There
// is no %1 here: with all departments, every department addressed in the period gets a row.
const char* const ackSql
    = "SELECT risk_report.des_department,\n" OVERVIEW_ACK_COLUMNS "FROM risk_report\n"
      "WHERE risk_report.event_date BETWEEN :xds1 AND :xds2\n"
      "AND risk_report.des_department > ''\n"
      "GROUP BY risk_report.des_department\n"
      "ORDER BY risk_report.des_department";
// With one department, this counts the reports addressed to it, not those written by it. The
// department test is in the text itself, so the statement is built without a condition. Without
// GROUP BY it yields one row, and COALESCE turns its SUMs to 0 when nothing matches.
const char* const ackDepSql
    = "SELECT :xdepartment AS des_department,\n" OVERVIEW_ACK_COLUMNS "FROM risk_report\n"
      "WHERE risk_report.des_department = :xdepartment\n"
      "AND risk_report.des_department = binary :xdepartment\n"
      "AND risk_report.event_date BETWEEN :xds1 AND :xds2";
#undef OVERVIEW_ACK_COLUMNS

// The reports behind a bar: rows a page at a time, by the keys in display order.
const char* const reportRowsSql
    = "SELECT *\n"
      "FROM risk_report\n"
      "LEFT JOIN risk_main_choice ON risk_report.risk_main_choice = risk_main_choice.main_id\n"
      "LEFT JOIN risk_second_choice ON risk_report.risk_second_choice = "
      "risk_second_choice.risk_second_choice_id\n"
      "LEFT JOIN risk_effect ON risk_report.effect = risk_effect.effect_id\n"
      "WHERE risk_report.event_date BETWEEN :xds1 AND :xds2%1\n"
      "AND risk_report.id IN (:xpage_keys)";
// %1 takes the same condition as the rows statement and %2 the order. The keys come back in that
// order, which is the order of display; the rows statement has no ORDER BY of its own.
const char* const reportKeysSql = "SELECT risk_report.id FROM risk_report\n"
                                  "WHERE risk_report.event_date BETWEEN :xds1 AND :xds2%1\n"
                                  "ORDER BY %2";
// A topic by key; null-safe, for the reports whose topic is gone.
const char* const topicCondition = "\nAND risk_report.risk_second_choice <=> :xtopic";

// Codes and names for the department box, read by pageShown.
const char* const departmentListSql
    = "SELECT dep_code, detail FROM risk_department ORDER BY dep_code";

// A text holding %1 gets the condition, and an empty condition drops the slot. A text without %1
// is returned as it stands instead of being passed to arg, which would warn about the missing
// placeholder.
QString sql(const char* text, const QString& condition = {})
{
    QString s = QString::fromUtf8(text);
    return s.contains(QLatin1String("%1")) ? s.arg(condition) : s;
}

GridColumn column(const char* name, const char* field, int width, const QString& caption = {})
{
    return GridColumn::text(QLatin1String(name), QLatin1String(field), width, caption);
}

// The view name is the widget name plus TableView, e.g. cxGridOverviewMonthsTableView.
DataGrid* grid(const char* name, QWidget* parent)
{
    auto* g = new DataGrid(parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setViewName(QString::fromLatin1(name) + QStringLiteral("TableView"));
    return g;
}

// FormatThaiDate takes a date and time, so the day is given at midnight; used for the period
// captions.
QString thaiDay(const QDate& date)
{
    return FormatThaiDate(QStringLiteral("dd/mm/yyyy"), QDateTime(date, QTime(0, 0)));
}

// The rows of a grid as shown, for the printed report.
PdfReport::Table tableOf(const DataGrid* g)
{
    PdfReport::Table table;
    QStringList names;
    // The header is each column's caption, or its field when the caption is empty. The column
    // names are kept in the same order so each row's cells line up under the header.
    for (int i = 0; i < g->columnCount(); ++i) {
        const GridColumn& c = g->column(i);
        table.header << (c.caption.isEmpty() ? c.field : c.caption);
        names << c.name;
    }
    // One row per grid row, in the order the grid shows them, each cell being the grid's text for
    // that column.
    for (int r = 0; r < g->rowCount(); ++r) {
        QStringList row;
        for (const QString& name : std::as_const(names))
            row << g->cellText(r, name);
        table.rows << row;
    }
    return table;
}

// Drawn at about the size it is printed, so that its text reads as the tables' does.
constexpr QSize printedChartSize { 720, 300 };

} // namespace

OverviewPage::OverviewPage(Scope scope, QWidget* parent)
    : QWidget(parent)
    , m_scope(scope)
{
    setObjectName(QStringLiteral("OverviewPage"));
    // The save dialog is held in a member that chooseFile calls; when it is unset, chooseFile
    // returns no path, as after a cancel.
    m_chooseSaveFile = [this](const QString& caption, const QString& path, const QString& filter) {
        return QFileDialog::getSaveFileName(this, caption, path, filter);
    };

    const QString dep = QString::fromUtf8(departmentCondition);
    const QString topic = QString::fromUtf8(topicCondition);
    auto q
        = [this](const char* name, const QString& text) { return windowQuery(name, text, this); };
    // The department list is only read in hospital scope, by pageShown.
    QOverviewDepartmentList = q("QOverviewDepartmentList", sql(departmentListSql));
    // Each figure has a plain statement for all departments and a Dep one whose %1 holds the
    // department condition; readFigures picks between them by whether a department is shown.
    QOverviewMonths = q("QOverviewMonths", sql(monthsSql, {}));
    QOverviewMonthsDep = q("QOverviewMonthsDep", sql(monthsSql, dep));
    QOverviewTopics = q("QOverviewTopics", sql(topicsSql, {}));
    QOverviewTopicsDep = q("QOverviewTopicsDep", sql(topicsSql, dep));
    QOverviewDepartments = q("QOverviewDepartments", sql(departmentsSql));
    QOverviewDepartmentsDep = q("QOverviewDepartmentsDep", sql(departmentsDepSql, dep));
    QOverviewAck = q("QOverviewAck", sql(ackSql));
    // ackDepSql filters on the addressed department in its own text, so it takes no condition.
    QOverviewAckDep = q("QOverviewAckDep", sql(ackDepSql));

    // Each list in the order of the index that serves it.
    auto paged = [this](const char* name, const QString& condition, const char* order) {
        // The rows and keys statements get the same condition; the key column id ties a page of
        // keys to its rows.
        return pagedWindowQuery(name, sql(reportRowsSql, condition),
            QString::fromUtf8(reportKeysSql).arg(condition, QLatin1String(order)),
            QStringLiteral("id"), this);
    };
    // Four report lists: all, one department, one topic, and both. listReports picks among them by
    // which of department and topic are set; dep + topic simply appends the two AND clauses.
    QOverviewReports = paged("QOverviewReports", {}, "risk_report.event_date, risk_report.id");
    QOverviewReportsDep = paged("QOverviewReportsDep", dep,
        "risk_report.event_date, risk_report.risk_second_choice, risk_report.id");
    QOverviewReportsTopic
        = paged("QOverviewReportsTopic", topic, "risk_report.event_date, risk_report.id");
    QOverviewReportsTopicDep = paged("QOverviewReportsTopicDep", dep + topic,
        "risk_report.event_date, risk_report.risk_level, risk_report.id");

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    layout->addWidget(buildTopStrip());
    auto* split = new QSplitter(Qt::Vertical, this);
    split->setObjectName(QStringLiteral("splitOverview"));
    split->setChildrenCollapsible(false);
    split->addWidget(buildTabs());
    split->addWidget(buildReportList());
    // The figures take three parts of the height to the report list's two.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    layout->addWidget(split, 1);

    handle(btnOverviewRun, &QPushButton::clicked, this, &OverviewPage::btnOverviewRunClick);
    handle(btnExportPdf, &QPushButton::clicked, this, &OverviewPage::btnExportPdfClick);
    handle(btnExportXlsx, &QPushButton::clicked, this, &OverviewPage::btnExportXlsxClick);
    handle(cxGridOverviewMonths, &DataGrid::cellClicked, this,
        &OverviewPage::cxGridOverviewMonthsCellClick);
    handle(cxGridOverviewTopics, &DataGrid::cellClicked, this,
        &OverviewPage::cxGridOverviewTopicsCellClick);
    // The department grid exists only in hospital scope.
    if (cxGridOverviewDepartments)
        handle(cxGridOverviewDepartments, &DataGrid::cellClicked, this,
            &OverviewPage::cxGridOverviewDepartmentsCellClick);

    // Keyboard order: the period, the department, processing, the saves, then the figures.
    QWidget* previous = dsOverview1;
    // Each call puts next after the widget placed before it; previous is captured by reference, so
    // the chain moves along.
    auto chain = [&previous](QWidget* next) {
        setTabOrder(previous, next);
        previous = next;
    };
    chain(dsOverview2);
    // The department box is only made in hospital scope.
    if (cbOverviewDepartment)
        chain(cbOverviewDepartment);
    chain(btnOverviewRun);
    chain(btnExportPdf);
    chain(btnExportXlsx);
    chain(tabsOverview);
    chain(cxGridOverviewMonths);
    chain(cxGridOverviewTopics);
    if (cxGridOverviewDepartments)
        chain(cxGridOverviewDepartments);
    chain(cxGridOverviewAck);
    chain(cxGridOverviewReports);
}

QWidget* OverviewPage::buildTopStrip()
{
    auto* strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("PanelOverviewPeriod"));
    strip->setAutoFillBackground(true);
    strip->setBackgroundRole(QPalette::Midlight);
    auto* h = new QHBoxLayout(strip);
    h->setContentsMargins(6, 2, 6, 4);

    auto* box = Look::group(QStringLiteral("  [ ภาพรวมความเสี่ยง: เลือกช่วงเวลา ]  "), strip);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(8, 2, 8, 4);
    dsOverview1 = new MaskedEdit(MaskedEdit::Date, box);
    dsOverview1->setObjectName(QStringLiteral("dsOverview1"));
    dsOverview1->setFixedWidth(120);
    dsOverview2 = new MaskedEdit(MaskedEdit::Date, box);
    dsOverview2->setObjectName(QStringLiteral("dsOverview2"));
    dsOverview2->setFixedWidth(120);
    // The last 12 months: from the first day of the month 11 months ago to today.
    const QDate today = QDate::currentDate();
    // Twelve calendar months ending in the current one. For example, on the 20th of a month the
    // start is the 1st of the month eleven months earlier, so the current month is the twelfth and
    // ends today.
    dsOverview1->setDate(QDate(today.year(), today.month(), 1).addMonths(-11));
    dsOverview2->setDate(today);
    row->addWidget(dsOverview1);
    row->addWidget(new QLabel(QStringLiteral("--"), box));
    row->addWidget(dsOverview2);
    if (m_scope == Scope::Hospital) {
        row->addSpacing(8);
        auto* label = new QLabel(QStringLiteral("หน่วยงาน"), box);
        cbOverviewDepartment = new QComboBox(box);
        cbOverviewDepartment->setObjectName(QStringLiteral("cbOverviewDepartment"));
        cbOverviewDepartment->setMinimumWidth(180);
        // The first entry carries an empty code; chosenDepartment returns it, and the figures read
        // an empty code as all departments.
        cbOverviewDepartment->addItem(QStringLiteral("ทุกหน่วยงาน"), QString());
        label->setBuddy(cbOverviewDepartment);
        row->addWidget(label);
        row->addWidget(cbOverviewDepartment);
    }
    row->addSpacing(8);
    btnOverviewRun = new QPushButton(QStringLiteral("ประมวลผล"), box);
    btnOverviewRun->setObjectName(QStringLiteral("btnOverviewRun"));
    btnOverviewRun->setIcon(Look::icon(QStringLiteral("matrix-process")));
    btnOverviewRun->setMinimumWidth(110);
    row->addWidget(btnOverviewRun);
    h->addWidget(box);
    h->addStretch(1);

    btnExportPdf = new QPushButton(QStringLiteral("ส่งออก PDF"), strip);
    btnExportPdf->setObjectName(QStringLiteral("btnExportPdf"));
    btnExportPdf->setIcon(Look::icon(QStringLiteral("export-png")));
    btnExportPdf->setToolTip(
        QStringLiteral("รายงานสำหรับการประชุม: กราฟ ตาราง และ Matrix ของหัวข้อที่เลือก"));
    btnExportXlsx = new QPushButton(QStringLiteral("ส่งออก Excel"), strip);
    btnExportXlsx->setObjectName(QStringLiteral("btnExportXlsx"));
    btnExportXlsx->setIcon(Look::icon(QStringLiteral("export-csv")));
    btnExportXlsx->setToolTip(QStringLiteral("ทะเบียนรายงานของช่วงเวลาเป็นไฟล์ Excel"));
    // Nothing to save until the figures are shown.
    btnExportPdf->setEnabled(false);
    btnExportXlsx->setEnabled(false);
    h->addWidget(btnExportPdf, 0, Qt::AlignBottom);
    h->addWidget(btnExportXlsx, 0, Qt::AlignBottom);
    return strip;
}

// The chart view is returned through the out parameter so the caller's member points at it. The
// grid is moved into the tab beside it; the grid may grow up to 120 pixels past its minimum width
// while the chart takes the rest.
QWidget* OverviewPage::chartAndGrid(QChartView** view, DataGrid* g, int gridWidth)
{
    auto* tab = new QWidget(this);
    auto* h = new QHBoxLayout(tab);
    h->setContentsMargins(2, 2, 2, 2);
    *view = new QChartView(tab);
    (*view)->setRenderHint(QPainter::Antialiasing);
    (*view)->setMinimumSize(300, 180);
    h->addWidget(*view, 1);
    g->setParent(tab);
    g->setMinimumWidth(gridWidth);
    g->setMaximumWidth(gridWidth + 120);
    h->addWidget(g);
    return tab;
}

QWidget* OverviewPage::buildTabs()
{
    tabsOverview = new QTabWidget(this);
    tabsOverview->setObjectName(QStringLiteral("tabsOverview"));

    cxGridOverviewMonths = grid("cxGridOverviewMonths", this);
    // The grids start bound to the all-department queries; readFigures rebinds each one to the
    // query it actually ran.
    cxGridOverviewMonths->setQuery(QOverviewMonths);
    cxGridOverviewMonths->addColumn(column("colMonth", "month_name", 72, QStringLiteral("เดือน")));
    for (int harm = 0; harm < Overview::HarmGroups; ++harm) {
        const QString field = Overview::harmField(harm);
        // A-B to G-I get 36, the non-clinical 1-2 and 3-4 get 46, and the no-level column gets 72.
        const int width = harm < Overview::HarmN12 ? 36 : harm == Overview::HarmNone ? 72 : 46;
        cxGridOverviewMonths->addColumn(GridColumn::text(
            QStringLiteral("col_") + field, field, width, Overview::harmCaption(harm)));
    }
    cxGridOverviewMonths->addColumn(column("colTotal", "total", 44, QStringLiteral("รวม")));
    tabsOverview->addTab(
        chartAndGrid(&chartMonths, cxGridOverviewMonths, 445), QStringLiteral("รายเดือน"));

    cxGridOverviewTopics = grid("cxGridOverviewTopics", this);
    cxGridOverviewTopics->setQuery(QOverviewTopics);
    cxGridOverviewTopics->addColumn(
        column("colTopicId", "risk_second_choice_id", 44, QStringLiteral("ID")));
    cxGridOverviewTopics->addColumn(column("colTopic", "detail", 220, QStringLiteral("หัวข้อ")));
    cxGridOverviewTopics->addColumn(column("colTopicCount", "cc", 50, QStringLiteral("ครั้ง")));
    // Topics picked here (Ctrl or Shift with the click) get their matrix in the printed report.
    cxGridOverviewTopics->view()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    cxGridOverviewTopics->setToolTip(
        QStringLiteral("เลือกหัวข้อ (Ctrl+คลิก) เพื่อพิมพ์ Matrix ในไฟล์ PDF เมื่อเลือกหน่วยงานเดียว"));
    tabsOverview->addTab(
        chartAndGrid(&chartTopics, cxGridOverviewTopics, 330), QStringLiteral("10 หัวข้อสูงสุด"));

    if (m_scope == Scope::Hospital) {
        cxGridOverviewDepartments = grid("cxGridOverviewDepartments", this);
        cxGridOverviewDepartments->setQuery(QOverviewDepartments);
        cxGridOverviewDepartments->addColumn(
            column("colDepartment", "department", 90, QStringLiteral("หน่วยงาน")));
        cxGridOverviewDepartments->addColumn(
            column("colDepartmentCount", "cc", 60, QStringLiteral("รายงาน")));
        tabsOverview->addTab(chartAndGrid(&chartDepartments, cxGridOverviewDepartments, 170),
            QStringLiteral("รายหน่วยงาน"));
    }

    cxGridOverviewAck = grid("cxGridOverviewAck", this);
    cxGridOverviewAck->setQuery(QOverviewAck);
    cxGridOverviewAck->addColumn(
        column("colAckDepartment", "des_department", 80, QStringLiteral("หน่วยงาน")));
    cxGridOverviewAck->addColumn(column("colWaiting", "waiting", 62, QStringLiteral("รอรับทราบ")));
    cxGridOverviewAck->addColumn(
        column("colAcknowledged", "acknowledged", 70, QStringLiteral("รับทราบแล้ว")));
    cxGridOverviewAck->addColumn(column("colOverdue", "overdue", 76, QStringLiteral("รอเกิน 7 วัน")));
    tabsOverview->addTab(
        chartAndGrid(&chartAck, cxGridOverviewAck, 300), QStringLiteral("การรับทราบ"));
    return tabsOverview;
}

QWidget* OverviewPage::buildReportList()
{
    auto* box = new QWidget(this);
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    lblOverviewReports = new QLabel(QStringLiteral("คลิกแท่งกราฟหรือแถวในตาราง เพื่อดูรายงาน"), box);
    lblOverviewReports->setObjectName(QStringLiteral("lblOverviewReports"));
    v->addWidget(lblOverviewReports);
    cxGridOverviewReports = grid("cxGridOverviewReports", box);
    // Bound to the all-report query until listReports chooses another.
    cxGridOverviewReports->setQuery(QOverviewReports);
    cxGridOverviewReports->addColumn(
        column("colReportTopic", "risk_second_choice_id", 41, QStringLiteral("RSC")));
    cxGridOverviewReports->addColumn(
        column("colReportDetail", "detail_1", 236, QStringLiteral("หัวข้อ")));
    cxGridOverviewReports->addColumn(column("colReportDepartment", "department", 66));
    cxGridOverviewReports->addColumn(column("colReportLevel", "risk_level", 58));
    cxGridOverviewReports->addColumn(column("colReportDate", "event_date", 80));
    cxGridOverviewReports->addColumn(column("colReportTime", "event_time", 70));
    cxGridOverviewReports->addColumn(column("colReportHn", "hn", 74));
    cxGridOverviewReports->addColumn(column("colReportCid", "cid", 100));
    cxGridOverviewReports->addColumn(column("colReportWritten", "write_date_thai", 130));
    cxGridOverviewReports->addColumn(
        column("colReportAddressed", "des_department", 80, QStringLiteral("ถึงหน่วยงาน")));
    cxGridOverviewReports->addColumn(
        column("colReportAck", "des_appove", 60, QStringLiteral("รับทราบ")));
    cxGridOverviewReports->setMinimumHeight(120);
    v->addWidget(cxGridOverviewReports, 1);
    return box;
}

void OverviewPage::pageShown()
{
    // The department list is read once; the figures only when the user processes a period.
    if (m_scope != Scope::Hospital || m_departmentsRead || refusedToSession())
        return;
    QOverviewDepartmentList->close();
    QOverviewDepartmentList->execute();
    for (int r = 0; r < QOverviewDepartmentList->recordCount(); ++r) {
        const QString code
            = Values::text(QOverviewDepartmentList->value(r, QStringLiteral("dep_code")));
        const QString name
            = Values::text(QOverviewDepartmentList->value(r, QStringLiteral("detail")));
        // The text is the code and name two spaces apart, or the code alone when there is no name;
        // the item's data is always the code alone.
        cbOverviewDepartment->addItem(
            name.isEmpty() ? code : code + QStringLiteral("  ") + name, code);
    }
    m_departmentsRead = true;
}

// An empty role or the role User is refused; any other role opens the page.
bool OverviewPage::isOpenTo(const QString& role) { return !role.isEmpty() && role != u"User"; }

QString OverviewPage::closedHint()
{
    return QStringLiteral("ภาพรวมความเสี่ยงใช้ได้เฉพาะผู้รับผิดชอบความเสี่ยงของหน่วยงาน");
}

bool OverviewPage::refusedToSession() const
{
    // The reports listed carry the writers' citizen ids and the patients' HNs: nothing is read
    // for anyone without the rights of the page's scope.
    const bool open
        = m_scope == Scope::Hospital ? Session::isRiskManager() : isOpenTo(Session::role());
    if (open)
        return false;
    // The message says why, and true makes every caller stop before reading anything.
    Dialogs::message(m_scope == Scope::Hospital
            ? QStringLiteral("ภาพรวมของทุกหน่วยงานใช้ได้เฉพาะผู้ที่มีสิทธิ RM หรือ IT เท่านั้น")
            : closedHint());
    return true;
}

std::optional<OverviewPage::Period> OverviewPage::period() const
{
    const std::optional<Period> chosen = periodOfBoxes(dsOverview1, dsOverview2);
    if (!chosen)
        return std::nullopt;
    // The months statement makes at most this many months: a longer period would lose its last.
    const QDate& from = chosen->from;
    // The count starts from the first day of the starting month, as the months statement does. If
    // the month start MaxMonths months later is on or before the end, the end's month would be
    // number MaxMonths or later and would be cut off.
    if (QDate(from.year(), from.month(), 1).addMonths(MaxMonths) <= chosen->to) {
        Dialogs::message(QStringLiteral("ช่วงเวลาต้องไม่เกิน %1 เดือน").arg(MaxMonths));
        return std::nullopt;
    }
    return chosen;
}

QString OverviewPage::chosenDepartment() const
{
    // In own-department scope the session's role serves as the department code, and there is no
    // box to read.
    if (m_scope == Scope::OwnDepartment)
        return Session::role();
    return cbOverviewDepartment->currentData().toString();
}

void OverviewPage::btnOverviewRunClick()
{
    if (refusedToSession())
        return;
    const std::optional<Period> chosen = period();
    if (!chosen)
        return;
    // m_shown is set before reading, because readFigures, listReports, the captions and the
    // exports take the period and department from it, not from the boxes, which the user may
    // change afterwards.
    m_shown = { true, *chosen, chosenDepartment() };
    readFigures();
    showCharts();
    // Cleared after the new figures are shown, so a list from the previous period never stays
    // under them.
    clearReportList();
    btnExportPdf->setEnabled(true);
    btnExportXlsx->setEnabled(true);
}

void OverviewPage::readFigures()
{
    const bool one = !m_shown.department.isEmpty();
    // Each query is closed, given its parameters and run again. xdepartment is bound only for the
    // Dep statements, the only ones that name it.
    auto run = [this, one](Query* q) {
        q->close();
        q->setParam(QStringLiteral("xds1"), m_shown.period.from);
        q->setParam(QStringLiteral("xds2"), m_shown.period.to);
        if (one)
            q->setParam(QStringLiteral("xdepartment"), m_shown.department);
        q->execute();
        return q;
    };
    Query* months = run(one ? QOverviewMonthsDep : QOverviewMonths);
    Query* topics = run(one ? QOverviewTopicsDep : QOverviewTopics);
    Query* ack = run(one ? QOverviewAckDep : QOverviewAck);
    // Stays null outside hospital scope; the departments loop and the grid rebinding both check
    // for that.
    Query* departments = nullptr;
    if (m_scope == Scope::Hospital)
        departments = run(one ? QOverviewDepartmentsDep : QOverviewDepartments);

    m_months.clear();
    for (int r = 0; r < months->recordCount(); ++r) {
        Overview::Month m;
        m.start = months->value(r, QStringLiteral("month_start")).toDate();
        m.label = Values::text(months->value(r, QStringLiteral("month_name")));
        for (int harm = 0; harm < Overview::HarmGroups; ++harm)
            m.counts[harm] = Values::toInt(months->value(r, Overview::harmField(harm)));
        m.total = Values::toInt(months->value(r, QStringLiteral("total")));
        m_months << m;
    }
    m_topics.clear();
    for (int r = 0; r < topics->recordCount(); ++r) {
        const QVariant key = topics->value(r, QStringLiteral("risk_second_choice_id"));
        // A missing topic keeps a null key, so a click lists the reports with no topic through the
        // null-safe test; other keys are turned into ints, as the PDF export later reads them.
        m_topics << Overview::Count { key.isNull() ? QVariant() : QVariant(Values::toInt(key)),
            Values::text(topics->value(r, QStringLiteral("detail"))),
            Values::toInt(topics->value(r, QStringLiteral("cc"))) };
    }
    m_departments.clear();
    for (int r = 0; departments && r < departments->recordCount(); ++r) {
        const QVariant code = departments->value(r, QStringLiteral("department"));
        // Key and label are both the code. With one department chosen this is the single row of
        // departmentsDepSql.
        m_departments << Overview::Count { code, Values::text(code),
            Values::toInt(departments->value(r, QStringLiteral("cc"))) };
    }
    m_ack.clear();
    for (int r = 0; r < ack->recordCount(); ++r)
        m_ack << Overview::Ack { Values::text(ack->value(r, QStringLiteral("des_department"))),
            Values::toInt(ack->value(r, QStringLiteral("waiting"))),
            Values::toInt(ack->value(r, QStringLiteral("acknowledged"))),
            Values::toInt(ack->value(r, QStringLiteral("overdue"))) };

    // The grids show the very rows the charts are built from, whichever statement of each pair
    // ran.
    cxGridOverviewMonths->setQuery(months);
    cxGridOverviewTopics->setQuery(topics);
    cxGridOverviewAck->setQuery(ack);
    if (cxGridOverviewDepartments)
        cxGridOverviewDepartments->setQuery(departments);
}

void OverviewPage::setChart(QChartView* view, QChart* chart)
{
    QChart* old = view->chart();
    view->setChart(chart);
    // The view gives the old chart back to the caller.
    delete old;
}

void OverviewPage::showCharts()
{
    QChart* months = Overview::monthsChart(m_months);
    setChart(chartMonths, months);
    // The charts are made anew on each run, so their bar sets are connected anew; the old
    // connections end when setChart deletes the old chart. A set's clicked index is the category,
    // which is the month's row in m_months.
    for (QAbstractSeries* s : months->series()) {
        if (auto* bars = qobject_cast<QAbstractBarSeries*>(s))
            for (QBarSet* set : bars->barSets())
                connect(set, &QBarSet::clicked, this,
                    [this](int index) { guarded([&] { monthClicked(index); }); });
    }
    QChart* topics = Overview::topicsChart(m_topics);
    setChart(chartTopics, topics);
    for (QAbstractSeries* s : topics->series()) {
        if (auto* bars = qobject_cast<QAbstractBarSeries*>(s))
            for (QBarSet* set : bars->barSets())
                // Drawn from the bottom up: the first topic is the last bar.
                connect(set, &QBarSet::clicked, this, [this](int index) {
                    // With ten topics, the bottom bar (index 0) is topic 9 and the top bar (index
                    // 9) is topic 0.
                    guarded([&] { topicClicked(int(m_topics.size()) - 1 - index); });
                });
    }
    // The category index is the row in m_departments, since the chart shows the first rows of that
    // list in the same order.
    if (chartDepartments) {
        QChart* departments = Overview::departmentsChart(m_departments);
        setChart(chartDepartments, departments);
        for (QAbstractSeries* s : departments->series()) {
            if (auto* bars = qobject_cast<QAbstractBarSeries*>(s))
                for (QBarSet* set : bars->barSets())
                    connect(set, &QBarSet::clicked, this,
                        [this](int index) { guarded([&] { departmentClicked(index); }); });
        }
    }
    // The acknowledgement chart gets no click handler.
    setChart(chartAck, Overview::ackChart(m_ack));
}

QChart* OverviewPage::monthsChartShown() const { return chartMonths->chart(); }

QString OverviewPage::reportListCaption() const { return lblOverviewReports->text(); }

QString OverviewPage::departmentCaption() const
{
    return m_shown.department.isEmpty() ? QStringLiteral("ทุกหน่วยงาน")
                                        : QStringLiteral("หน่วยงาน ") + m_shown.department;
}

QString OverviewPage::periodCaption() const
{
    return QStringLiteral("ช่วงเวลา %1 - %2")
        .arg(thaiDay(m_shown.period.from), thaiDay(m_shown.period.to));
}

void OverviewPage::listReports(const QDate& from, const QDate& to, const QString& department,
    const std::optional<QVariant>& topic, const QString& caption)
{
    if (refusedToSession())
        return;
    // A risk person's lists are the own department's whatever was clicked.
    QString dep = department.isEmpty() ? m_shown.department : department;
    if (m_scope == Scope::OwnDepartment)
        dep = Session::role();
    Query* q = nullptr;
    // A set topic selects the topic statements, even when it holds a null QVariant; a null value
    // then matches the reports with no topic through <=>.
    if (topic)
        q = dep.isEmpty() ? QOverviewReportsTopic : QOverviewReportsTopicDep;
    else
        q = dep.isEmpty() ? QOverviewReports : QOverviewReportsDep;
    q->close();
    // The bar's dates are clamped to the shown period. For a period starting on the 15th, its
    // first month lists reports from the 15th, not the 1st, and the last month stops at the
    // period's end day.
    q->setParam(QStringLiteral("xds1"), qMax(from, m_shown.period.from));
    q->setParam(QStringLiteral("xds2"), qMin(to, m_shown.period.to));
    if (!dep.isEmpty())
        q->setParam(QStringLiteral("xdepartment"), dep);
    if (topic)
        q->setParam(QStringLiteral("xtopic"), *topic);
    // The grid is bound to the chosen query before the query runs.
    cxGridOverviewReports->setQuery(q);
    q->execute();
    lblOverviewReports->setText(
        QStringLiteral("รายงาน: %1   %2")
            .arg(caption,
                dep.isEmpty() ? QStringLiteral("ทุกหน่วยงาน") : QStringLiteral("หน่วยงาน ") + dep));
}

void OverviewPage::clearReportList()
{
    // The reports of the figures shown before are not this period's.
    for (Query* q :
        { QOverviewReports, QOverviewReportsDep, QOverviewReportsTopic, QOverviewReportsTopicDep })
        q->close();
    // The label goes back to its first prompt.
    lblOverviewReports->setText(QStringLiteral("คลิกแท่งกราฟหรือแถวในตาราง เพื่อดูรายงาน"));
}

void OverviewPage::monthClicked(int index)
{
    // Ignores clicks before the first run and indexes outside the list, such as the -1 from a grid
    // with no query.
    if (!m_shown.valid || index < 0 || index >= m_months.size())
        return;
    const Overview::Month& m = m_months.at(index);
    // The last day of the month: a month starting on the 1st of February ends on the 1st of March
    // minus one day, the 28th or 29th.
    listReports(m.start, m.start.addMonths(1).addDays(-1), {}, std::nullopt, m.label);
}

void OverviewPage::topicClicked(int index)
{
    if (!m_shown.valid || index < 0 || index >= m_topics.size())
        return;
    const Overview::Count& t = m_topics.at(index);
    // The whole shown period, narrowed to the topic; a topic with a null key gets a caption with
    // an empty id and name.
    listReports(m_shown.period.from, m_shown.period.to, {}, t.key,
        QStringLiteral("หัวข้อ %1 %2").arg(t.key.toString(), t.label));
}

void OverviewPage::departmentClicked(int index)
{
    if (!m_shown.valid || index < 0 || index >= m_departments.size())
        return;
    const Overview::Count& d = m_departments.at(index);
    // Reports with no department, whether NULL or an empty code, cannot be listed by department,
    // so the user is told instead.
    if (d.key.isNull() || d.label.isEmpty()) {
        Dialogs::message(QStringLiteral("รายงานเหล่านี้ไม่ระบุหน่วยงาน"));
        return;
    }
    // The department is the row's code, and the caption is the whole period.
    listReports(m_shown.period.from, m_shown.period.to, d.label, std::nullopt, periodCaption());
}

void OverviewPage::cxGridOverviewMonthsCellClick()
{
    // The grid's current row, or -1 when the grid has no query; monthClicked ignores -1.
    monthClicked(cxGridOverviewMonths->query() ? cxGridOverviewMonths->query()->currentRow() : -1);
}

void OverviewPage::cxGridOverviewTopicsCellClick()
{
    topicClicked(cxGridOverviewTopics->query() ? cxGridOverviewTopics->query()->currentRow() : -1);
}

void OverviewPage::cxGridOverviewDepartmentsCellClick()
{
    if (cxGridOverviewDepartments->query())
        departmentClicked(cxGridOverviewDepartments->query()->currentRow());
}

QString OverviewPage::chooseFile(
    const QString& caption, const QString& suffix, const QString& filter)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The suggested name is overview-, then the department or all, then the from and to dates as
    // yyyyMMdd, placed in the user's documents folder.
    const QString base
        = QStringLiteral("overview-%1-%2-%3")
              .arg(m_shown.department.isEmpty() ? QStringLiteral("all") : m_shown.department,
                  m_shown.period.from.toString(QStringLiteral("yyyyMMdd")),
                  m_shown.period.to.toString(QStringLiteral("yyyyMMdd")));
    QString path = m_chooseSaveFile
        ? m_chooseSaveFile(caption, QDir(folder).filePath(base + u'.' + suffix), filter)
        : QString();
    // A name typed without a suffix gets one, e.g. report becomes report.pdf; a name with any
    // suffix is kept as typed.
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += u'.' + suffix;
    return path;
}

void OverviewPage::saved(const QString& path, const QString& note)
{
    Dialogs::message(QStringLiteral("บันทึกไฟล์เรียบร้อย\n") + path + note);
}

void OverviewPage::btnExportPdfClick()
{
    if (!m_shown.valid || refusedToSession())
        return;
    // The topics picked in the grid, in the grid's order.
    QList<int> picked;
    // selectedRows gives view rows, and sourceRow maps them to rows of the topics query, which are
    // the rows of m_topics in the same order. Topics with a null key are skipped.
    const QModelIndexList rows = cxGridOverviewTopics->view()->selectionModel()->selectedRows();
    for (const QModelIndex& index : rows) {
        const int source = cxGridOverviewTopics->sourceRow(index.row());
        if (source >= 0 && source < m_topics.size() && !m_topics.at(source).key.isNull())
            picked << m_topics.at(source).key.toInt();
    }
    const QString path = chooseFile(QStringLiteral("บันทึกภาพรวมความเสี่ยงเป็นไฟล์ PDF"),
        QStringLiteral("pdf"), QStringLiteral("PDF (*.pdf)"));
    if (path.isEmpty())
        return;

    PdfReport report(QStringLiteral("ภาพรวมความเสี่ยง"),
        QStringLiteral("%1   %2").arg(departmentCaption(), periodCaption()));
    // Each section draws a fresh chart from the same lists as the screen; chartImage takes
    // ownership of the chart, so no view's chart is touched. The tables are the grids' rows as
    // shown.
    report.addSection({ QStringLiteral("จำนวนรายงานต่อเดือน"),
        Overview::chartImage(Overview::monthsChart(m_months), printedChartSize),
        tableOf(cxGridOverviewMonths) });
    report.addSection({ QStringLiteral("10 หัวข้อที่มีรายงานมากที่สุด"),
        Overview::chartImage(Overview::topicsChart(m_topics), printedChartSize),
        tableOf(cxGridOverviewTopics) });
    if (cxGridOverviewDepartments)
        report.addSection({ QStringLiteral("จำนวนรายงานต่อหน่วยงาน"),
            Overview::chartImage(Overview::departmentsChart(m_departments), printedChartSize),
            tableOf(cxGridOverviewDepartments) });
    report.addSection({ QStringLiteral("รายงานถึงหน่วยงาน: การรับทราบ"),
        Overview::chartImage(Overview::ackChart(m_ack), printedChartSize),
        tableOf(cxGridOverviewAck) });

    // A matrix is a department's: its likelihood bands are the department's own.
    QString note;
    // Topics picked while all departments are shown add no matrix, only a note to the saved
    // message; with nothing picked, the loop adds nothing.
    if (!picked.isEmpty() && m_shown.department.isEmpty()) {
        note = QStringLiteral("\nไม่มี Matrix ในรายงาน: Matrix คำนวณได้เมื่อเลือกหน่วยงานเดียว");
    } else {
        for (int topic : std::as_const(picked)) {
            // Each matrix is read on the data module's connection for the shown department and
            // period.
            const TopicMatrix matrix = readTopicMatrix(frmDataModule->TavrikConnect, topic,
                m_shown.department, m_shown.period.from, m_shown.period.to);
            PdfReport::Section section;
            section.heading = QStringLiteral("Matrix ") + matrix.title();
            // An incomplete matrix gets a one-cell note with the number of bands the department
            // has, instead of a heat map; four bands are needed.
            if (matrix.complete()) {
                section.picture = matrix.heatMap(RiskHeatMap::PictureSize);
                section.table = { matrix.header, matrix.rows };
            } else {
                section.table = { { QStringLiteral("หมายเหตุ") },
                    { { QStringLiteral("หน่วยงาน %1 มี Mattrix Level ของหัวข้อนี้ %2 ระดับ "
                                       "ต้องมีครบ 4 ระดับจึงจะคำนวณ Matrix ได้")
                            .arg(m_shown.department)
                            .arg(matrix.bands) } } };
            }
            report.addSection(section);
        }
    }

    QString error;
    // A failed write shows the error and skips the saved message.
    if (!report.write(path, &error)) {
        Dialogs::error(QStringLiteral("บันทึกไฟล์ไม่สำเร็จ ") + path + QStringLiteral("\n") + error);
        return;
    }
    saved(path, note);
}

void OverviewPage::btnExportXlsxClick()
{
    if (!m_shown.valid || refusedToSession())
        return;
    const QString path = chooseFile(QStringLiteral("บันทึกทะเบียนรายงานเป็นไฟล์ Excel"),
        QStringLiteral("xlsx"), QStringLiteral("Excel (*.xlsx)"));
    if (path.isEmpty())
        return;
    // A risk person's register is the own department's only.
    const QString department
        = m_scope == Scope::OwnDepartment ? Session::role() : m_shown.department;
    RiskRegister reg(frmDataModule->TavrikConnect);
    XlsxExport::Sheet sheet = reg.read(m_shown.period.from, m_shown.period.to, department);
    // A register that brings no preface of its own gets a title, the department and the period.
    if (sheet.preface.isEmpty())
        sheet.preface << QStringList { QStringLiteral("ทะเบียนรายงานความเสี่ยง"),
            department.isEmpty() ? QStringLiteral("ทุกหน่วยงาน")
                                 : QStringLiteral("หน่วยงาน ") + department,
            periodCaption() };
    QString error;
    if (!XlsxExport::write(path, { sheet }, &error)) {
        Dialogs::error(QStringLiteral("บันทึกไฟล์ไม่สำเร็จ ") + path + QStringLiteral("\n") + error);
        return;
    }
    saved(path);
}
