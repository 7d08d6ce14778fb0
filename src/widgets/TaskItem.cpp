#include "TaskItem.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int pictureSize = 36;
constexpr int margin = 8;
constexpr int gap = 10;

} // namespace

TaskItem::TaskItem(
    const QIcon& icon, const QString& caption, const QString& description, QWidget* parent)
    : QAbstractButton(parent)
    , m_description(description)
{
    setIcon(icon);
    setText(caption);
    setIconSize(QSize(pictureSize, pictureSize));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize TaskItem::sizeHint() const { return QSize(240, 57); }

void TaskItem::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const bool hot = isEnabled() && (underMouse() || hasFocus() || isDown());
    if (hot) {
        QColor fill = palette().color(QPalette::Highlight);
        fill.setAlpha(isDown() ? 70 : 35);
        QPainterPath path;
        path.addRoundedRect(frame, 3, 3);
        p.fillPath(path, fill);
        QColor border = palette().color(QPalette::Highlight);
        border.setAlpha(hasFocus() ? 200 : 120);
        p.setPen(border);
        p.drawPath(path);
    }

    const QSize picture = iconSize();
    const QRect pictureRect(
        margin, (height() - picture.height()) / 2, picture.width(), picture.height());
    icon().paint(&p, pictureRect, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);

    const int left = pictureRect.right() + 1 + gap;
    const int textWidth = qMax(0, width() - left - margin);

    QFont captionFont = font();
    captionFont.setBold(true);
    QFont descriptionFont = font();
    if (descriptionFont.pointSizeF() > 0)
        descriptionFont.setPointSizeF(descriptionFont.pointSizeF() * 0.85);
    else
        descriptionFont.setPixelSize(qMax(8, int(descriptionFont.pixelSize() * 0.85)));

    const QFontMetrics captionMetrics(captionFont);
    const QFontMetrics descriptionMetrics(descriptionFont);
    const int spacing = 2;
    const int block = captionMetrics.height() + spacing + descriptionMetrics.height();
    int top = (height() - block) / 2;

    m_captionLine.set(text(), captionFont, textWidth);
    p.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    m_captionLine.draw(
        &p, QRect(left, top, textWidth, captionMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter);

    top += captionMetrics.height() + spacing;
    m_descriptionLine.set(m_description, descriptionFont, textWidth);
    p.setPen(isEnabled() ? QColor(0x70, 0x70, 0x70)
                         : palette().color(QPalette::Disabled, QPalette::WindowText));
    m_descriptionLine.draw(&p, QRect(left, top, textWidth, descriptionMetrics.height()),
        Qt::AlignLeft | Qt::AlignVCenter);
}

void TaskItem::keyPressEvent(QKeyEvent* event)
{
    // Space is the button's own key; Enter (either key) clicks as well.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (!event->isAutoRepeat())
            click();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}
