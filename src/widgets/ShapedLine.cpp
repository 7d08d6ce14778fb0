#include "ShapedLine.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextOption>

#include <cmath>

void ShapedLine::set(const QString& text, const QFont& font, int elideWidth)
{
    if (m_valid && elideWidth == m_elideWidth && text == m_text && font == m_font)
        return;
    m_text = text;
    m_font = font;
    m_elideWidth = elideWidth;
    m_valid = true;
    layOut(text);
    if (elideWidth >= 0 && m_width > elideWidth)
        layOut(QFontMetrics(font).elidedText(text, Qt::ElideRight, elideWidth));
}

void ShapedLine::layOut(const QString& text)
{
    m_layout.clearLayout();
    m_layout.setText(text);
    m_layout.setFont(m_font);
    // As drawText lays out a line that is not wrapped: its spaces count, all of them.
    QTextOption option;
    option.setWrapMode(QTextOption::ManualWrap);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    m_layout.setTextOption(option);
    m_layout.beginLayout();
    QTextLine line = m_layout.createLine();
    if (line.isValid()) {
        line.setLineWidth(0x01000000);
        line.setPosition(QPointF(0, 0));
    }
    m_layout.endLayout();
    m_width = line.isValid() ? line.naturalTextWidth() : 0;
    m_advance = line.isValid() ? line.horizontalAdvance() : 0;
    m_height = line.isValid() ? line.height() : QFontMetricsF(m_font).height();
}

QSize ShapedLine::size() const { return QSize(int(std::ceil(m_width)), int(std::ceil(m_height))); }

void ShapedLine::draw(QPainter* painter, const QRect& rect, Qt::Alignment alignment) const
{
    if (m_layout.text().isEmpty())
        return;
    qreal x = rect.x();
    if (alignment & Qt::AlignRight)
        x += rect.width() - m_advance;
    else if (alignment & Qt::AlignHCenter)
        x += (rect.width() - m_advance) / 2;
    qreal y = rect.y();
    if (alignment & Qt::AlignBottom)
        y += rect.height() - m_height;
    else if (alignment & Qt::AlignVCenter)
        y += (rect.height() - m_height) / 2;
    const bool clip = m_width > rect.width() || m_height > rect.height();
    if (clip) {
        painter->save();
        painter->setClipRect(rect, Qt::IntersectClip);
    }
    m_layout.draw(painter, QPointF(x, y));
    if (clip)
        painter->restore();
}
