#include "GroupFrame.h"

#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleOptionGroupBox>

GroupFrame::GroupFrame(const QString& title, QWidget* parent)
    : QGroupBox(title, parent)
{
}

namespace {

// The colours the box is drawn with, as text: the same for equal palettes (a palette's own
// cache key is new with every copy, so every window would draw its frames anew).
QString paletteKey(const QPalette& palette, QPalette::ColorGroup group)
{
    QString key;
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        const QBrush& brush = palette.brush(group, QPalette::ColorRole(role));
        key += QString::number(brush.color().rgba(), 16) + u'.' + QString::number(brush.style())
            + u',';
    }
    return key;
}

} // namespace

void GroupFrame::paintEvent(QPaintEvent* event)
{
    if (isCheckable()) {
        QGroupBox::paintEvent(event);
        return;
    }
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    // Everything the style reads to draw the box is in the key.
    const qreal ratio = devicePixelRatioF();
    const QString key = QStringLiteral("tavrik-groupframe:%1:%2x%3@%4:%5:%6:%7:%8:%9:%10:%11")
                            .arg(quintptr(style()))
                            .arg(width())
                            .arg(height())
                            .arg(ratio)
                            .arg(int(option.state))
                            .arg(int(option.features))
                            .arg(option.lineWidth)
                            .arg(option.midLineWidth)
                            .arg(paletteKey(option.palette, palette().currentColorGroup()))
                            .arg(font().key())
                            .arg(QString::number(int(option.textAlignment)) + u':'
                                + QString::number(int(option.subControls)) + u':' + option.text);
    QPixmap drawn;
    if (!QPixmapCache::find(key, &drawn)) {
        drawn = QPixmap((QSizeF(size()) * ratio).toSize());
        drawn.setDevicePixelRatio(ratio);
        drawn.fill(Qt::transparent);
        QPainter onPixmap(&drawn);
        // As a painter on the box itself starts.
        onPixmap.setFont(font());
        onPixmap.setPen(palette().color(foregroundRole()));
        style()->drawComplexControl(QStyle::CC_GroupBox, &option, &onPixmap, this);
        onPixmap.end();
        QPixmapCache::insert(key, drawn);
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, drawn);
}
