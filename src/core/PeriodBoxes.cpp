#include "core/PeriodBoxes.h"

#include "widgets/Dialogs.h"
#include "widgets/MaskedEdit.h"

#include <QString>

std::optional<DatePeriod> periodOfBoxes(const MaskedEdit* first, const MaskedEdit* last)
{
    const std::optional<QDate> from = first->date();
    const std::optional<QDate> to = last->date();
    auto refuse = [](const MaskedEdit* edit, const QString& which) {
        const bool blank = edit->maskedText() == MaskedEdit::blankDate();
        Dialogs::message(blank ? QStringLiteral("กรุณาใส่วันที่%1ของช่วงเวลา").arg(which)
                               : QStringLiteral("วันที่%1ของช่วงเวลาไม่ถูกต้อง").arg(which));
        return std::nullopt;
    };
    if (!from)
        return refuse(first, QStringLiteral("เริ่มต้น"));
    if (!to)
        return refuse(last, QStringLiteral("สิ้นสุด"));
    if (*from > *to) {
        Dialogs::message(QStringLiteral("วันที่เริ่มต้นต้องไม่เกินวันที่สิ้นสุดของช่วงเวลา"));
        return std::nullopt;
    }
    return DatePeriod { *from, *to };
}
