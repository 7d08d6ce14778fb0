#pragma once

#include <QString>
#include <QVariant>

// The one set of conversions from a database value: what a grid cell, a lookup box, a bound
// edit and a statement's field reader all show and compare. NULL reads as "", 0 and false.
namespace Values {

// Text as the server holds it (UTF-8), every character kept: QString::fromUtf8 drops a leading
// U+FEFF as if it were a byte-order mark, but in a stored value it is a character of the text.
QString fromUtf8(const char* bytes, qsizetype size);

// Dates "dd/MM/yyyy", date-times "dd/MM/yyyy HH:mm:ss", times "HH:mm:ss"; NULL is "".
QString text(const QVariant& v);

// Flags come back as int (BOOLEAN), text or a one-byte string (BIT): "", "0", "false" and a
// NUL byte are false.
bool toBool(const QVariant& v);

// NULL and text that is not a whole number read as 0.
int toInt(const QVariant& v);

// Keys compare as text without regard to case, as the database does; NULL matches nothing.
bool sameKey(const QVariant& a, const QVariant& b);

} // namespace Values
