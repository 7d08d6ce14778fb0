#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Comma-separated files that a spreadsheet opens as they are meant: UTF-8 with a byte-order
// mark (without it Thai text comes out garbled), lines ended by CR LF, and a field quoted when
// it holds a comma, a quote or a line break.
namespace CsvExport {

QString field(const QString& text);
// The whole file: the mark, then one line per row.
QByteArray document(const QList<QStringList>& rows);
// Writes the file; on failure returns false with the reason in *error.
bool write(const QString& path, const QList<QStringList>& rows, QString* error);

} // namespace CsvExport
