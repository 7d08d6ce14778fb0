#include "RiskRegister.h"

#include "Query.h"
#include "Values.h"

namespace {

using XlsxExport::Column;
using XlsxExport::Kind;

// The register's columns and the fields they show, in order.
struct Field {
    const char* name;
    const char* title;
    Kind kind;
    double width;
};

const Field fields[] = {
    { "id", "ID", Kind::Number, 8 },
    { "serial", "เลขที่รายงาน", Kind::Text, 16 },
    { "event_date", "วันที่เกิดเหตุ", Kind::Date, 12 },
    { "event_time", "เวลา", Kind::Time, 9 },
    { "write_date_thai", "วันที่เขียน", Kind::Text, 20 },
    { "department", "หน่วยงาน", Kind::Text, 10 },
    { "des_department", "ส่งถึงหน่วยงาน", Kind::Text, 12 },
    { "des_appove", "รับทราบ", Kind::Text, 8 },
    { "risk_second_choice", "รหัสหัวข้อ", Kind::Number, 9 },
    { "detail", "หัวข้อความเสี่ยง", Kind::Text, 40 },
    { "clinic_choice", "ประเภท", Kind::Text, 12 },
    { "risk_level", "ระดับ", Kind::Text, 6 },
    { "hn", "HN", Kind::Text, 12 },
    { "cid", "เลขประจำตัวประชาชนผู้เขียน", Kind::Text, 16 },
    { "event", "เหตุการณ์", Kind::Text, 50 },
    { "problem_solving", "การแก้ไขเบื้องต้น", Kind::Text, 50 },
};

// The period's reports by event date, both ends included, in the order they happened. One
// department is its code byte for byte; the plain comparison keeps its index in use
// (department, event_date). The whole hospital reads the date index.
const char* const selectSql
    = "SELECT r.id, r.serial, r.event_date, r.event_time, r.write_date_thai, r.department,\n"
      "r.des_department, r.des_appove, r.risk_second_choice, t.detail, r.clinic_choice,\n"
      "r.risk_level, r.hn, r.cid, r.event, r.problem_solving\n"
      "FROM risk_report r\n"
      "LEFT JOIN risk_second_choice t ON r.risk_second_choice = t.risk_second_choice_id\n"
      "WHERE r.event_date BETWEEN :xds1 AND :xds2\n";
const char* const departmentSql
    = "AND r.department = :xdepartment AND r.department = binary :xdepartment\n";
const char* const orderSql = "ORDER BY r.event_date, r.event_time, r.id";

} // namespace

RiskRegister::RiskRegister(Connection* connection)
    : m_connection(connection)
{
}

QString RiskRegister::sql(bool oneDepartment)
{
    return QString::fromUtf8(selectSql)
        + (oneDepartment ? QString::fromUtf8(departmentSql) : QString())
        + QString::fromUtf8(orderSql);
}

XlsxExport::Sheet RiskRegister::read(QDate from, QDate to, const QString& department)
{
    const bool oneDepartment = !department.isEmpty();
    Query q(m_connection, sql(oneDepartment));
    q.close();
    q.setParam(QStringLiteral("xds1"), from);
    q.setParam(QStringLiteral("xds2"), to);
    if (oneDepartment)
        q.setParam(QStringLiteral("xdepartment"), department);
    q.execute();

    XlsxExport::Sheet sheet;
    sheet.name = QStringLiteral("ทะเบียนความเสี่ยง");
    sheet.preface << QStringList { QStringLiteral("ทะเบียนรายงานความเสี่ยง") };
    sheet.preface << QStringList { QStringLiteral("ช่วงเวลา"), Values::text(from),
        Values::text(to) };
    sheet.preface << QStringList { QStringLiteral("หน่วยงาน"),
        oneDepartment ? department : QStringLiteral("ทั้งโรงพยาบาล") };
    sheet.preface << QStringList { QStringLiteral("จำนวนรายงาน"),
        QString::number(q.recordCount()) };
    sheet.preface << QStringList();
    for (const Field& f : fields)
        sheet.columns << Column { QString::fromUtf8(f.title), f.kind, f.width };
    sheet.rows.reserve(q.recordCount());
    for (int r = 0; r < q.recordCount(); ++r) {
        QVariantList row;
        row.reserve(std::size(fields));
        for (const Field& f : fields)
            row << q.value(r, QLatin1String(f.name));
        sheet.rows << row;
    }
    return sheet;
}
