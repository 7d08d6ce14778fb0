#pragma once

#include <QString>

// The stored form of the database password in DBConfig.ini: the UTF-16LE bytes enciphered
// with IDEA in CFB-8 mode (key: first 16 bytes of SHA-1 of the pass phrase's UTF-16LE form;
// starting register: eight zero bytes enciphered once), then Base64, then every Base64
// character written as two upper-case hexadecimal digits. Files written by earlier versions
// of the program must keep reading, so none of this may change.
//
// This keeps the password out of plain sight only: anyone holding the program can decode it.
// Cipher failures (libgcrypt without IDEA) throw DbError.

// The pass phrase is BuildSettings::HashPhrase.
QString EncryptText(const QString& InText);
QString DecrypTText(const QString& Intext);

// The same under a pass phrase of the caller's choice.
QString EncryptText(const QString& InText, const QString& passPhrase);
QString DecrypTText(const QString& Intext, const QString& passPhrase);

// encode: the low byte of every UTF-16 code unit as two upper-case hexadecimal digits (the
// high byte is dropped). Decode: every two characters (the last one alone when the count is
// odd) read with Hex2Dec give one character; the empty text gives one character of code 0.
QString UUEncode(const QString& Intext, bool encode);

// Reads the text as a hexadecimal number the way the program always has: "$" is put in front
// unless the text already holds a "$" somewhere. Accepted: leading spaces, an optional sign,
// "$", then 1 to 8 hexadecimal digits of either case (values above 7FFFFFFF wrap round to
// negative numbers, like a 32-bit integer). Anything else gives 0: "1F" is 31, "$1F" is 31,
// "-$1F" is -31, "1$F", "-1", "1F " and "" are 0.
int Hex2Dec(const QString& text);

// True when the text is what EncryptText writes: hexadecimal pairs spelling well-formed Base64
// of an even number of bytes (the empty text is the empty password). DecrypTText reads any
// text; this tells whether what it returns can be the password that was stored.
bool isStoredPasswordText(const QString& text);
