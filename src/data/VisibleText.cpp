#include "VisibleText.h"

#include <QList>

#include <algorithm>

namespace VisibleText {

bool isInvisible(char32_t c)
{
    switch (c) {
    case 0x034F: // combining grapheme joiner
    case 0x115F: // Hangul choseong filler
    case 0x1160: // Hangul jungseong filler
    case 0x2800: // Braille pattern blank
    case 0x3164: // Hangul filler
    case 0xFFA0: // halfwidth Hangul filler
        return true;
    default:
        break;
    }
    // Variation selectors change the look of the character before them and show nothing alone.
    if ((c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF))
        return true;
    // Not printable: controls, format characters (zero-width space, joiners, U+FEFF, the soft
    // hyphen), unassigned code points.
    return QChar::isSpace(c) || !QChar::isPrint(c);
}

bool isBlank(const QString& text)
{
    const QList<uint> characters = text.toUcs4();
    return std::all_of(characters.begin(), characters.end(),
        [](uint c) { return isInvisible(char32_t(c)); });
}

} // namespace VisibleText
