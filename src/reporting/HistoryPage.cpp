#include "HistoryPage.h"

#include "core/Globals.h"
#include "data/LikePattern.h"
#include "data/Query.h"
#include "data/Session.h"
#include "data/Values.h"
#include "data/frm_DataModule.h"
#include "widgets/DataGrid.h"
#include "widgets/Dialogs.h"
#include "widgets/Handlers.h"
#include "widgets/Look.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// What the filter strip asks for: only the conditions of the filters in use go into the
// statement (their values as parameters), the same in the keys and in the rows (a report
// changed meanwhile so that it no longer matches is left out). Without a filter the keys are
// read from the writer's index alone; with one, the writer's reports are still found by that
// index in order and the conditions are checked on them alone.
const char* const ackFilterSql
    = "AND CASE WHEN COALESCE(risk_report.des_department, '') = '' THEN '-' "
      "ELSE risk_report.des_appove END = :xack\n";
const char* const typeFilterSql = "AND risk_report.clinic_choice = :xtype\n";
const char* const levelFilterSql
    = "AND CASE WHEN COALESCE(risk_report.risk_level, '') = '' THEN '-' "
      "ELSE risk_report.risk_level END = :xlevel\n";
const char* const searchFilterSql
    = "AND (risk_report.hn LIKE :xsearch ESCAPE '!' "
      "OR EXISTS (SELECT 1 FROM risk_second_choice AS topic "
      "WHERE topic.risk_second_choice_id = risk_report.risk_second_choice "
      "AND topic.detail LIKE :xsearch ESCAPE '!') "
      "OR risk_report.event LIKE :xsearch ESCAPE '!' "
      "OR risk_report.problem_solving LIKE :xsearch ESCAPE '!')\n";
// The combo boxes' value for "every one".
const QString anyValue = QStringLiteral("*");

// ack_state: whether the department a report named has acknowledged it; empty when it named none.
// Read a page at a time (keysSql gives the order), so that a long history opens as fast as a
// short one.
const char* const reportSql
    = "SELECT *, CASE WHEN COALESCE(risk_report.des_department, '') = '' THEN '' "
      "ELSE risk_report.des_appove END AS ack_state\n"
      "FROM risk_report\n"
      "LEFT JOIN risk_main_choice on risk_report.risk_main_choice  = risk_main_choice.main_id\n"
      "LEFT JOIN risk_second_choice on risk_report.risk_second_choice = "
      "risk_second_choice.risk_second_choice_id\n"
      "LEFT JOIN risk_effect on risk_report.effect = risk_effect.effect_id\n"
      "WHERE risk_report.cid = :xcid AND risk_report.id IN (:xpage_keys)\n";
// Newest first, so the report just written is at the top; the writer's index alone serves it.
// The filter goes between the two.
const char* const reportKeysSql
    = "SELECT risk_report.id FROM risk_report WHERE risk_report.cid = :xcid\n";
const char* const reportKeysOrder
    = "ORDER BY risk_report.event_date DESC, risk_report.event_time DESC, risk_report.id DESC";

// How long typing in the search box waits before the list is read.
constexpr int searchDelayMs = 300;

// The writer's id is part of the delete: a report that is not one's own is never removed, even
// when its id reaches this page.
const char* const deleteSql = "delete from risk_report where id = :xrisk_report_id and cid = :xcid";
// What the delete removes, if it is still there.
const char* const storedSql
    = "select id from risk_report where id = :xrisk_report_id and cid = :xcid";

GridColumn column(const char* name, const char* field, int width)
{
    return GridColumn::text(QLatin1String(name), QLatin1String(field), width);
}

} // namespace

HistoryPage::HistoryPage(const RiskLookups& lookups, QWidget* parent)
    : QWidget(parent)
    , m_lookups(lookups)
{
    setObjectName(QStringLiteral("ViewPage"));

    QRisk_Report = pagedWindowQuery("QRisk_Report", QString::fromUtf8(reportSql),
        QString::fromUtf8(reportKeysSql) + QString::fromUtf8(reportKeysOrder), QStringLiteral("id"),
        this);
    DelRisk_report = windowQuery("DelRisk_report", QString::fromUtf8(deleteSql), this);
    QReportStored = windowQuery("QReportStored", QString::fromUtf8(storedSql), this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 8, 10, 8);
    layout->setSpacing(6);

    layout->addLayout(buildFilterStrip());

    auto* box = Look::group(QStringLiteral("   ประวัติการเขียนความเสี่ยง   "), this);
    box->setObjectName(QStringLiteral("scGroupBox8"));
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(4, 4, 4, 4);
    cxGrid2 = new DataGrid(box);
    cxGrid2->setObjectName(QStringLiteral("cxGrid2"));
    cxGrid2->setViewName(QStringLiteral("cxGrid2DBTableView1"));
    // Widths fit the texts in the program's font ("NON CLINIC", a topic's name).
    cxGrid2->addColumn(GridColumn::rowNumber(
        QStringLiteral("cxGrid2DBTableView1Column1"), QStringLiteral("[ ID ]"), 45));
    // Second, where it is seen without scrolling: has the department acknowledged it?
    GridColumn ack = GridColumn::picture(QStringLiteral("cxGrid2DBTableView1ack_state"),
        QStringLiteral("ack_state"), 110, QStringLiteral("การรับทราบ"));
    ack.pictures.insert(QStringLiteral("N"),
        { Look::icon(QStringLiteral("ack-waiting")), QStringLiteral("รอรับทราบ") });
    ack.pictures.insert(QStringLiteral("Y"),
        { Look::icon(QStringLiteral("ack-done")), QStringLiteral("รับทราบแล้ว") });
    // A site's own values show as they are.
    ack.unmappedAsText = true;
    cxGrid2->addColumn(ack);
    cxGrid2->addColumn(column("cxGrid2DBTableView1hn", "hn", 85));
    cxGrid2->addColumn(column("cxGrid2DBTableView1clinic_choice", "clinic_choice", 90));
    cxGrid2->addColumn(column("cxGrid2DBTableView1risk_level", "risk_level", 78));
    cxGrid2->addColumn(column("cxGrid2DBTableView1risk_clinic", "risk_clinic", 197));
    cxGrid2->addColumn(column("cxGrid2DBTableView1event_date", "event_date", 73));
    cxGrid2->addColumn(column("cxGrid2DBTableView1event_time", "event_time", 100));
    cxGrid2->addColumn(column("cxGrid2DBTableView1des_department", "des_department", 94));
    cxGrid2->addColumn(column("cxGrid2DBTableView1detail_1", "detail_1", 220));
    cxGrid2->addColumn(column("cxGrid2DBTableView1detail", "detail", 153));
    cxGrid2->addColumn(column("cxGrid2DBTableView1detail_2", "detail_2", 80));
    cxGrid2->setQuery(QRisk_Report);
    boxLayout->addWidget(cxGrid2);
    box->setFixedHeight(413);
    layout->addWidget(box);

    btnDeleteReccord = new QPushButton(QStringLiteral("ลบประวัติการบันทึก"), this);
    btnDeleteReccord->setObjectName(QStringLiteral("btnDeleteReccord"));
    btnDeleteReccord->setIcon(Look::icon(QStringLiteral("history-delete")));
    btnDeleteReccord->setMinimumSize(131, 37);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnDeleteReccord);
    buttons->addSpacing(12);
    layout->addLayout(buttons);
    layout->addStretch(1);

    handle(btnDeleteReccord, &QPushButton::clicked, this, &HistoryPage::btnDeleteReccordClick);

    // The keyboard follows the strip, then the list and its button.
    setTabOrder(edHistorySearch, cbHistoryAck);
    setTabOrder(cbHistoryAck, cbHistoryType);
    setTabOrder(cbHistoryType, cbHistoryLevel);
    setTabOrder(cbHistoryLevel, cxGrid2->view());
    setTabOrder(cxGrid2->view(), btnDeleteReccord);
}

QLayout* HistoryPage::buildFilterStrip()
{
    auto* strip = new QHBoxLayout;
    strip->setSpacing(6);

    edHistorySearch = new QLineEdit(this);
    edHistorySearch->setObjectName(QStringLiteral("edHistorySearch"));
    edHistorySearch->setPlaceholderText(QStringLiteral("HN, หัวข้อ, เหตุการณ์ หรือการแก้ไข"));
    edHistorySearch->setClearButtonEnabled(true);
    edHistorySearch->setMaxLength(200);
    auto* searchLabel = new QLabel(QStringLiteral("ค้นหา :"), this);
    searchLabel->setBuddy(edHistorySearch);
    strip->addWidget(searchLabel);
    strip->addWidget(edHistorySearch, 1);

    auto addChoice = [&](const char* name, const QString& caption,
                         const QList<QPair<QString, QString>>& items) {
        auto* box = new QComboBox(this);
        box->setObjectName(QLatin1String(name));
        for (const auto& [text, code] : items)
            box->addItem(text, code);
        auto* label = new QLabel(caption, this);
        label->setBuddy(box);
        strip->addSpacing(6);
        strip->addWidget(label);
        strip->addWidget(box);
        return box;
    };
    cbHistoryAck = addChoice("cbHistoryAck", QStringLiteral("การรับทราบ :"),
        { { QStringLiteral("ทั้งหมด"), anyValue },
            { QStringLiteral("รอรับทราบ"), QStringLiteral("N") },
            { QStringLiteral("รับทราบแล้ว"), QStringLiteral("Y") },
            { QStringLiteral("ไม่ได้ส่งถึงหน่วยงานใด"), QStringLiteral("-") } });
    // As the entry page tells them apart.
    cbHistoryType = addChoice("cbHistoryType", QStringLiteral("ประเภท :"),
        { { QStringLiteral("ทุกประเภท"), anyValue },
            { QStringLiteral("CLINIC"), QStringLiteral("CLINIC") },
            { QStringLiteral("NON CLINIC"), QStringLiteral("NON CLINIC") } });
    QList<QPair<QString, QString>> levels { { QStringLiteral("ทุกระดับ"), anyValue } };
    for (const char* level : { "A", "B", "C", "D", "E", "F", "G", "H", "I", "1", "2", "3", "4" })
        levels.append({ QLatin1String(level), QLatin1String(level) });
    levels.append({ QStringLiteral("ไม่ระบุระดับ"), QStringLiteral("-") });
    cbHistoryLevel = addChoice("cbHistoryLevel", QStringLiteral("ระดับ :"), levels);

    // Typing waits for a pause; a choice reads at once. Either way the read is put off, never
    // dropped, while another statement is under way.
    m_filterDelay = new QTimer(this);
    m_filterDelay->setSingleShot(true);
    connect(m_filterDelay, &QTimer::timeout, this, [this] { later(this, [this] { load(); }); });
    connect(edHistorySearch, &QLineEdit::textChanged, this,
        [this] { m_filterDelay->start(searchDelayMs); });
    for (QComboBox* box : { cbHistoryAck, cbHistoryType, cbHistoryLevel })
        connect(box, &QComboBox::currentIndexChanged, this, [this] { m_filterDelay->start(0); });
    return strip;
}

void HistoryPage::pageShown()
{
    // A page just brought up is on screen before the list is read; its rows from last time are
    // not worth laying out and painting, only to be replaced. A page already on screen needs
    // no paint of the list it is about to replace.
    if (!m_onScreen) {
        QRisk_Report->close();
        repaint();
        m_onScreen = true;
    }
    load();
}

void HistoryPage::hideEvent(QHideEvent* event)
{
    m_onScreen = false;
    QWidget::hideEvent(event);
}

// A failure is not swallowed: an empty list must mean "no reports", not "no server".
void HistoryPage::load()
{
    m_filterDelay->stop();
    // Each filter in use: its condition and its value.
    QString filter;
    QList<QPair<QString, QString>> values;
    auto use = [&](const char* condition, const char* name, const QString& value) {
        if (value == anyValue)
            return;
        filter += QString::fromUtf8(condition);
        values.append({ QLatin1String(name), value });
    };
    use(ackFilterSql, "xack", cbHistoryAck->currentData().toString());
    use(typeFilterSql, "xtype", cbHistoryType->currentData().toString());
    use(levelFilterSql, "xlevel", cbHistoryLevel->currentData().toString());
    const QString search = edHistorySearch->text().trimmed();
    if (!search.isEmpty())
        use(searchFilterSql, "xsearch", likeContaining(search));
    if (filter != m_filter) {
        QRisk_Report->setSql(QString::fromUtf8(reportSql) + filter,
            QString::fromUtf8(reportKeysSql) + filter + QString::fromUtf8(reportKeysOrder));
        m_filter = filter;
    }

    QRisk_Report->close();
    QRisk_Report->setParam(QStringLiteral("xcid"), Session::user().cid);
    for (const auto& [name, value] : std::as_const(values))
        QRisk_Report->setParam(name, value);
    QRisk_Report->execute();
}

bool HistoryPage::reportStored(int id, const QString& cid)
{
    QReportStored->close();
    QReportStored->setParam(QStringLiteral("xrisk_report_id"), id);
    QReportStored->setParam(QStringLiteral("xcid"), cid);
    QReportStored->execute();
    return !QReportStored->isEmpty();
}

QVariantList HistoryPage::focusAfterDelete()
{
    const int focused = QRisk_Report->currentRow();
    int shown = cxGrid2->displayRow(focused);
    // The last row read need not be the last report: the one below it may be still to come.
    // A page that cannot be read empties the list: a list that stopped short is not shown whole.
    while (shown >= 0 && shown + 1 >= cxGrid2->rowCount() && QRisk_Report->hasMoreRows()) {
        QRisk_Report->fetchMoreRows();
        shown = cxGrid2->displayRow(focused);
    }
    if (shown < 0)
        return {};
    QVariantList ids;
    for (const int row : { shown + 1, shown - 1 }) {
        const int source = cxGrid2->sourceRow(row);
        if (source >= 0)
            ids << QRisk_Report->value(source, QStringLiteral("id"));
    }
    return ids;
}

void HistoryPage::focusFirstOf(const QVariantList& ids)
{
    for (const QVariant& id : ids) {
        int row = 0;
        for (;;) {
            for (; row < QRisk_Report->recordCount(); ++row) {
                if (Values::sameKey(QRisk_Report->value(row, QStringLiteral("id")), id)) {
                    QRisk_Report->setCurrentRow(row);
                    return;
                }
            }
            if (!QRisk_Report->hasMoreRows())
                break;
            QRisk_Report->fetchMoreRows();
        }
    }
    QRisk_Report->setCurrentRow(-1);
}

void HistoryPage::btnDeleteReccordClick()
{
    // With no row there is nothing to delete; the list is still read again.
    if (QRisk_Report->currentRow() < 0) {
        if (Dialogs::confirm(QStringLiteral("Confirmation")))
            load();
        return;
    }
    const int id = QRisk_Report->asInt(QStringLiteral("id"));
    const QString cid = Session::user().cid;
    // The user confirms the report he sees named, not just "a" report.
    const QString question = QStringLiteral("Confirmation\n\nลบรายงานนี้ออกจากประวัติ\n"
                                            "serial : %1\nวันที่เกิดเหตุ : %2\nหัวข้อ : %3")
                                 .arg(QRisk_Report->asText(QStringLiteral("serial")),
                                     QRisk_Report->asText(QStringLiteral("event_date")),
                                     QRisk_Report->asText(QStringLiteral("detail_1")));
    if (!Dialogs::confirm(question))
        return;
    // Taken before the list is read again: the user stays where he was in it, and a second
    // press never deletes a report he has not looked at.
    const QVariantList nextFocus = focusAfterDelete();
    try {
        // Deleting twice does no harm; but after a lost reply the user is told what happened
        // to the report, not that the delete failed when it was done.
        m_delete.run(
            *DelRisk_report->connection(),
            [&] {
                DelRisk_report->close();
                DelRisk_report->setParam(QStringLiteral("xrisk_report_id"), id);
                DelRisk_report->setParam(QStringLiteral("xcid"), cid);
                DelRisk_report->execute();
            },
            [&] { return !reportStored(id, cid); });
    } catch (const DbError& e) {
        QString text = QStringLiteral("ลบข้อมูลไม่สำเร็จ\n") + e.message();
        if (m_delete.outcomeUnknown())
            text += QStringLiteral("\nยังไม่ทราบว่ารายงานถูกลบแล้วหรือไม่: "
                                   "เปิดประวัติอีกครั้งเมื่อเชื่อมต่อได้เพื่อตรวจสอบ");
        Dialogs::error(text);
        return;
    }
    load();
    focusFirstOf(nextFocus);
}
