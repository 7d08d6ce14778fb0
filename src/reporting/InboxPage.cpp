#include "InboxPage.h"

#include "core/Globals.h"
#include "data/Query.h"
#include "data/Session.h"
#include "data/frm_DataModule.h"
#include "widgets/DataGrid.h"
#include "widgets/Dialogs.h"
#include "widgets/Handlers.h"
#include "widgets/Look.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const char* const inboxSql
    = "SELECT risk_report.id, risk_report.serial, risk_report.event_date, "
      "risk_report.event_time, risk_report.clinic_choice, risk_report.risk_level, "
      "risk_second_choice.detail AS topic, risk_report.event, "
      "risk_department.detail AS writer_department\n"
      "FROM risk_report\n"
      "LEFT JOIN risk_second_choice ON risk_report.risk_second_choice = "
      "risk_second_choice.risk_second_choice_id\n"
      "LEFT JOIN risk_department ON risk_report.department = risk_department.dep_code\n"
      "WHERE risk_report.des_department = :xdep_code AND risk_report.des_appove = 'N'\n"
      "ORDER BY risk_report.event_date DESC, risk_report.event_time DESC, risk_report.id DESC";

// Both conditions in the one statement: a report another user has just acknowledged, or one no
// longer addressed here, is left alone.
const char* const acknowledgeSql
    = "UPDATE risk_report SET des_appove = 'Y' "
      "WHERE id = :xid AND des_department = :xdep_code AND des_appove = 'N'";

const char* const isDepartmentSql
    = "SELECT count(*) AS n FROM risk_department WHERE dep_code = :xdep_code";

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
    QIsDepartment = makeQuery("QIsDepartment", isDepartmentSql);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 8, 10, 8);
    auto* box = Look::group(QStringLiteral("   รายงานที่ส่งถึงหน่วยงาน รอรับทราบ   "), this);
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
    layout->addWidget(box, 1);

    btnAcknowledge = new QPushButton(QStringLiteral("รับทราบ"), this);
    btnAcknowledge->setObjectName(QStringLiteral("btnAcknowledge"));
    btnAcknowledge->setIcon(Look::icon(QStringLiteral("ack-done")));
    btnAcknowledge->setMinimumSize(131, 37);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnAcknowledge);
    layout->addLayout(buttons);

    handle(btnAcknowledge, &QPushButton::clicked, this, &InboxPage::btnAcknowledgeClick);
}

bool InboxPage::isDepartmentAccount()
{
    if (!Session::isLoggedIn() || Session::role().isEmpty() || Session::role() == u"User")
        return false;
    QIsDepartment->close();
    QIsDepartment->setParam(QStringLiteral("xdep_code"), Session::role());
    QIsDepartment->execute();
    return QIsDepartment->asInt(QStringLiteral("n")) > 0;
}

int InboxPage::load()
{
    QInbox->close();
    QInbox->setParam(QStringLiteral("xdep_code"), Session::role());
    QInbox->execute();
    emit waitingChanged(QInbox->recordCount());
    return QInbox->recordCount();
}

void InboxPage::btnAcknowledgeClick()
{
    if (QInbox->currentRow() < 0)
        return;
    if (!Dialogs::confirm(QStringLiteral("รับทราบรายงาน serial %1 ?")
                              .arg(QInbox->asText(QStringLiteral("serial")))))
        return;
    UAcknowledge->close();
    UAcknowledge->setParam(QStringLiteral("xid"), QInbox->asInt(QStringLiteral("id")));
    UAcknowledge->setParam(QStringLiteral("xdep_code"), Session::role());
    UAcknowledge->execute();
    const bool done = UAcknowledge->rowsAffected() == 1;
    load();
    if (!done)
        Dialogs::message(QStringLiteral("รายงานนี้ได้รับทราบไปแล้ว หรือไม่ได้ส่งถึงหน่วยงานนี้แล้ว"));
}
