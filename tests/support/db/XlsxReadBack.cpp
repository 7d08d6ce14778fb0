#include "XlsxReadBack.h"

#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

namespace XlsxReadBack {

namespace {

    const char* const script = R"PY(
import datetime, json, sys
import openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
out = []
for ws in wb.worksheets:
    rows = []
    for row in ws.iter_rows():
        cells = []
        for c in row:
            v = c.value
            if v is None:
                cells.append({"type": "none", "value": ""})
            elif isinstance(v, bool):
                cells.append({"type": "bool", "value": str(v)})
            elif isinstance(v, int):
                cells.append({"type": "int", "value": str(v)})
            elif isinstance(v, float):
                cells.append({"type": "float", "value": repr(v)})
            elif isinstance(v, datetime.datetime):
                cells.append({"type": "datetime", "value": v.strftime("%Y-%m-%dT%H:%M:%S")})
            elif isinstance(v, datetime.time):
                cells.append({"type": "time", "value": v.strftime("%H:%M:%S")})
            else:
                cells.append({"type": "str", "value": str(v)})
        rows.append(cells)
    out.append({"name": ws.title, "freeze": ws.freeze_panes,
                "filter": ws.auto_filter.ref, "rows": rows})
json.dump(out, sys.stdout)
)PY";

    QString python()
    {
        // Debian's own interpreter holds Debian's openpyxl; one earlier on PATH may not.
        const QString system = QStandardPaths::findExecutable(
            QStringLiteral("python3"), { QStringLiteral("/usr/bin") });
        return system.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("python3"))
                                : system;
    }

} // namespace

QJsonArray sheets(const QString& path)
{
    QProcess p;
    p.start(python(), { QStringLiteral("-c"), QString::fromUtf8(script), path });
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        QTest::qFail(qPrintable(QStringLiteral("openpyxl cannot read %1: %2")
                                    .arg(path, QString::fromUtf8(p.readAllStandardError()))),
            __FILE__, __LINE__);
        return {};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).array();
}

QJsonObject cell(const QJsonObject& sheet, int row, int column)
{
    const QJsonArray rows = sheet.value(QStringLiteral("rows")).toArray();
    if (row >= rows.size())
        return {};
    return rows.at(row).toArray().at(column).toObject();
}

} // namespace XlsxReadBack
