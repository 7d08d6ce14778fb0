#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// An .xlsx as a spreadsheet program reads it, through Python's openpyxl (Debian
// python3-openpyxl). One object per sheet: "name", "freeze" (the top-left cell that scrolls,
// e.g. "A2", or null), "filter" (the autofilter's range or null) and "rows": every row of the
// used range, each cell {"type": "str" | "int" | "float" | "datetime" | "time" | "none",
// "value": its text (dates "yyyy-MM-ddTHH:mm:ss", times "HH:mm:ss")}.
namespace XlsxReadBack {

// Fails the current test (QFAIL-style, returns an empty array) when the file does not open.
QJsonArray sheets(const QString& path);

// The cell of a sheet at row and column (0-based), {} when beyond the used range.
QJsonObject cell(const QJsonObject& sheet, int row, int column);

} // namespace XlsxReadBack
