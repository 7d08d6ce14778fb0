#include "data/DateFormat.h"

#include <cstdlib>

namespace {

constexpr char16_t toUpper(char16_t c)
{
    return (c >= u'a' && c <= u'z') ? char16_t(c - (u'a' - u'A')) : c;
}

constexpr bool isUpperLatin(char16_t c) { return c >= u'A' && c <= u'Z'; }

// Length of the run of `letter` (either case) starting at p.
qsizetype runLength(const char16_t* p, const char16_t* end, char16_t letter)
{
    const char16_t* q = p;
    while (q < end && toUpper(*q) == letter)
        ++q;
    return q - p;
}

// Case-insensitive test whether the text at p starts with `word` (upper-case ASCII).
bool startsWith(const char16_t* p, const char16_t* end, const char* word)
{
    for (; *word; ++word, ++p) {
        if (p >= end || toUpper(*p) != char16_t(*word))
            return false;
    }
    return true;
}

void appendNumber(QString& out, int value, int minDigits)
{
    char buf[16];
    int len = 0;
    unsigned v = value < 0 ? 0u - unsigned(value) : unsigned(value);
    do {
        buf[len++] = char('0' + v % 10);
        v /= 10;
    } while (v != 0);
    if (value < 0)
        out += u'-';
    for (int i = len; i < minDigits; ++i)
        out += u'0';
    while (len > 0)
        out += QLatin1Char(buf[--len]);
}

// An hour specifier uses the 12-hour clock when the first 'a' after it (outside quotes, before
// any further hour specifier) starts an am/pm marker.
bool amPmAhead(const char16_t* p, const char16_t* end)
{
    while (p < end) {
        const char16_t c = toUpper(*p);
        if (c == u'\'' || c == u'"') {
            ++p;
            while (p < end && *p != c)
                ++p;
        } else if (c == u'H') {
            return false;
        } else if (c == u'A') {
            return startsWith(p, end, "AM/PM") || startsWith(p, end, "A/P")
                || startsWith(p, end, "AMPM");
        }
        ++p;
    }
    return false;
}

} // namespace

QString formatDateTime(const QString& pattern, const QDateTime& dt, const QLocale& locale)
{
    if (!dt.isValid())
        return QString();

    const QDate date = dt.date();
    const QTime time = dt.time();

    QString out;
    out.reserve(pattern.size() + 16);

    const char16_t* p = reinterpret_cast<const char16_t*>(pattern.utf16());
    const char16_t* const end = p + pattern.size();
    char16_t lastLetter = 0; // decides whether m after an hour means minutes
    bool twelveHour = false; // once on, stays on for later hours, as in Delphi

    while (p < end) {
        const char16_t c = *p;
        char16_t letter = toUpper(c);

        if (c == u'\'' || c == u'"') {
            const char16_t* literal = ++p;
            while (p < end && *p != c)
                ++p;
            out.append(QStringView(literal, p - literal));
            if (p < end)
                ++p; // closing quote
            continue;
        }
        if (!isUpperLatin(letter)) {
            out += QChar(c);
            ++p;
            continue;
        }

        const qsizetype run = runLength(p, end, letter);
        if (letter == u'M' && lastLetter == u'H')
            letter = u'N';
        lastLetter = letter;

        switch (letter) {
        case u'Y':
            if (run <= 2)
                appendNumber(out, std::abs(date.year()) % 100, 2);
            else
                appendNumber(out, date.year(), 4);
            p += run;
            break;
        case u'M':
            if (run <= 2)
                appendNumber(out, date.month(), int(run));
            else
                out += locale.monthName(
                    date.month(), run == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
            p += run;
            break;
        case u'D':
            if (run <= 2)
                appendNumber(out, date.day(), int(run));
            else
                out += locale.dayName(
                    date.dayOfWeek(), run == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
            p += run;
            break;
        case u'H': {
            p += run;
            if (!twelveHour)
                twelveHour = amPmAhead(p, end);
            int hour = time.hour();
            if (twelveHour) {
                hour %= 12;
                if (hour == 0)
                    hour = 12;
            }
            appendNumber(out, hour, run >= 2 ? 2 : 1);
            break;
        }
        case u'N':
            appendNumber(out, time.minute(), run >= 2 ? 2 : 1);
            p += run;
            break;
        case u'S':
            appendNumber(out, time.second(), run >= 2 ? 2 : 1);
            p += run;
            break;
        case u'Z':
            appendNumber(out, time.msec(), run >= 3 ? 3 : 1);
            p += run;
            break;
        case u'A': {
            const bool pm = time.hour() >= 12;
            if (startsWith(p, end, "AM/PM")) {
                out.append(QStringView(pm ? p + 3 : p, 2));
                p += 5;
                twelveHour = true;
            } else if (startsWith(p, end, "A/P")) {
                out += QChar(pm ? p[2] : p[0]);
                p += 3;
                twelveHour = true;
            } else if (startsWith(p, end, "AMPM")) {
                out += pm ? locale.pmText() : locale.amText();
                p += 4;
                twelveHour = true;
            } else {
                out += QChar(c);
                ++p;
            }
            break;
        }
        default:
            // Latin letters without a meaning here are text.
            out += QChar(c);
            ++p;
            break;
        }
    }
    return out;
}
