#include "CaptionLabel.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>

CaptionLabel::CaptionLabel(const QString& text, QWidget* parent)
    : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
}

bool CaptionLabel::oneShapedLine() const
{
    if (textFormat() != Qt::PlainText || wordWrap() || margin() != 0 || indent() > 0
        || frameWidth() != 0 || !isEnabled() || !pixmap().isNull() || movie())
        return false;
    if (textInteractionFlags() & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard))
        return false;
    // QLabel keeps a character's room for an empty text; it is left to measure that itself.
    const QString t = text();
    if (t.isEmpty())
        return false;
    for (const QChar c : t) {
        if (c == u'&' || c == u'\n' || c == u'\t' || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator)
            return false;
    }
    return true;
}

const ShapedLine& CaptionLabel::line() const
{
    m_line.set(text(), font());
    return m_line;
}

QSize CaptionLabel::sizeHint() const
{
    if (!oneShapedLine())
        return QLabel::sizeHint();
    ensurePolished();
    const QMargins m = contentsMargins();
    return (line().size() + QSize(m.left() + m.right(), m.top() + m.bottom()))
        .expandedTo(minimumSize());
}

// One line cannot wrap: it needs what it asks for.
QSize CaptionLabel::minimumSizeHint() const
{
    return oneShapedLine() ? sizeHint() : QLabel::minimumSizeHint();
}

void CaptionLabel::paintEvent(QPaintEvent* event)
{
    if (!oneShapedLine()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    painter.setPen(QPen(option.palette.brush(foregroundRole()), painter.pen().widthF()));
    const Qt::LayoutDirection direction
        = text().isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
    line().draw(&painter, contentsRect(), QStyle::visualAlignment(direction, alignment()));
}
