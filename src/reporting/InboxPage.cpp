#include "InboxPage.h"

#include "core/Globals.h"
#include "data/Query.h"
#include "data/Session.h"
#include "data/Values.h"
#include "data/frm_DataModule.h"
#include "widgets/DataGrid.h"
#include "widgets/Dialogs.h"
#include "widgets/Handlers.h"
#include "widgets/Look.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

// A department's rows are chosen by its code exactly, as the login makes it the role: the
// site's collation would take "rm" or "RM " for "RM". In each statement the first comparison
// keeps the index usable, the second makes it exact.
const char* const inboxSql
    = "SELECT risk_report.id, risk_report.serial, risk_report.event_date, "
      "risk_report.event_time, risk_report.clinic_choice, risk_report.risk_level, "
      "risk_second_choice.detail AS topic, risk_report.event, risk_report.problem_solving, "
      "risk_department.detail AS writer_department\n"
      "FROM risk_report\n"
      "LEFT JOIN risk_second_choice ON risk_report.risk_second_choice = "
      "risk_second_choice.risk_second_choice_id\n"
      "LEFT JOIN risk_department ON risk_report.department = risk_department.dep_code\n"
      "WHERE risk_report.des_department = :xdep_code "
      "AND risk_report.des_department = binary :xdep_code AND risk_report.des_appove = 'N'\n"
      "ORDER BY risk_report.event_date DESC, risk_report.event_time DESC, risk_report.id DESC";

// Both conditions in the one statement: a report another user has just acknowledged, or one no
// longer addressed here, is left alone.
const char* const acknowledgeSql
    = "UPDATE risk_report SET des_appove = 'Y'\n"
      "WHERE id = :xid AND des_department = :xdep_code AND des_department = binary :xdep_code "
      "AND des_appove = 'N'";

// What an acknowledgement leaves behind, whoever made it.
const char* const acknowledgedSql
    = "SELECT id FROM risk_report\n"
      "WHERE id = :xid AND des_department = :xdep_code AND des_department = binary :xdep_code "
      "AND des_appove = 'Y'";

} // namespace

InboxPage::InboxPage(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("InboxPage"));
    auto makeQuery = [this](const char* name, const char* sql) {
        return windowQuery(name, QString::fromUtf8(sql), this);
    };
    QInbox = makeQuery("QInbox", inboxSql);
    UAcknowledge = makeQuery("UAcknowledge", acknowledgeSql);
    QAcknowledged = makeQuery("QAcknowledged", acknowledgedSql);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 8, 10, 8);
    // The list above, the focused report's texts below; the user may give either more room.
    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("InboxSplitter"));
    splitter->setChildrenCollapsible(false);

    auto* box = Look::group(QStringLiteral("   รายงานที่ส่งถึงหน่วยงาน รอรับทราบ   "), splitter);
    auto* boxLayout = new QVBoxLayout(box);
    cxGridInbox = new DataGrid(box);
    cxGridInbox->setObjectName(QStringLiteral("cxGridInbox"));
    cxGridInbox->setViewName(QStringLiteral("cxGridInboxDBTableView1"));
    cxGridInbox->addColumn(GridColumn::rowNumber(
        QStringLiteral("cxGridInboxDBTableView1Column1"), QStringLiteral("[ ID ]"), 45));
    auto add = [this](const char* field, int width, const QString& caption) {
        cxGridInbox->addColumn(
            GridColumn::text(QStringLiteral("cxGridInboxDBTableView1") + QLatin1String(field),
                QLatin1String(field), width, caption));
    };
    add("serial", 120, QStringLiteral("serial"));
    add("event_date", 80, QStringLiteral("วันที่"));
    add("event_time", 70, QStringLiteral("เวลา"));
    add("clinic_choice", 90, QStringLiteral("ประเภท"));
    add("risk_level", 60, QStringLiteral("ระดับ"));
    add("topic", 220, QStringLiteral("หัวข้อความเสี่ยง"));
    add("event", 300, QStringLiteral("เหตุการณ์"));
    add("writer_department", 160, QStringLiteral("หน่วยงานผู้รายงาน"));
    cxGridInbox->setQuery(QInbox);
    boxLayout->addWidget(cxGridInbox);
    splitter->addWidget(box);

    auto* pane = new QWidget(splitter);
    pane->setObjectName(QStringLiteral("InboxReadingPane"));
    auto* paneLayout = new QHBoxLayout(pane);
    paneLayout->setContentsMargins(0, 0, 0, 0);
    auto addMemo = [&](const QString& caption, const char* name) {
        auto* memoBox = Look::group(caption, pane);
        auto* v = new QVBoxLayout(memoBox);
        v->setContentsMargins(6, 2, 6, 4);
        auto* memo = new QPlainTextEdit(memoBox);
        memo->setObjectName(QString::fromLatin1(name));
        memo->setReadOnly(true);
        memo->setTabChangesFocus(true);
        v->addWidget(memo);
        paneLayout->addWidget(memoBox, 1);
        return memo;
    };
    mmInboxEvent = addMemo(QStringLiteral("  เหตุการณ์  "), "mmInboxEvent");
    mmInboxProblem_solving
        = addMemo(QStringLiteral("  การแก้ไขเบื้องต้น    "), "mmInboxProblem_solving");
    splitter->addWidget(pane);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    layout->addWidget(splitter, 1);

    btnAcknowledge = new QPushButton(QStringLiteral("รับทราบ"), this);
    btnAcknowledge->setObjectName(QStringLiteral("btnAcknowledge"));
    btnAcknowledge->setIcon(Look::icon(QStringLiteral("ack-done")));
    btnAcknowledge->setMinimumSize(131, 37);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnAcknowledge);
    layout->addLayout(buttons);

    handle(btnAcknowledge, &QPushButton::clicked, this, &InboxPage::btnAcknowledgeClick);
    connect(QInbox, &Query::currentRowChanged, this, &InboxPage::showFocused);
    connect(QInbox, &Query::reset, this, &InboxPage::showFocused);
    showFocused();
}

int InboxPage::load()
{
    QInbox->close();
    QInbox->setParam(QStringLiteral("xdep_code"), Session::role());
    try {
        QInbox->execute();
    } catch (const DbError&) {
        // The list is empty now; the count must not stand for it.
        emit waitingChanged(-1);
        throw;
    }
    emit waitingChanged(QInbox->recordCount());
    return QInbox->recordCount();
}

void InboxPage::showFocused()
{
    const bool focused = QInbox->currentRow() >= 0;
    btnAcknowledge->setEnabled(focused);
    mmInboxEvent->setPlainText(focused ? QInbox->asText(QStringLiteral("event")) : QString());
    mmInboxProblem_solving->setPlainText(
        focused ? QInbox->asText(QStringLiteral("problem_solving")) : QString());
}

bool InboxPage::acknowledged(int id, const QString& department)
{
    QAcknowledged->close();
    QAcknowledged->setParam(QStringLiteral("xid"), id);
    QAcknowledged->setParam(QStringLiteral("xdep_code"), department);
    QAcknowledged->execute();
    return !QAcknowledged->isEmpty();
}

void InboxPage::btnAcknowledgeClick()
{
    if (QInbox->currentRow() < 0)
        return;
    // The report the user reads and confirms, whatever happens to the list meanwhile.
    const int id = QInbox->asInt(QStringLiteral("id"));
    const QString department = Session::role();
    if (!Dialogs::confirm(QStringLiteral("รับทราบรายงาน serial %1 ?")
                              .arg(QInbox->asText(QStringLiteral("serial")))))
        return;
    bool done = false;
    try {
        // After a lost reply the report is looked up before the user is told anything.
        const WriteOnce::Outcome outcome = m_acknowledge.run(
            *UAcknowledge->connection(),
            [&] {
                UAcknowledge->close();
                UAcknowledge->setParam(QStringLiteral("xid"), id);
                UAcknowledge->setParam(QStringLiteral("xdep_code"), department);
                UAcknowledge->execute();
            },
            [&] { return acknowledged(id, department); },
            // Guarded by the flag it sets: a second run after a conflict changes nothing twice.
            WriteOnce::OnConflict::RetryOnce);
        done = outcome == WriteOnce::Outcome::FoundDone || UAcknowledge->rowsAffected() == 1;
    } catch (const DbError& e) {
        QString text = QStringLiteral("บันทึกข้อมูลไม่สำเร็จ\n") + e.message();
        if (m_acknowledge.outcomeUnknown())
            text += QStringLiteral("\nยังไม่ทราบว่ารับทราบรายงานแล้วหรือไม่: "
                                   "เปิดรายการอีกครั้งเมื่อเชื่อมต่อได้เพื่อตรวจสอบ");
        Dialogs::error(text);
        // What waits may have changed: the list is read again. The user has just been told of
        // the failure; a list that cannot be read stays empty, its count unknown.
        trap([this] { load(); });
        return;
    }
    load();
    if (!done)
        Dialogs::message(QStringLiteral("รายงานนี้ได้รับทราบไปแล้ว หรือไม่ได้ส่งถึงหน่วยงานนี้แล้ว"));
}
