/*
 * Date and time boxes over QLineEdit input masks. The text the user sees, blanks included, is read
 * digit by digit into a QDate or QTime, which is empty whenever a field is blank or out of range.
 * Setting a date or time writes the formatted text, or the blank mask when it cannot be shown. A
 * date box carries a calendar button kept at its right edge by resizeEvent(); choosing a day in
 * the popup sets the date and gives focus back to the box.
 */
#include "MaskedEdit.h"

#include <QCalendarWidget>
#include <QResizeEvent>
#include <QScreen>
#include <QStyle>
#include <QToolButton>

namespace {

// Reads the digits at the given positions of a masked text; false when any is not a digit
// (a blank of a half-typed box).
bool readNumber(const QString& text, qsizetype from, qsizetype length, int& number)
{
    number = 0;
    // A text too short for the field fails rather than reading past its end.
    if (from + length > text.size())
        return false;
    for (qsizetype i = from; i < from + length; ++i) {
        const QChar c = text.at(i);
        if (c < u'0' || c > u'9')
            return false;
        // Example: "07" gives 0 * 10 + 0 = 0, then 0 * 10 + 7 = 7.
        number = number * 10 + (c.unicode() - u'0');
    }
    return true;
}

// The blank time as the mask shows it: separators in place, spaces for the digits.
const QString timeBlank = QStringLiteral("  :  :  ");

} // namespace

MaskedEdit::MaskedEdit(Kind kind, QWidget* parent)
    : QLineEdit(parent)
    , m_kind(kind)
{
    if (m_kind == Date) {
        // Blank ' ': an empty box shows "  /  /    " (its text() is "//").
        setInputMask(QStringLiteral("99/99/9999; "));
        setMaxLength(10);
        m_picker = new QToolButton(this);
        m_picker->setObjectName(QStringLiteral("calendarButton"));
        m_picker->setArrowType(Qt::DownArrow);
        m_picker->setCursor(Qt::ArrowCursor);
        m_picker->setFocusPolicy(Qt::NoFocus);
        m_picker->setAutoRaise(true);
        connect(m_picker, &QToolButton::clicked, this, &MaskedEdit::openCalendar);
    } else {
        setInputMask(QStringLiteral("99:99:99; "));
        setMaxLength(8);
        // A time box starts at midnight rather than blank.
        setMaskedText(QStringLiteral("00:00:00"));
    }
}

void MaskedEdit::setMaskedText(const QString& text) { setText(text); }

std::optional<QDate> MaskedEdit::date() const
{
    const QString t = displayText();
    int d = 0, m = 0, y = 0;
    // displayText() keeps blanks in place, so the separators stay at positions 2 and 5 however
    // little has been typed.
    if (t.size() != 10 || t.at(2) != u'/' || t.at(5) != u'/' || !readNumber(t, 0, 2, d)
        || !readNumber(t, 3, 2, m) || !readNumber(t, 6, 4, y))
        return std::nullopt;
    // QDate refuses 31/02, day 0, month 13 and year 0.
    const QDate date(y, m, d);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

std::optional<QTime> MaskedEdit::time() const
{
    const QString t = displayText();
    int h = 0, m = 0, s = 0;
    if (t.size() != 8 || t.at(2) != u':' || t.at(5) != u':' || !readNumber(t, 0, 2, h)
        || !readNumber(t, 3, 2, m) || !readNumber(t, 6, 2, s))
        return std::nullopt;
    // Rejects hours over 23 and minutes or seconds over 59, such as 25:61:00.
    if (!QTime::isValid(h, m, s))
        return std::nullopt;
    return QTime(h, m, s);
}

void MaskedEdit::setDate(const QDate& date)
{
    // The mask holds four year digits only.
    if (date.isValid() && date.year() >= 1 && date.year() <= 9999)
        setText(date.toString(QStringLiteral("dd/MM/yyyy")));
    else
        setText(blankDate());
}

void MaskedEdit::setTime(const QTime& time)
{
    setText(time.isValid() ? time.toString(QStringLiteral("HH:mm:ss")) : timeBlank);
}

void MaskedEdit::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    if (!m_picker)
        return;
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    // The button is square and as tall as the inside of the frame; the right text margin keeps
    // typed text from running under it.
    const int side = qMax(0, height() - 2 * frame);
    m_picker->setGeometry(width() - frame - side, frame, side, side);
    setTextMargins(0, 0, side, 0);
}

void MaskedEdit::openCalendar()
{
    if (isReadOnly() || !isEnabled())
        return;
    auto* calendar = new QCalendarWidget(this);
    calendar->setObjectName(QStringLiteral("calendarPopup"));
    calendar->setWindowFlags(Qt::Popup);
    // As a popup it closes on a click outside, and is then deleted, so each opening builds a new
    // calendar.
    calendar->setAttribute(Qt::WA_DeleteOnClose);
    calendar->setGridVisible(true);
    // Only for finding one's way: the box itself gets no date until a day is chosen.
    if (const auto current = date())
        calendar->setSelectedDate(*current);

    const auto choose = [this, calendar](QDate day) {
        setDate(day);
        calendar->close();
        setFocus(Qt::PopupFocusReason);
    };
    connect(calendar, &QCalendarWidget::clicked, this, choose);
    // A single click and activation by keyboard or double click both choose the day.
    connect(calendar, &QCalendarWidget::activated, this, choose);

    calendar->adjustSize();
    QPoint at = mapToGlobal(QPoint(0, height()));
    if (const QScreen* screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        // Without room below the box, the calendar opens above it instead.
        if (at.y() + calendar->height() > area.bottom())
            at.setY(mapToGlobal(QPoint(0, 0)).y() - calendar->height());
        // Kept within the screen's width; qMax keeps the upper bound at least the lower one when
        // the calendar is wider than the screen.
        at.setX(qBound(area.left(), at.x(), qMax(area.left(), area.right() - calendar->width())));
    }
    calendar->move(at);
    calendar->show();
    calendar->setFocus(Qt::PopupFocusReason);
}
