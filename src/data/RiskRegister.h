#pragma once

#include "XlsxExport.h"

#include <QDate>
#include <QString>

class Connection;

// The register of a period's reports for the risk committee: one row per report whose event
// date lies in the period (both ends included), of one department or of the whole hospital,
// with the columns a risk manager files: serial, event date and time, when it was written,
// department, addressed to and acknowledged, topic and its name, clinical or not, level, HN,
// the writer's citizen id, the event and its correction. HN and citizen id are text.
class RiskRegister {
public:
    explicit RiskRegister(Connection* connection);

    // department: a department's code, compared byte for byte; empty for the whole hospital.
    // Throws DbError when the statement fails.
    XlsxExport::Sheet read(QDate from, QDate to, const QString& department);

    // The statement read() runs (parameters xds1, xds2 and, for one department, xdepartment).
    static QString sql(bool oneDepartment);

private:
    Connection* m_connection;
};
