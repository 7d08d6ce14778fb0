#include "CsvExport.h"

#include <QRegularExpression>
#include <QSaveFile>

namespace CsvExport {

namespace {

    // Digits that a spreadsheet would not keep as written: a leading zero is dropped, and a long
    // number shows as 3.1E+12 (and past 15 digits loses its last ones). Nine digits and more are
    // identifiers in these files (HN, citizen id, serial), never counts.
    bool isDigitIdentifier(const QString& text)
    {
        static const QRegularExpression identifier(QStringLiteral("^(0[0-9]+|[0-9]{9,})$"));
        return identifier.match(text).hasMatch();
    }

    // A plain number (-5, +3, 2.5) is read as that number and runs nothing: left as it is.
    bool isPlainNumber(const QString& text)
    {
        static const QRegularExpression number(QStringLiteral("^[+-]?[0-9]+(\\.[0-9]+)?$"));
        return number.match(text).hasMatch();
    }

    // What a spreadsheet takes for a formula (or a DDE call) when a cell starts with it.
    bool looksLikeFormula(const QString& text)
    {
        if (text.isEmpty())
            return false;
        const QChar first = text.front();
        const bool formulaStart = first == u'=' || first == u'+' || first == u'-' || first == u'@'
            || first == u'\t' || first == u'\r';
        return formulaStart && !isPlainNumber(text);
    }

} // namespace

QString field(const QString& text)
{
    QString cell = text;
    if (isDigitIdentifier(text))
        cell = QStringLiteral("=\"") + text + u'"';
    else if (looksLikeFormula(text))
        cell = u'\'' + text;
    const bool quote = cell.contains(u',') || cell.contains(u'"') || cell.contains(u'\n')
        || cell.contains(u'\r');
    if (!quote)
        return cell;
    cell.replace(u'"', QStringLiteral("\"\""));
    return u'"' + cell + u'"';
}

QByteArray document(const QList<QStringList>& rows)
{
    QString text;
    for (const QStringList& row : rows) {
        QStringList fields;
        fields.reserve(row.size());
        for (const QString& f : row)
            fields << field(f);
        text += fields.join(u',');
        text += QStringLiteral("\r\n");
    }
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

bool write(const QString& path, const QList<QStringList>& rows, QString* error)
{
    // Written aside and renamed at the end: a failed export leaves an older file whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    file.write(document(rows));
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace CsvExport
