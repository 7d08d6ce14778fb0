#include "MatrixPage.h"

#include "core/Globals.h"
#include "data/CsvExport.h"
#include "data/Query.h"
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
#include "widgets/RiskHeatMap.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const char* const reportsSql
    = "SELECT *\n"
      "FROM risk_report\n"
      "LEFT JOIN risk_main_choice on risk_report.risk_main_choice  = "
      "risk_main_choice.main_id\n"
      "LEFT JOIN risk_second_choice on risk_report.risk_second_choice = "
      "risk_second_choice.risk_second_choice_id\n"
      "LEFT JOIN risk_effect on risk_report.effect = risk_effect.effect_id\n"
      "WHERE event_date between :xds1 and :xds2 and department = :xdepartment\n"
      "and department = binary :xdepartment and risk_report.id IN (:xpage_keys)";
// The period's reports of the department in the order of its index (by date), which alone
// serves it; the rows are read a page at a time. A department is its code byte for byte (the
// collation would take "rm" or "RM " for "RM"); the plain comparison keeps the index in use.
const char* const reportKeysSql
    = "SELECT risk_report.id FROM risk_report\n"
      "WHERE event_date between :xds1 and :xds2 and department = :xdepartment\n"
      "and department = binary :xdepartment\n"
      "ORDER BY risk_report.event_date, risk_report.risk_second_choice, risk_report.id";

// One row per topic, by its key: two topics of the same name are counted apart, and reports
// whose topic is gone share one row without a name. The reports are counted per topic on the
// covering index first; only the few groups then meet the topic table. Grouped and aggregated
// columns only, so servers with ONLY_FULL_GROUP_BY run it too.
const char* const countsSql
    = "SELECT risk_second_choice.risk_second_choice_id,MIN(risk_second_choice.detail) AS detail,"
      "CAST(SUM(g.cc) AS SIGNED) AS cc\n"
      "FROM (\n"
      "SELECT risk_second_choice,COUNT(*) AS cc FROM risk_report\n"
      "WHERE event_date between :xds1 and :xds2 and department = :xdepartment\n"
      "and department = binary :xdepartment\n"
      "GROUP BY risk_second_choice) AS g\n"
      "LEFT JOIN risk_second_choice on g.risk_second_choice = "
      "risk_second_choice.risk_second_choice_id\n"
      "group by risk_second_choice.risk_second_choice_id";

// The reports behind one topic's matrix, for the saved file.
const char* const exportReportsSql
    = "SELECT *\n"
      "FROM risk_report\n"
      "LEFT JOIN risk_main_choice on risk_report.risk_main_choice  = risk_main_choice.main_id\n"
      "LEFT JOIN risk_second_choice on risk_report.risk_second_choice = "
      "risk_second_choice.risk_second_choice_id\n"
      "LEFT JOIN risk_effect on risk_report.effect = risk_effect.effect_id\n"
      "WHERE event_date between :xds1 and :xds2 and department = :xdepartment\n"
      "and department = binary :xdepartment\n"
      "and risk_report.risk_second_choice = :xrisk_second_choice\n"
      "ORDER BY event_date, event_time, risk_report.id";

GridColumn column(const char* name, const char* field, int width, const QString& caption = {})
{
    return GridColumn::text(QLatin1String(name), QLatin1String(field), width, caption);
}

DataGrid* grid(const char* name, const char* view, Query* query, QWidget* parent)
{
    auto* g = new DataGrid(parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setViewName(QString::fromLatin1(view));
    g->setQuery(query);
    return g;
}

// The reports the list shows at least, whatever the size of the window.
constexpr int reportRowsShown = 5;

// Height of a grid that shows this many whole rows under its header, with room for a
// horizontal scroll bar.
int heightForRows(const DataGrid* g, int rows)
{
    const QTableView* view = g->view();
    return view->horizontalHeader()->sizeHint().height()
        + rows * view->verticalHeader()->defaultSectionSize()
        + view->horizontalScrollBar()->sizeHint().height() + 2 * view->frameWidth() + 2;
}

// Width that shows any Thai date text as the entry page writes it ("dd mmmm eeee") whole.
int thaiDateWidth(const QFontMetrics& metrics, int atLeast)
{
    int width = atLeast;
    for (int month = 1; month <= 12; ++month) {
        const QString text = FormatThaiDate(
            QStringLiteral("dd mmmm eeee"), QDateTime(QDate(2026, month, 28), QTime(0, 0)));
        // The cell's own margins and a little air.
        width = qMax(width, metrics.horizontalAdvance(text) + 16);
    }
    return width;
}

QColor productColour(const QVariant& value)
{
    bool ok = false;
    const int product = value.isNull() ? 0 : value.toInt(&ok);
    return ok ? RiskHeatMap::colourFor(product) : QColor();
}

// The captions of a grid's declared columns and their values over the rows of a query (the
// grid's own or one with the same fields), in the query's order.
QList<QStringList> gridRows(const DataGrid* g, const Query* q, const QStringList& skip = {})
{
    QList<QStringList> rows;
    QStringList header;
    QStringList fields;
    for (int i = 0; i < g->columnCount(); ++i) {
        const GridColumn& c = g->column(i);
        if (c.field.isEmpty() || skip.contains(c.name))
            continue;
        header << (c.caption.isEmpty() ? c.field : c.caption);
        fields << c.field;
    }
    rows << header;
    for (int r = 0; q && r < q->recordCount(); ++r) {
        QStringList row;
        for (const QString& f : std::as_const(fields))
            row << Values::text(q->value(r, f));
        rows << row;
    }
    return rows;
}

} // namespace

MatrixPage::MatrixPage(const RiskLookups& lookups, QWidget* parent)
    : QWidget(parent)
    , m_lookups(lookups)
{
    setObjectName(QStringLiteral("MattrixPage"));
    m_chooseSaveFile = [this](const QString& caption, const QString& path, const QString& filter) {
        QString chosenFilter;
        QString chosen = QFileDialog::getSaveFileName(this, caption, path, filter, &chosenFilter);
        // A name typed without a suffix takes the one of the type chosen in the dialog.
        if (!chosen.isEmpty() && QFileInfo(chosen).suffix().isEmpty()
            && chosenFilter.contains(QStringLiteral("*.xlsx")))
            chosen += QStringLiteral(".xlsx");
        return chosen;
    };

    auto makeQuery = [this](const char* name, const char* sql) {
        return windowQuery(name, QString::fromUtf8(sql), this);
    };
    QRisk_report2 = pagedWindowQuery("QRisk_report2", QString::fromUtf8(reportsSql),
        QString::fromUtf8(reportKeysSql), QStringLiteral("id"), this);
    QGroup_Risk_report2 = makeQuery("QGroup_Risk_report2", countsSql);
    QMatrixChoice2 = windowQuery("QMatrixChoice2", topicBandsSql(), this);
    QMattrixColor = windowQuery("QMattrixColor", topicMatrixSql(), this);
    QExportReports = makeQuery("QExportReports", exportReportsSql);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    layout->addWidget(buildReportGroup(), 2);
    layout->addWidget(buildPeriodStrip());
    layout->addWidget(buildLowerPart(), 3);

    handle(cxButton3, &QPushButton::clicked, this, &MatrixPage::cxButton3Click);
    handle(cxGrid9, &DataGrid::cellClicked, this, &MatrixPage::cxGridDBTableView7CellClick);
    handle(btnExportCsv, &QPushButton::clicked, this, &MatrixPage::btnExportCsvClick);
    handle(btnExportPng, &QPushButton::clicked, this, &MatrixPage::btnExportPngClick);
    for (DataGrid* g : { cxGrid6, cxGrid7, cxGrid8 })
        connect(g, &DataGrid::cellClicked, this, [this] { emit sharedCellClick(); });

    setTabOrder(ds1, ds2);
    setTabOrder(ds2, cxButton3);
    setTabOrder(cxButton3, cxGrid9);
    setTabOrder(cxGrid9, cxGrid8);
}

QWidget* MatrixPage::buildReportGroup()
{
    auto* box = Look::group(QStringLiteral("   [ หัวข้อความเสี่ยง ]   "), this);
    box->setObjectName(QStringLiteral("scGroupBox17"));
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(4, 2, 4, 4);
    cxGrid6 = grid("cxGrid6", "cxGridDBTableView4", QRisk_report2, box);
    cxGrid6->addColumn(column("cxGridDBTableView4risk_second_choice_id", "risk_second_choice_id",
        41, QStringLiteral("RSC")));
    cxGrid6->addColumn(column("cxGridDBTableView4department", "department", 66));
    cxGrid6->addColumn(column("cxGridDBTableView4cid", "cid", 95));
    cxGrid6->addColumn(column("cxGridDBTableView4write_date_thai", "write_date_thai",
        thaiDateWidth(cxGrid6->view()->fontMetrics(), 103)));
    cxGrid6->addColumn(column("cxGridDBTableView4hn", "hn", 74));
    cxGrid6->addColumn(column("cxGridDBTableView4risk_level", "risk_level", 58));
    cxGrid6->addColumn(column("cxGridDBTableView4event_date", "event_date", 71));
    cxGrid6->addColumn(column("cxGridDBTableView4event_time", "event_time", 79));
    cxGrid6->addColumn(column("cxGridDBTableView4detail_1", "detail_1", 236));
    // The reports stay in sight when the window is small: the lower part gives way first.
    cxGrid6->setMinimumHeight(heightForRows(cxGrid6, reportRowsShown));
    v->addWidget(cxGrid6);
    return box;
}

QWidget* MatrixPage::buildPeriodStrip()
{
    auto* strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("Panel44"));
    strip->setFixedHeight(64);
    strip->setAutoFillBackground(true);
    strip->setBackgroundRole(QPalette::Midlight);
    auto* h = new QHBoxLayout(strip);
    h->setContentsMargins(6, 2, 6, 4);

    auto* box = Look::group(QStringLiteral("  [ เลือกช่วงเวลา ]  "), strip);
    box->setObjectName(QStringLiteral("scGroupBox18"));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(8, 2, 8, 4);
    ds1 = new MaskedEdit(MaskedEdit::Date, box);
    ds1->setObjectName(QStringLiteral("ds1"));
    ds1->setFixedWidth(120);
    ds1->setDate(QDate::currentDate());
    ds2 = new MaskedEdit(MaskedEdit::Date, box);
    ds2->setObjectName(QStringLiteral("ds2"));
    ds2->setFixedWidth(120);
    ds2->setDate(QDate::currentDate());
    cxButton3 = new QPushButton(QStringLiteral("ประมวลผล"), box);
    cxButton3->setObjectName(QStringLiteral("cxButton3"));
    cxButton3->setIcon(Look::icon(QStringLiteral("matrix-process")));
    cxButton3->setMinimumWidth(110);
    row->addWidget(ds1);
    row->addWidget(new QLabel(QStringLiteral("--"), box));
    row->addWidget(ds2);
    row->addSpacing(8);
    row->addWidget(cxButton3);
    h->addWidget(box);
    h->addStretch(1);

    btnExportCsv = new QPushButton(QStringLiteral("ส่งออก CSV"), strip);
    btnExportCsv->setObjectName(QStringLiteral("btnExportCsv"));
    btnExportCsv->setIcon(Look::icon(QStringLiteral("export-csv")));
    btnExportCsv->setToolTip(
        QStringLiteral("บันทึก Matrix และรายงานของหัวข้อนี้เป็นไฟล์ CSV หรือ Excel (.xlsx)"));
    btnExportPng = new QPushButton(QStringLiteral("บันทึกภาพ"), strip);
    btnExportPng->setObjectName(QStringLiteral("btnExportPng"));
    btnExportPng->setIcon(Look::icon(QStringLiteral("export-png")));
    btnExportPng->setToolTip(QStringLiteral("บันทึกภาพ Matrix เป็นไฟล์ PNG"));
    // Nothing to save until a matrix is shown.
    btnExportCsv->setEnabled(false);
    btnExportPng->setEnabled(false);
    h->addWidget(btnExportCsv, 0, Qt::AlignBottom);
    h->addWidget(btnExportPng, 0, Qt::AlignBottom);
    return strip;
}

QWidget* MatrixPage::buildLowerPart()
{
    auto* lower = new QWidget(this);
    auto* h = new QHBoxLayout(lower);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(4);

    auto* left = new QWidget(lower);
    left->setFixedWidth(401);
    auto* lv = new QVBoxLayout(left);
    lv->setContentsMargins(0, 0, 0, 0);
    lv->setSpacing(4);
    cxGrid9 = grid("cxGrid9", "cxGridDBTableView7", QGroup_Risk_report2, left);
    cxGrid9->addColumn(column("cxGridDBTableView7risk_second_choice_id", "risk_second_choice_id",
        33, QStringLiteral("ID")));
    cxGrid9->addColumn(column("cxGridDBTableView7detail", "detail", 304));
    cxGrid9->addColumn(column("cxGridDBTableView7cc", "cc", 45, QStringLiteral("ครั้ง")));
    cxGrid7 = grid("cxGrid7", "cxGridDBTableView5", QMatrixChoice2, left);
    cxGrid7->setMinimumHeight(110);
    cxGrid7->setMaximumHeight(159);
    cxGrid7->addColumn(column("cxGridDBTableView5id", "id", 28));
    cxGrid7->addColumn(
        column("cxGridDBTableView5freq_pattern", "freq_pattern", 49, QStringLiteral("Pattern")));
    cxGrid7->addColumn(column("cxGridDBTableView5freq_min", "freq_min", 56, QStringLiteral("MIN")));
    cxGrid7->addColumn(column("cxGridDBTableView5freq_max", "freq_max", 56, QStringLiteral("MAX")));
    cxGrid7->addColumn(
        column("cxGridDBTableView5freq_level", "freq_level", 56, QStringLiteral("LEVEL")));
    cxGrid7->addColumn(column("cxGridDBTableView5freq_dep", "freq_dep", 56, QStringLiteral("DEP")));
    cxGrid7->addColumn(column(
        "cxGridDBTableView5risk_second_choice", "risk_second_choice", 56, QStringLiteral("RSC")));
    lv->addWidget(cxGrid9, 1);
    lv->addWidget(cxGrid7);

    auto* right = new QWidget(lower);
    auto* rv = new QVBoxLayout(right);
    rv->setContentsMargins(0, 0, 0, 0);
    rv->setSpacing(4);
    cxGrid8 = grid("cxGrid8", "cxGridDBTableView6", QMattrixColor, right);
    // The topic's name is the clicked count row's: kept narrow so that the numbers and their
    // colour fit beside the count grid without scrolling.
    const QHash<QString, int> widths { { QStringLiteral("risk_second_choice"), 40 },
        { QStringLiteral("detail"), 70 }, { QStringLiteral("risk_level"), 58 },
        { QStringLiteral("Severity"), 49 }, { QStringLiteral("freq"), 33 },
        { QStringLiteral("Likelihood"), 58 }, { QStringLiteral("LxS"), 32 } };
    for (const TopicMatrixColumn& c : topicMatrixColumns()) {
        cxGrid8->addColumn(GridColumn::text(QStringLiteral("cxGridDBTableView6") + c.field, c.field,
            widths.value(c.field, 50), c.caption == c.field ? QString() : c.caption));
    }
    GridColumn colour = column("cxGridDBTableView6Color", "LxS", 48, QStringLiteral("Color"));
    colour.background = productColour;
    cxGrid8->addColumn(colour);

    Panel62 = new QWidget(right);
    Panel62->setObjectName(QStringLiteral("Panel62"));
    // Never lower than the panel was drawn; taller as the window grows, so crowded cells keep
    // a legible size.
    Panel62->setMinimumHeight(159);
    auto* pv = new QVBoxLayout(Panel62);
    pv->setContentsMargins(0, 0, 0, 0);
    RiskHeatMap1 = new RiskHeatMap(Panel62);
    RiskHeatMap1->setObjectName(QStringLiteral("RiskHeatMap1"));
    pv->addWidget(RiskHeatMap1);
    // The heat map shows every level at a glance; the grid above scrolls through the details.
    rv->addWidget(cxGrid8, 2);
    rv->addWidget(Panel62, 3);

    h->addWidget(left);
    h->addWidget(right, 1);
    return lower;
}

void MatrixPage::pageShown()
{
    // Nothing is loaded until the user processes a period; what was shown stays.
}

bool MatrixPage::isOpenTo(const QString& role) { return !role.isEmpty() && role != u"User"; }

QString MatrixPage::closedHint()
{
    return QStringLiteral("Matrix ใช้ได้เฉพาะผู้รับผิดชอบความเสี่ยงของหน่วยงาน");
}

bool MatrixPage::refusedToSession() const
{
    // The reports carry the writers' citizen ids and the patients' HNs: staff without a
    // department's risk rights never get a statement run for them here.
    if (isOpenTo(Session::role()))
        return false;
    Dialogs::message(closedHint());
    return true;
}

std::optional<MatrixPage::Period> MatrixPage::period() const { return periodOfBoxes(ds1, ds2); }

void MatrixPage::cxButton3Click()
{
    if (refusedToSession())
        return;
    const std::optional<Period> chosen = period();
    if (!chosen)
        return;
    for (Query* q : { QRisk_report2, QGroup_Risk_report2 }) {
        q->close();
        q->setParam(QStringLiteral("xds1"), chosen->from);
        q->setParam(QStringLiteral("xds2"), chosen->to);
        q->setParam(QStringLiteral("xdepartment"), Session::role());
        q->execute();
    }
}

void MatrixPage::cxGridDBTableView7CellClick()
{
    if (refusedToSession() || !QGroup_Risk_report2->isOpen() || QGroup_Risk_report2->isEmpty())
        return;
    // The matrix is computed for the dates now in the boxes, which must make a period too.
    const std::optional<Period> chosen = period();
    if (!chosen)
        return;
    const QString department = Session::role();
    QMatrixChoice2->close();
    QMatrixChoice2->setParam(QStringLiteral("xrisk_second_choice"),
        QGroup_Risk_report2->asInt(QStringLiteral("risk_second_choice_id")));
    QMatrixChoice2->setParam(QStringLiteral("xfreq_dep"), department);
    QMatrixChoice2->execute();

    // The department's own bands are the ones the matrix uses; another department's bands of
    // the same (public) topic count for nothing here.
    const int bands = QMatrixChoice2->recordCount();
    if (bands != 4) {
        // Another topic's matrix must not stay on screen under this topic's name.
        clearMatrix();
        Dialogs::message(QStringLiteral("หน่วยงาน %1 มี Mattrix Level ของหัวข้อนี้ %2 ระดับ "
                                        "ต้องมีครบ 4 ระดับจึงจะคำนวณ Matrix ได้")
                             .arg(department)
                             .arg(bands));
        return;
    }

    const int topic = QMatrixChoice2->asInt(QStringLiteral("risk_second_choice"));
    clearMatrix();
    QMattrixColor->setParam(QStringLiteral("xrisk_second_choice"), topic);
    QMattrixColor->setParam(QStringLiteral("xfreq_dep"), department);
    QMattrixColor->setParam(QStringLiteral("xds1"), chosen->from);
    QMattrixColor->setParam(QStringLiteral("xds2"), chosen->to);
    QMattrixColor->execute();

    m_matrix.topic = topic;
    m_matrix.topicName = QGroup_Risk_report2->asText(QStringLiteral("detail"));
    m_matrix.department = department;
    m_matrix.from = chosen->from;
    m_matrix.to = chosen->to;
    m_matrix.bands = bands;
    showHeatMap();
    btnExportCsv->setEnabled(true);
    btnExportPng->setEnabled(true);
}

void MatrixPage::clearMatrix()
{
    QMattrixColor->close();
    RiskHeatMap1->clear();
    RiskHeatMap1->setTitle(QString());
    m_matrix = {};
    btnExportCsv->setEnabled(false);
    btnExportPng->setEnabled(false);
}

void MatrixPage::showHeatMap()
{
    m_matrix.takeRows(QMattrixColor);
    RiskHeatMap1->setMarks(m_matrix.marks);
    RiskHeatMap1->setTitle(m_matrix.title());
}

QString MatrixPage::exportBaseName() const
{
    auto day = [](const QDate& d) {
        return d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : QStringLiteral("none");
    };
    return QStringLiteral("matrix-%1-%2-%3")
        .arg(m_matrix.topic)
        .arg(day(m_matrix.from), day(m_matrix.to));
}

QString MatrixPage::chooseFile(const QString& caption, const QString& suffix, const QString& filter)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString suggested = QDir(folder).filePath(exportBaseName() + u'.' + suffix);
    QString path = m_chooseSaveFile ? m_chooseSaveFile(caption, suggested, filter) : QString();
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty())
        path += u'.' + suffix;
    return path;
}

void MatrixPage::readExportReports()
{
    // The reports of the period the matrix was computed for, which the report grid may no
    // longer show.
    QExportReports->close();
    QExportReports->setParam(QStringLiteral("xds1"), m_matrix.from);
    QExportReports->setParam(QStringLiteral("xds2"), m_matrix.to);
    QExportReports->setParam(QStringLiteral("xdepartment"), Session::role());
    QExportReports->setParam(QStringLiteral("xrisk_second_choice"), m_matrix.topic);
    QExportReports->execute();
}

void MatrixPage::btnExportCsvClick()
{
    if (!QMattrixColor->isOpen())
        return;
    const QString path = chooseFile(QStringLiteral("บันทึก Matrix เป็นไฟล์ CSV หรือ Excel"),
        QStringLiteral("csv"), QStringLiteral("CSV (*.csv);;Excel (*.xlsx)"));
    if (path.isEmpty())
        return;
    // The name's suffix says which: a workbook for .xlsx, the comma-separated file otherwise.
    if (QFileInfo(path).suffix().compare(u"xlsx", Qt::CaseInsensitive) == 0) {
        exportXlsx(path);
        return;
    }

    readExportReports();

    QList<QStringList> rows;
    rows << QStringList { QStringLiteral("Matrix"), QString::number(m_matrix.topic),
        m_matrix.topicName };
    rows << QStringList { QStringLiteral("หน่วยงาน"), Session::role() };
    rows << QStringList { QStringLiteral("ช่วงเวลา"), Values::text(m_matrix.from),
        Values::text(m_matrix.to) };
    rows << QStringList();
    // The "Color" column repeats LxS.
    rows << gridRows(cxGrid8, QMattrixColor, { QStringLiteral("cxGridDBTableView6Color") });
    rows << QStringList();
    rows << gridRows(cxGrid6, QExportReports);

    QString error;
    if (!CsvExport::write(path, rows, &error)) {
        Dialogs::error(QStringLiteral("บันทึกไฟล์ไม่สำเร็จ ") + path + QStringLiteral("\n") + error);
        return;
    }
    Dialogs::message(QStringLiteral("บันทึกไฟล์เรียบร้อย\n") + path);
}

void MatrixPage::exportXlsx(const QString& path)
{
    using XlsxExport::Kind;
    readExportReports();

    const QList<QStringList> preface {
        { QStringLiteral("Matrix"), QString::number(m_matrix.topic), m_matrix.topicName },
        { QStringLiteral("หน่วยงาน"), Session::role() },
        { QStringLiteral("ช่วงเวลา"), Values::text(m_matrix.from), Values::text(m_matrix.to) },
        {},
    };

    // The matrix as on screen; its numbers as numbers, the level as the text it is.
    XlsxExport::Sheet matrix;
    matrix.name = QStringLiteral("Matrix %1").arg(m_matrix.topic);
    matrix.preface = preface;
    const QList<TopicMatrixColumn> columns = topicMatrixColumns();
    for (const TopicMatrixColumn& c : columns) {
        const bool text = c.field == u"detail" || c.field == u"risk_level";
        matrix.columns << XlsxExport::Column { c.caption, text ? Kind::Text : Kind::Number,
            c.field == u"detail" ? 40.0 : 0.0 };
    }
    for (const QStringList& row : std::as_const(m_matrix.rows))
        matrix.rows << QVariantList(row.cbegin(), row.cend());

    // Its reports with the report grid's columns: ids and HNs as text, dates as dates.
    XlsxExport::Sheet reports;
    reports.name = QStringLiteral("รายงาน");
    reports.preface = preface;
    const QHash<QString, Kind> kinds { { QStringLiteral("risk_second_choice_id"), Kind::Number },
        { QStringLiteral("event_date"), Kind::Date },
        { QStringLiteral("event_time"), Kind::Time } };
    QStringList fields;
    for (int i = 0; i < cxGrid6->columnCount(); ++i) {
        const GridColumn& c = cxGrid6->column(i);
        if (c.field.isEmpty())
            continue;
        reports.columns << XlsxExport::Column { c.caption.isEmpty() ? c.field : c.caption,
            kinds.value(c.field, Kind::Text) };
        fields << c.field;
    }
    for (int r = 0; r < QExportReports->recordCount(); ++r) {
        QVariantList row;
        for (const QString& f : std::as_const(fields))
            row << QExportReports->value(r, f);
        reports.rows << row;
    }

    QString error;
    if (!XlsxExport::write(path, { matrix, reports }, &error)) {
        Dialogs::error(QStringLiteral("บันทึกไฟล์ไม่สำเร็จ ") + path + QStringLiteral("\n") + error);
        return;
    }
    Dialogs::message(QStringLiteral("บันทึกไฟล์เรียบร้อย\n") + path);
}

void MatrixPage::btnExportPngClick()
{
    if (!QMattrixColor->isOpen())
        return;
    const QString path = chooseFile(QStringLiteral("บันทึกภาพ Matrix เป็นไฟล์ PNG"),
        QStringLiteral("png"), QStringLiteral("PNG (*.png)"));
    if (path.isEmpty())
        return;
    const QImage image = RiskHeatMap1->toImage(RiskHeatMap::PictureSize);
    if (!image.save(path, "PNG")) {
        Dialogs::error(QStringLiteral("บันทึกไฟล์ไม่สำเร็จ ") + path);
        return;
    }
    Dialogs::message(QStringLiteral("บันทึกไฟล์เรียบร้อย\n") + path);
}
