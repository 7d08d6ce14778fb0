#include "Values.h"

#include <QDate>
#include <QDateTime>
#include <QStringDecoder>
#include <QTime>

#include <cstring>

namespace Values {

QString fromUtf8(const char* bytes, qsizetype size)
{
    // Most texts take Qt's quick path; only one that starts with those bytes needs a decoder
    // told to keep them.
    static const char bom[] = "\xEF\xBB\xBF";
    if (size < 3 || std::memcmp(bytes, bom, 3) != 0)
        return QString::fromUtf8(bytes, size);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(QByteArrayView(bytes, size));
}

QString text(const QVariant& v)
{
    if (v.isNull())
        return QStringLiteral("");
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    default:
        return v.toString();
    }
}

bool toBool(const QVariant& v)
{
    if (v.isNull())
        return false;
    switch (v.typeId()) {
    case QMetaType::QString: {
        const QString s = v.toString().trimmed();
        return !(s.isEmpty() || s == u"0" || s.compare(u"false", Qt::CaseInsensitive) == 0
            || s == QString(QChar(0)));
    }
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        return !b.isEmpty() && b != "0" && b.at(0) != '\0';
    }
    default:
        return v.toBool();
    }
}

int toInt(const QVariant& v)
{
    if (v.isNull())
        return 0;
    bool ok = false;
    const int n = v.toInt(&ok);
    return ok ? n : 0;
}

bool sameKey(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    return a.toString().compare(b.toString(), Qt::CaseInsensitive) == 0;
}

} // namespace Values
