#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// Excel workbooks (.xlsx) written with libxlsxwriter, one sheet per Sheet: a few preface lines
// (what the sheet shows, the period), then a header row that stays in sight while scrolling and
// carries the filter buttons, then the rows.
//
// Every cell is written as the kind of its column, never guessed from the text: a Text column
// keeps an HN "0001234" or a 13-digit citizen id as the digits typed (a number would lose the
// leading zeros or turn into 3.1E+12); a Date column holds a real date (dd/mm/yyyy), a Time
// column a time of day, a DateTime column both. A null value is an empty cell.
namespace XlsxExport {

enum class Kind { Text, Number, Date, DateTime, Time };

struct Column {
    QString title;
    Kind kind = Kind::Text;
    // In characters; 0 for the width the title needs.
    double width = 0;
};

struct Sheet {
    // Made valid for Excel when written: at most 31 characters, none of []:*?/\, unique.
    QString name;
    // Lines above the header row, one cell per text.
    QList<QStringList> preface;
    QList<Column> columns;
    // One value per column: QDate / QDateTime / QTime (or their text as the database gives it,
    // "yyyy-MM-dd", "HH:mm:ss") for the date kinds, a number for Number, anything for Text.
    QList<QVariantList> rows;
};

// The name a sheet gets in the workbook: invalid characters replaced, cut to 31 characters,
// never empty.
QString sheetName(const QString& name);

// Writes the workbook; on failure returns false with the reason in *error and leaves no file
// behind that could pass for the export.
bool write(const QString& path, const QList<Sheet>& sheets, QString* error);

} // namespace XlsxExport
