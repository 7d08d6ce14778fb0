#pragma once

#include <QString>

// What typed text shows. A name or an HN made of characters that draw nothing (blanks of any
// width, controls, format characters such as the zero-width space and U+FEFF, and the fillers
// that are letters only by name) looks filled in but says nothing.
namespace VisibleText {

bool isInvisible(char32_t c);
// Empty, or only invisible characters.
bool isBlank(const QString& text);

} // namespace VisibleText
