#include "GroupFrame.h"

#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QStyle>
#include <QStringList>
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
    const QString key = QStringList { QStringLiteral("tavrik-groupframe"), style()->name(),
        QString::number(quintptr(style())), QString::number(width()), QString::number(height()),
        QString::number(ratio), QString::number(int(option.state)),
        QString::number(int(option.features)), QString::number(option.lineWidth),
        QString::number(option.midLineWidth),
        paletteKey(option.palette, palette().currentColorGroup()), font().key(),
        QString::number(int(option.textAlignment)), QString::number(int(option.subControls)),
        option.text }.join(QChar(0x1F));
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
