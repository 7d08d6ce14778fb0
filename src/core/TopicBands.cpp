#include "TopicBands.h"

#include "data/Query.h"
#include "data/Values.h"

namespace TopicBands {

QList<Band> read(const Query* list)
{
    QList<Band> bands;
    if (!list->isOpen())
        return bands;
    for (int row = 0; row < list->recordCount(); ++row) {
        auto number = [&](const char* name) {
            return Values::toInt(list->value(row, QLatin1String(name)));
        };
        bands << Band { number("freq_level"), number("freq_min"), number("freq_max") };
    }
    return bands;
}

QString levelRefusal(int level)
{
    if (level < lowestLevel || level > highestLevel)
        return QStringLiteral("ระดับ (Level) ต้องเป็น %1 ถึง %2").arg(lowestLevel).arg(highestLevel);
    return {};
}

QString refusal(const Band& band, const QList<Band>& others)
{
    if (const QString refused = levelRefusal(band.level); !refused.isEmpty())
        return refused;
    // A count of reports is never below 0.
    if (band.min < 0 || band.max < 0)
        return QStringLiteral("จำนวนครั้ง Min และ Max ต้องไม่น้อยกว่า 0");
    // A band from 5 to 2 holds no count at all.
    if (band.min > band.max)
        return QStringLiteral("ค่า Min ต้องไม่มากกว่าค่า Max");
    for (const Band& other : others) {
        if (band.min <= other.max && other.min <= band.max)
            return QStringLiteral("ช่วง %1 - %2 ซ้อนทับกับระดับ %3 (%4 - %5) ของหัวข้อนี้: "
                                  "จำนวนครั้งหนึ่งต้องอยู่ในระดับเดียว")
                .arg(band.min)
                .arg(band.max)
                .arg(other.level)
                .arg(other.min)
                .arg(other.max);
    }
    return {};
}

} // namespace TopicBands
