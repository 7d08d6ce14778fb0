#include "data/ThaiDate.h"

#include "data/DateFormat.h"

#include <iterator>

namespace {

// The fixed patterns and how each result is assembled, in the order they are tried.
// Layout letters: D dd, d d, M mm, m m, L long month name, S short month name,
// B Buddhist year, b its third and fourth digits, T mmddhhnnss; anything else is copied.
struct FixedPattern {
    QStringView options;
    const char* layout;
};

constexpr FixedPattern fixedPatterns[] = {
    { u"ddmmyy", "DMb" },
    { u"yymmdd", "bMD" },
    { u"dd/mm/yy", "D/M/b" },
    { u"dd/mm/ee", "D/M/b" },
    { u"dd/mm/yyyy", "D/M/B" },
    { u"dd-mm-yyyy", "D-M-B" },
    { u"d/m/yyyy", "d/m/B" },
    { u"dd mmmm yyyy", "D L B" },
    { u"d m yyyy", "d m B" },
    { u"d mmmm yyyy", "d L B" },
    { u"d mmmm yy", "d L b" },
    { u"mmmm yyyy", "L B" },
    { u"d mmm yyyy", "d S B" },
    { u"yyyy", "B" },
    { u"eeee", "B" },
    { u"yy/mm/dd", "b/M/D" },
    { u"mm/yy", "M/b" },
    { u"yy/mm", "b/M" },
    { u"mmyy", "Mb" },
    { u"mm/ee", "M/b" },
    { u"yymm", "bM" },
    { u"yymmddhhnnss", "bT" },
    { u"yy", "b" },
    { u"ee", "b" },
    { u"eemmddhhnnss", "bT" },
    { u"mm", "M" },
};
static_assert(std::size(fixedPatterns) == 26);

QString assemble(const char* layout, const QString& be, const QString& be2, const QDateTime& dt,
    const QLocale& locale)
{
    QString out;
    for (const char* p = layout; *p; ++p) {
        switch (*p) {
        case 'D':
            out += formatDateTime(QStringLiteral("dd"), dt, locale);
            break;
        case 'd':
            out += formatDateTime(QStringLiteral("d"), dt, locale);
            break;
        case 'M':
            out += formatDateTime(QStringLiteral("mm"), dt, locale);
            break;
        case 'm':
            out += formatDateTime(QStringLiteral("m"), dt, locale);
            break;
        case 'L':
            out += formatDateTime(QStringLiteral("mmmm"), dt, locale);
            break;
        case 'S':
            out += formatDateTime(QStringLiteral("mmm"), dt, locale);
            break;
        case 'T':
            out += formatDateTime(QStringLiteral("mmddhhnnss"), dt, locale);
            break;
        case 'B':
            out += be;
            break;
        case 'b':
            out += be2;
            break;
        default:
            out += QLatin1Char(*p);
            break;
        }
    }
    return out;
}

} // namespace

QString FormatThaiDate(const QString& options, const QDateTime& FDate, const QLocale& locale)
{
    if (!FDate.isValid())
        return QString();

    const QString be = QString::number(FDate.date().year() + 543);
    const QString be2 = be.mid(2, 2);

    for (const FixedPattern& fixed : fixedPatterns) {
        if (options == fixed.options)
            return assemble(fixed.layout, be, be2, FDate, locale);
    }

    // QString::replace scans left to right and never looks at what it inserted.
    QString pattern = options;
    if (pattern.contains(u"ee")) {
        if (pattern.contains(u"eeee"))
            pattern.replace(QStringLiteral("eeee"), be);
        else
            pattern.replace(QStringLiteral("ee"), be2);
    } else if (pattern.contains(u"yyyy")) {
        pattern.replace(QStringLiteral("yyyy"), be);
    } else if (pattern.contains(u"yy")) {
        pattern.replace(QStringLiteral("yy"), be2);
    }
    return formatDateTime(pattern, FDate, locale);
}
