#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Comma-separated files that a spreadsheet opens as they are meant: UTF-8 with a byte-order
// mark (without it Thai text comes out garbled), lines ended by CR LF, and a field quoted when
// it holds a comma, a quote or a line break.
//
// Two kinds of cell are written so that the spreadsheet keeps them as the text they are:
// - an identifier made of digits (an HN, a citizen id, a serial) goes out as the formula
//   ="000123456", whose value is that text: read as a number it would lose its leading zeros
//   or turn into 3.1E+12;
// - a cell that a spreadsheet would run as a formula (it starts with =, +, -, @, a tab or a
//   carriage return) gets a leading apostrophe, so that it shows as typed and runs nothing.
namespace CsvExport {

QString field(const QString& text);
// The whole file: the mark, then one line per row.
QByteArray document(const QList<QStringList>& rows);
// Writes the file; on failure returns false with the reason in *error.
bool write(const QString& path, const QList<QStringList>& rows, QString* error);

} // namespace CsvExport
