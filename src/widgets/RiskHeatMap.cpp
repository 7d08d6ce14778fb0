#include "RiskHeatMap.h"

#include "Look.h"

#include <QPainter>

namespace {

QString markText(const RiskHeatMap::Mark& mark)
{
    return QStringLiteral("%1 (%2)").arg(mark.label).arg(mark.count);
}

bool inside(const RiskHeatMap::Mark& mark)
{
    return mark.likelihood >= 1 && mark.likelihood <= RiskHeatMap::Levels && mark.severity >= 1
        && mark.severity <= RiskHeatMap::Levels;
}

// Dark text reads on green, yellow and orange; red needs white.
QColor textOn(const QColor& background)
{
    return background.lightness() < 110 ? QColor(Qt::white) : QColor(Qt::black);
}

} // namespace

RiskHeatMap::RiskHeatMap(QWidget* parent)
    : QWidget(parent)
    , m_likelihoodTitle(QStringLiteral("โอกาส"))
    , m_severityTitle(QStringLiteral("ความรุนแรง"))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

QColor RiskHeatMap::colourFor(int product)
{
    if (product <= 0)
        return {};
    if (product <= 3)
        return Look::RiskGreen;
    if (product <= 6)
        return Look::RiskYellow;
    if (product <= 9)
        return Look::RiskOrange;
    return Look::RiskRed;
}

void RiskHeatMap::setMarks(const QList<Mark>& marks)
{
    m_marks = marks;
    update();
}

void RiskHeatMap::clear() { setMarks({}); }

void RiskHeatMap::setTitle(const QString& title)
{
    m_title = title;
    update();
}

void RiskHeatMap::setAxisTitles(const QString& likelihood, const QString& severity)
{
    m_likelihoodTitle = likelihood;
    m_severityTitle = severity;
    update();
}

QString RiskHeatMap::cellText(int likelihood, int severity) const
{
    QStringList parts;
    for (const Mark& mark : m_marks) {
        if (inside(mark) && mark.likelihood == likelihood && mark.severity == severity)
            parts << markText(mark);
    }
    return parts.join(QStringLiteral("  "));
}

QString RiskHeatMap::outsideText() const
{
    QStringList parts;
    for (const Mark& mark : m_marks) {
        if (!inside(mark))
            parts << markText(mark);
    }
    return parts.join(QStringLiteral("  "));
}

QImage RiskHeatMap::toImage(const QSize& size) const
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QRect area = image.rect().adjusted(12, 8, -12, -8);
    if (!m_title.isEmpty()) {
        QFont font = Look::font(12, true);
        font.setPixelSize(qMax(12, size.height() / 24));
        painter.setFont(font);
        painter.setPen(Qt::black);
        const int height = painter.fontMetrics().height() * 2;
        painter.drawText(QRect(area.left(), area.top(), area.width(), height),
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, m_title);
        area.setTop(area.top() + height + 6);
    }
    paintMatrix(painter, area);
    return image;
}

void RiskHeatMap::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    paintMatrix(painter, rect().adjusted(2, 2, -2, -2));
}

void RiskHeatMap::paintMatrix(QPainter& painter, const QRect& area) const
{
    // Fonts follow the size of a cell, so the saved picture is as legible as the panel.
    const int roughCell = qMax(12, area.height() / (Levels + 1));
    QFont axisFont = Look::font(8, false);
    axisFont.setPixelSize(qBound(10, roughCell * 2 / 5, 22));
    QFont markFont = Look::font(8, true);
    markFont.setPixelSize(qBound(10, roughCell * 2 / 5, 24));
    QFont productFont = Look::font(7, false);
    productFont.setPixelSize(qBound(8, roughCell / 4, 16));

    painter.setFont(axisFont);
    const int line = painter.fontMetrics().height();
    const int numberWidth = painter.fontMetrics().horizontalAdvance(QStringLiteral("4")) + 6;
    const int left = area.left() + line + numberWidth + 2;
    const int bottom = area.bottom() - 2 * line;
    const QRect grid(
        left, area.top(), qMax(Levels, area.right() - left), qMax(Levels, bottom - area.top()));
    const double cellWidth = grid.width() / double(Levels);
    const double cellHeight = grid.height() / double(Levels);

    auto cellRect = [&](int likelihood, int severity) {
        const int x0 = grid.left() + qRound((severity - 1) * cellWidth);
        const int x1 = grid.left() + qRound(severity * cellWidth);
        const int y0 = grid.top() + qRound((Levels - likelihood) * cellHeight);
        const int y1 = grid.top() + qRound((Levels - likelihood + 1) * cellHeight);
        return QRect(x0, y0, x1 - x0, y1 - y0);
    };

    for (int likelihood = 1; likelihood <= Levels; ++likelihood) {
        for (int severity = 1; severity <= Levels; ++severity) {
            const QRect cell = cellRect(likelihood, severity);
            const QColor colour = colourFor(likelihood * severity);
            painter.fillRect(cell, colour);
            painter.setPen(QPen(Qt::white, 1));
            painter.drawRect(cell.adjusted(0, 0, -1, -1));

            const QColor ink = textOn(colour);
            painter.setFont(productFont);
            painter.setPen(ink);
            painter.drawText(cell.adjusted(3, 1, -3, -1), Qt::AlignLeft | Qt::AlignTop,
                QString::number(likelihood * severity));

            const QString text = cellText(likelihood, severity);
            if (!text.isEmpty()) {
                painter.setFont(markFont);
                const QRect textArea = cell.adjusted(3, 0, -3, 0);
                painter.drawText(textArea, Qt::AlignCenter,
                    painter.fontMetrics().elidedText(text, Qt::ElideRight, textArea.width()));
            }
        }
    }

    // Axes: level numbers beside and below the cells, the titles outside them.
    painter.setFont(axisFont);
    painter.setPen(palette().color(QPalette::WindowText));
    for (int level = 1; level <= Levels; ++level) {
        const QRect row = cellRect(level, 1);
        painter.drawText(QRect(left - numberWidth - 2, row.top(), numberWidth, row.height()),
            Qt::AlignRight | Qt::AlignVCenter, QString::number(level));
        const QRect column = cellRect(1, level);
        painter.drawText(QRect(column.left(), grid.bottom() + 1, column.width(), line),
            Qt::AlignCenter, QString::number(level));
    }
    painter.save();
    painter.translate(area.left(), grid.center().y());
    painter.rotate(-90);
    painter.drawText(
        QRect(-grid.height() / 2, 0, grid.height(), line), Qt::AlignCenter, m_likelihoodTitle);
    painter.restore();

    const QRect titleRow(grid.left(), grid.bottom() + 1 + line, grid.width(), line);
    painter.drawText(
        titleRow, Qt::AlignLeft | Qt::AlignVCenter, m_severityTitle + QStringLiteral(" →"));
    const QString outside = outsideText();
    if (!outside.isEmpty()) {
        const int titleWidth
            = painter.fontMetrics().horizontalAdvance(m_severityTitle + QStringLiteral(" →  "));
        const QRect rest = titleRow.adjusted(titleWidth, 0, 0, 0);
        painter.setPen(Look::Alert);
        painter.drawText(rest, Qt::AlignRight | Qt::AlignVCenter,
            painter.fontMetrics().elidedText(
                QStringLiteral("นอกตาราง: ") + outside, Qt::ElideRight, rest.width()));
    }
}
