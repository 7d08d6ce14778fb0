#pragma once

#include <QString>

class QPlainTextEdit;

// The text of a memo exactly as typed: no-break spaces and line separators (U+2028) are kept.
// Every paragraph break, whether typed with Enter or pasted as CR LF, CR or LF, is one LF.
QString typedText(const QPlainTextEdit* memo);
