#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

// Formats a date and time with the Delphi date-time pattern letters, read without regard to case.
// A run of one letter (mixed case allowed) is one specifier:
//
//   d, dd        day of the month, without / with leading zero
//   ddd, dddd    short / long day name (longer runs: long name)
//   m, mm        month number, without / with leading zero
//   mmm, mmmm    short / long month name (longer runs: long name)
//   yy, yyyy     two-digit / four-digit year (y alone: two digits; yyy and longer: four)
//   h, hh        hour; 12-hour clock when an am/pm marker follows before the next hour
//                specifier (or one came earlier in the pattern), else 24-hour
//   n, nn        minutes; m or mm right after an hour specifier also mean minutes, even with
//                separators or quoted text in between, but not with another letter in between
//   s, ss        seconds
//   z, zzz       milliseconds, without / with padding to three digits
//   am/pm, a/p   the marker as written in the pattern ("AM"/"PM", "am"/"pm", "a"/"p", ...)
//   ampm         the locale's am / pm text
//   '...', "..." copied as they stand, without the quotes
//
// Everything else is copied unchanged: digits, blanks, '/', ':', non-Latin letters, and Latin
// letters that are not specifiers here (such as Delphi's c, t, e, g). Names come from `locale`
// (Gregorian calendar); numbers always use ASCII digits. An invalid `dt` gives an empty text.
//
// "ddmmyyyyHHMMSS" gives the 14-digit serial, e.g. "09042021153045".
QString formatDateTime(
    const QString& pattern, const QDateTime& dt, const QLocale& locale = QLocale());
