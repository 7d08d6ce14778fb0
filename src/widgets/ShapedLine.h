#pragma once

#include <QFont>
#include <QString>
#include <QTextLayout>

class QPainter;
class QRect;

// One line of text, shaped once and drawn as often as needed. Shaping a text (Thai above all)
// is most of what a caption costs: QLabel shapes its text three times for its size hints and
// again at every paint, QPainter::drawText at every call. The text is laid out again only when
// the text, the font or the width it is elided to changes.
class ShapedLine {
public:
    // elideWidth < 0: never elided; otherwise a text wider than it ends in an ellipsis.
    void set(const QString& text, const QFont& font, int elideWidth = -1);

    // The text as it is drawn (elided or whole).
    QString shown() const { return m_layout.text(); }
    // As QFontMetrics::boundingRect gives it for the line: whole pixels.
    QSize size() const;
    // Placed in rect by alignment, as QPainter::drawText places one line (clipped to rect when
    // it does not fit), with the painter's pen.
    void draw(QPainter* painter, const QRect& rect, Qt::Alignment alignment) const;

private:
    void layOut(const QString& text);

    QString m_text;
    QFont m_font;
    int m_elideWidth = -1;
    bool m_valid = false;
    QTextLayout m_layout;
    qreal m_width = 0;
    qreal m_advance = 0;
    qreal m_height = 0;
};
