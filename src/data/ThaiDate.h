#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

// Formats `FDate` with the year in the Buddhist era (Gregorian year + 543).
//
// `options` is first compared, case-sensitively, with a fixed list of patterns ("ddmmyy",
// "dd/mm/yyyy", "eeee", ...), each assembled piece by piece. Any other text is a free pattern:
// lower-case "eeee" (or, when there is none, "ee") becomes the Buddhist year, four or two
// digits; failing that "yyyy", failing that "yy" does the same. The result then goes through
// formatDateTime, so the remaining letters (and any year letters of another rule) are formatted
// as usual. An "e" left over from "eee" and the like is copied as text.
//
// The program shows and stores dates as "dd mmmm eeee", e.g. "09 เมษายน 2564".
QString FormatThaiDate(
    const QString& options, const QDateTime& FDate, const QLocale& locale = QLocale());
