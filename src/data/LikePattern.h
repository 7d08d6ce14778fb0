#pragma once

#include <QString>

// Typed text as the characters it holds inside a LIKE pattern written with ESCAPE '!': "%" and
// "_" are not wildcards. The escape character is '!', not the backslash, whose meaning inside a
// string literal depends on the server's sql_mode; a typed backslash is then an ordinary
// character.
QString likeLiteral(const QString& text);

// A pattern that finds the typed text anywhere in a value (ESCAPE '!').
QString likeContaining(const QString& text);
