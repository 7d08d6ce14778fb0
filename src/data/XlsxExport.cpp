#include "XlsxExport.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryFile>
#include <QTime>

#include <xlsxwriter.h>

#include <filesystem>
#include <system_error>

namespace XlsxExport {

namespace {

    // Excel's limits: a sheet name's length, a cell's text (in the library: bytes of UTF-8).
    constexpr int sheetNameMax = 31;
    constexpr int cellTextMax = 32767;
    // Excel counts dates from 1900; an earlier date is kept as its text.
    constexpr int firstExcelYear = 1900;
    constexpr int lastExcelYear = 9999;

    QByteArray utf8ForCell(const QString& text)
    {
        QByteArray bytes = text.toUtf8();
        if (bytes.size() <= cellTextMax)
            return bytes;
        // Excel holds no longer text in a cell: cut at a character's start, never inside one.
        qsizetype end = cellTextMax;
        while (end > 0 && (uchar(bytes.at(end)) & 0xC0) == 0x80)
            --end;
        bytes.truncate(end);
        return bytes;
    }

    QString plainText(const QVariant& value)
    {
        switch (value.typeId()) {
        case QMetaType::QDate:
            return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
        case QMetaType::QDateTime:
            return value.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        case QMetaType::QTime:
            return value.toTime().toString(QStringLiteral("HH:mm:ss"));
        case QMetaType::QByteArray:
            return QString::fromUtf8(value.toByteArray());
        default:
            return value.toString();
        }
    }

    QDate dateOf(const QVariant& value)
    {
        if (value.typeId() == QMetaType::QDate)
            return value.toDate();
        if (value.typeId() == QMetaType::QDateTime)
            return value.toDateTime().date();
        const QString text = value.toString().trimmed();
        QDate d = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
        if (!d.isValid())
            d = QDate::fromString(text.left(10), QStringLiteral("dd/MM/yyyy"));
        return d;
    }

    QTime timeOf(const QVariant& value)
    {
        if (value.typeId() == QMetaType::QTime)
            return value.toTime();
        if (value.typeId() == QMetaType::QDateTime)
            return value.toDateTime().time();
        const QString text = value.toString().trimmed();
        // "HH:mm:ss", or the time part of "yyyy-MM-dd HH:mm:ss".
        const QString part = text.size() > 10 && text.at(10) == u' ' ? text.mid(11) : text;
        QTime t = QTime::fromString(part, QStringLiteral("HH:mm:ss"));
        if (!t.isValid())
            t = QTime::fromString(part, QStringLiteral("HH:mm"));
        return t;
    }

    bool inExcelRange(const QDate& d)
    {
        return d.isValid() && d.year() >= firstExcelYear && d.year() <= lastExcelYear;
    }

    lxw_datetime excelDateTime(const QDate& d, const QTime& t)
    {
        lxw_datetime dt {};
        dt.year = d.year();
        dt.month = d.month();
        dt.day = d.day();
        dt.hour = t.hour();
        dt.min = t.minute();
        dt.sec = t.second() + t.msec() / 1000.0;
        return dt;
    }

    // Width in characters that shows a title or a value whole, within reason.
    double widthFor(const Column& column, int col, const QList<QVariantList>& rows)
    {
        if (column.width > 0)
            return column.width;
        switch (column.kind) {
        case Kind::Date:
            return qMax(12.0, column.title.size() + 2.0);
        case Kind::DateTime:
            return qMax(20.0, column.title.size() + 2.0);
        case Kind::Time:
            return qMax(10.0, column.title.size() + 2.0);
        default:
            break;
        }
        qsizetype longest = column.title.size();
        // Enough rows to judge by without measuring a whole register.
        const int sample = int(qMin<qsizetype>(rows.size(), 500));
        for (int r = 0; r < sample; ++r) {
            if (col < rows.at(r).size())
                longest = qMax(longest, plainText(rows.at(r).at(col)).size());
        }
        return qBound(8.0, double(longest) + 2.0, 60.0);
    }

    struct Formats {
        lxw_format* header = nullptr;
        lxw_format* date = nullptr;
        lxw_format* dateTime = nullptr;
        lxw_format* time = nullptr;
        lxw_format* text = nullptr;
    };

    // Writes one cell; the first failure of the library is returned.
    lxw_error writeCell(lxw_worksheet* ws, lxw_row_t row, lxw_col_t col, Kind kind,
        const QVariant& value, const Formats& f)
    {
        if (value.isNull() || !value.isValid())
            return LXW_NO_ERROR;
        auto text = [&](const QString& s) {
            if (s.isEmpty())
                return LXW_NO_ERROR;
            return worksheet_write_string(ws, row, col, utf8ForCell(s).constData(), f.text);
        };
        switch (kind) {
        case Kind::Text:
            return text(plainText(value));
        case Kind::Number: {
            bool ok = false;
            const double number = value.toDouble(&ok);
            if (ok && value.typeId() != QMetaType::QString)
                return worksheet_write_number(ws, row, col, number, nullptr);
            const double parsed = value.toString().trimmed().toDouble(&ok);
            return ok ? worksheet_write_number(ws, row, col, parsed, nullptr)
                      : text(plainText(value));
        }
        case Kind::Date: {
            const QDate d = dateOf(value);
            if (!inExcelRange(d))
                return text(plainText(value));
            lxw_datetime dt = excelDateTime(d, QTime(0, 0));
            return worksheet_write_datetime(ws, row, col, &dt, f.date);
        }
        case Kind::DateTime: {
            QDate d = dateOf(value);
            const QTime t = timeOf(value);
            if (!inExcelRange(d))
                return text(plainText(value));
            lxw_datetime dt = excelDateTime(d, t.isValid() ? t : QTime(0, 0));
            return worksheet_write_datetime(ws, row, col, &dt, f.dateTime);
        }
        case Kind::Time: {
            const QTime t = timeOf(value);
            // A duration beyond a day or below zero is no time of day: kept as its text.
            if (!t.isValid())
                return text(plainText(value));
            return worksheet_write_number(
                ws, row, col, t.msecsSinceStartOfDay() / 86400000.0, f.time);
        }
        }
        return LXW_NO_ERROR;
    }

    QString libraryError(const char* what, lxw_error error)
    {
        return QStringLiteral("%1: %2").arg(
            QLatin1String(what), QString::fromUtf8(lxw_strerror(error)));
    }

    // Fills a workbook; returns the first failure's text, empty when every cell was written.
    QString fill(lxw_workbook* wb, const QList<Sheet>& sheets)
    {
        Formats f;
        f.header = workbook_add_format(wb);
        format_set_bold(f.header);
        format_set_bg_color(f.header, 0xDDEBF7);
        format_set_border(f.header, LXW_BORDER_THIN);
        f.date = workbook_add_format(wb);
        format_set_num_format(f.date, "dd/mm/yyyy");
        f.dateTime = workbook_add_format(wb);
        format_set_num_format(f.dateTime, "dd/mm/yyyy hh:mm:ss");
        f.time = workbook_add_format(wb);
        format_set_num_format(f.time, "hh:mm:ss");
        // The text format ("@") keeps a digit string typed over later as text as well.
        f.text = workbook_add_format(wb);
        format_set_num_format(f.text, "@");

        QSet<QString> used;
        const QList<Sheet> all = sheets.isEmpty() ? QList<Sheet> { Sheet {} } : sheets;
        for (const Sheet& sheet : all) {
            // Excel compares sheet names without regard to case.
            QString name = sheetName(sheet.name);
            for (int n = 2; used.contains(name.toCaseFolded()); ++n) {
                const QString suffix = QStringLiteral(" (%1)").arg(n);
                name = sheetName(sheet.name).left(sheetNameMax - suffix.size()) + suffix;
            }
            used.insert(name.toCaseFolded());
            lxw_worksheet* ws = workbook_add_worksheet(wb, name.toUtf8().constData());
            if (!ws)
                return QStringLiteral("cannot add the sheet %1").arg(name);

            lxw_row_t row = 0;
            for (const QStringList& line : sheet.preface) {
                for (int c = 0; c < line.size(); ++c) {
                    if (line.at(c).isEmpty())
                        continue;
                    if (lxw_error e = worksheet_write_string(
                            ws, row, lxw_col_t(c), utf8ForCell(line.at(c)).constData(), nullptr))
                        return libraryError("preface", e);
                }
                ++row;
            }
            if (sheet.columns.isEmpty())
                continue;

            const lxw_row_t headerRow = row;
            const auto lastCol = lxw_col_t(sheet.columns.size() - 1);
            for (int c = 0; c < sheet.columns.size(); ++c) {
                const Column& column = sheet.columns.at(c);
                if (lxw_error e = worksheet_write_string(ws, headerRow, lxw_col_t(c),
                        utf8ForCell(column.title).constData(), f.header))
                    return libraryError("header", e);
                worksheet_set_column(
                    ws, lxw_col_t(c), lxw_col_t(c), widthFor(column, c, sheet.rows), nullptr);
            }
            for (const QVariantList& values : sheet.rows) {
                ++row;
                for (int c = 0; c < sheet.columns.size() && c < values.size(); ++c) {
                    if (lxw_error e = writeCell(
                            ws, row, lxw_col_t(c), sheet.columns.at(c).kind, values.at(c), f))
                        return libraryError("cell", e);
                }
            }
            // The header stays in sight and carries the filter buttons over every row.
            worksheet_freeze_panes(ws, headerRow + 1, 0);
            if (lxw_error e = worksheet_autofilter(ws, headerRow, 0, row, lastCol))
                return libraryError("filter", e);
        }
        return {};
    }

} // namespace

QString sheetName(const QString& name)
{
    QString out;
    out.reserve(name.size());
    for (const QChar ch : name) {
        static const QString invalid = QStringLiteral("[]:*?/\\");
        out += (invalid.contains(ch) || ch.category() == QChar::Other_Control) ? u'_' : ch;
    }
    out = out.trimmed();
    // Excel refuses a name that starts or ends with an apostrophe.
    while (out.startsWith(u'\''))
        out.remove(0, 1);
    out = out.left(sheetNameMax);
    while (out.endsWith(u'\''))
        out.chop(1);
    // Never cut a character in two.
    if (!out.isEmpty() && out.back().isHighSurrogate())
        out.chop(1);
    return out.isEmpty() ? QStringLiteral("Sheet") : out;
}

bool write(const QString& path, const QList<Sheet>& sheets, QString* error)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    const QFileInfo target(path);
    if (path.isEmpty() || target.isDir())
        return fail(QStringLiteral("not a file name: %1").arg(path));

    // Written beside the target under another name first and put in its place only when
    // complete: a failure halfway never leaves a file that passes for the export, and an
    // earlier export of that name stays as it was.
    QTemporaryFile partial(
        target.absoluteDir().filePath(QStringLiteral(".%1-XXXXXX.part").arg(target.fileName())));
    if (!partial.open())
        return fail(
            QStringLiteral("cannot write in %1: %2")
                .arg(QDir::toNativeSeparators(target.absolutePath()), partial.errorString()));
    const QString partialPath = partial.fileName();
    partial.close();

    lxw_workbook* wb = workbook_new(QFile::encodeName(partialPath).constData());
    if (!wb)
        return fail(QStringLiteral("cannot start the workbook"));
    const QString filled = fill(wb, sheets);
    const lxw_error closed = workbook_close(wb); // frees the workbook whatever it returns
    if (!filled.isEmpty())
        return fail(filled);
    if (closed != LXW_NO_ERROR)
        return fail(libraryError("writing the file", closed));

    // Replaces an earlier file of that name in one step (QFile::rename will not).
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(partialPath.toStdU16String()),
        std::filesystem::path(target.absoluteFilePath().toStdU16String()), ec);
    if (ec)
        return fail(QStringLiteral("cannot write %1: %2")
                        .arg(QDir::toNativeSeparators(path), QString::fromStdString(ec.message())));
    // Renamed away: nothing left for the temporary file to remove. The file keeps the
    // temporary file's owner-only access, which suits a list of patients' and staff's ids.
    partial.setAutoRemove(false);
    return true;
}

} // namespace XlsxExport
