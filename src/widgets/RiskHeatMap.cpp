#include "RiskHeatMap.h"

#include "Look.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace {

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

const QString markGap = QStringLiteral("  ");

// Whole marks in lines, as many to a line as the width takes; a mark is never split.
QStringList packLines(const QStringList& marks, const QFontMetrics& metrics, int width)
{
    QStringList lines;
    for (const QString& mark : marks) {
        if (!lines.isEmpty() && metrics.horizontalAdvance(lines.last() + markGap + mark) <= width)
            lines.last() += markGap + mark;
        else
            lines << mark;
    }
    return lines;
}

int widest(const QStringList& lines, const QFontMetrics& metrics)
{
    int width = 0;
    for (const QString& line : lines)
        width = qMax(width, metrics.horizontalAdvance(line));
    return width;
}

// The marks set in the box at the largest pixel size, from `largest` down to the smallest
// legible one, at which every line fits; failing that, at the smallest size.
RiskHeatMap::TextBlock fitMarks(const QStringList& marks, const QRect& box, QFont font, int largest)
{
    RiskHeatMap::TextBlock block;
    block.box = box;
    block.font = font;
    if (marks.isEmpty())
        return block;
    for (int pixels = qMax(largest, RiskHeatMap::SmallestTextPixels);
         pixels >= RiskHeatMap::SmallestTextPixels; --pixels) {
        font.setPixelSize(pixels);
        const QFontMetrics metrics(font);
        block.font = font;
        block.lines = packLines(marks, metrics, box.width());
        block.fits = widest(block.lines, metrics) <= box.width()
            && block.lines.size() * metrics.height() <= box.height();
        if (block.fits)
            break;
    }
    return block;
}

// The lines of a block, centred in its box; never cut (a block that does not fit overflows
// rather than hiding a mark).
void drawBlock(QPainter& painter, const RiskHeatMap::TextBlock& block, int alignment)
{
    if (block.lines.isEmpty())
        return;
    painter.setFont(block.font);
    const QFontMetrics metrics(block.font);
    const int height = metrics.height();
    int top = block.box.top() + qMax(0, (block.box.height() - height * block.lines.size()) / 2);
    for (const QString& line : block.lines) {
        painter.drawText(QRect(block.box.left(), top, block.box.width(), height),
            alignment | Qt::AlignVCenter | Qt::TextDontClip, line);
        top += height;
    }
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

QString RiskHeatMap::markText(const Mark& mark)
{
    return QStringLiteral("%1 (%2)").arg(mark.label).arg(mark.count);
}

QStringList RiskHeatMap::cellMarks(int likelihood, int severity) const
{
    QStringList marks;
    for (const Mark& mark : m_marks) {
        if (inside(mark) && mark.likelihood == likelihood && mark.severity == severity)
            marks << markText(mark);
    }
    return marks;
}

QStringList RiskHeatMap::outsideMarks() const
{
    QStringList marks;
    for (const Mark& mark : m_marks) {
        if (!inside(mark))
            marks << markText(mark);
    }
    return marks;
}

QString RiskHeatMap::cellText(int likelihood, int severity) const
{
    return cellMarks(likelihood, severity).join(markGap);
}

QString RiskHeatMap::outsideText() const { return outsideMarks().join(markGap); }

RiskHeatMap::Layout RiskHeatMap::layout(const QRect& area) const
{
    Layout l;
    // Fonts follow the size of a cell, so the saved picture is as legible as the panel. The
    // axes take no more than they need: the room is the cells'.
    const int roughCell = qMax(12, qMin(area.height(), area.width()) / (Levels + 1));
    const int axisPixels = qBound(10, roughCell / 3, 22);
    l.axisFont = Look::font(8, false);
    l.axisFont.setPixelSize(axisPixels);
    QFont markFont = Look::font(8, true);
    const int markPixels = qBound(10, roughCell * 2 / 5, 24);
    l.productFont = Look::font(7, false);
    l.productFont.setPixelSize(qBound(8, roughCell / 4, 16));

    const QFontMetrics axis(l.axisFont);
    l.line = axis.height();
    l.numberWidth = axis.horizontalAdvance(QStringLiteral("4")) + 6;
    const int left = area.left() + l.line + l.numberWidth + 2;
    const int gridWidth = qMax(Levels, area.right() - left);

    // Under the cells: a row of level numbers, then the severity title with the marks outside
    // the matrix beside it, on as many lines as they need.
    const int captionWidth
        = axis.horizontalAdvance(m_severityTitle + QStringLiteral(" →") + markGap);
    QStringList outside = outsideMarks();
    if (!outside.isEmpty())
        outside.prepend(QStringLiteral("นอกตาราง:"));
    const QRect outsideRoom(left + captionWidth, 0, qMax(1, gridWidth - captionWidth), l.line);
    l.outside = fitMarks(outside, outsideRoom, l.axisFont, axisPixels);
    if (!l.outside.fits) {
        const QFontMetrics small(l.outside.font);
        l.outside.box.setHeight(l.outside.lines.size() * small.height());
        l.outside.fits = widest(l.outside.lines, small) <= outsideRoom.width();
    }
    const int belowCells = l.line + qMax(l.line, l.outside.box.height());
    l.grid = QRect(
        left, area.top(), gridWidth, qMax(Levels, area.bottom() + 1 - belowCells - area.top()));
    const int titleTop = l.grid.bottom() + 1 + l.line;
    l.severityTitle = QRect(left, titleTop, captionWidth, l.line);
    l.outside.box.moveTop(titleTop);

    const double cellWidth = l.grid.width() / double(Levels);
    const double cellHeight = l.grid.height() / double(Levels);
    const int productWidth
        = QFontMetrics(l.productFont).horizontalAdvance(QStringLiteral("16")) + 3;
    for (int likelihood = 1; likelihood <= Levels; ++likelihood) {
        for (int severity = 1; severity <= Levels; ++severity) {
            const int x0 = l.grid.left() + qRound((severity - 1) * cellWidth);
            const int x1 = l.grid.left() + qRound(severity * cellWidth);
            const int y0 = l.grid.top() + qRound((Levels - likelihood) * cellHeight);
            const int y1 = l.grid.top() + qRound((Levels - likelihood + 1) * cellHeight);
            const QRect cell(x0, y0, x1 - x0, y1 - y0);
            l.cells[likelihood - 1][severity - 1] = cell;
            // The product stands in the top left corner; the marks take the rest of the cell.
            const QRect room(cell.left() + productWidth + 4, cell.top() + 1,
                qMax(1, cell.width() - productWidth - 7), qMax(1, cell.height() - 2));
            l.marks[likelihood - 1][severity - 1]
                = fitMarks(cellMarks(likelihood, severity), room, markFont, markPixels);
        }
    }
    return l;
}

QFont RiskHeatMap::titleFont(const QSize& size) const
{
    QFont font = Look::font(12, true);
    font.setPixelSize(qMax(12, size.height() / 24));
    return font;
}

QRect RiskHeatMap::titleBox(const QSize& size) const
{
    const QRect area = QRect(QPoint(0, 0), size).adjusted(12, 8, -12, -8);
    if (m_title.isEmpty())
        return QRect(area.topLeft(), QSize(area.width(), 0));
    // As many lines as a long topic name takes.
    const QRect needed
        = QFontMetrics(titleFont(size))
              .boundingRect(QRect(area.left(), area.top(), area.width(), size.height()),
                  Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_title);
    return QRect(area.left(), area.top(), area.width(), needed.height());
}

QRect RiskHeatMap::pictureArea(const QSize& size) const
{
    QRect area = QRect(QPoint(0, 0), size).adjusted(12, 8, -12, -8);
    if (!m_title.isEmpty())
        area.setTop(titleBox(size).bottom() + 1 + 6);
    return area;
}

QImage RiskHeatMap::toImage(const QSize& size) const
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (!m_title.isEmpty()) {
        painter.setFont(titleFont(size));
        painter.setPen(Qt::black);
        painter.drawText(titleBox(size), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_title);
    }
    paintMatrix(painter, layout(pictureArea(size)));
    return image;
}

void RiskHeatMap::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    paintMatrix(painter, layout(screenArea()));
}

bool RiskHeatMap::event(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    auto* help = static_cast<QHelpEvent*>(event);
    const Layout l = layout(screenArea());
    QString text;
    for (int likelihood = 1; likelihood <= Levels && text.isEmpty(); ++likelihood) {
        for (int severity = 1; severity <= Levels && text.isEmpty(); ++severity) {
            if (l.cell(likelihood, severity).contains(help->pos()))
                text = cellMarks(likelihood, severity).join(u'\n');
        }
    }
    if (text.isEmpty() && l.outside.box.contains(help->pos()))
        text = outsideMarks().join(u'\n');
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), text, this);
    return true;
}

void RiskHeatMap::paintMatrix(QPainter& painter, const Layout& l) const
{
    for (int likelihood = 1; likelihood <= Levels; ++likelihood) {
        for (int severity = 1; severity <= Levels; ++severity) {
            const QRect& cell = l.cell(likelihood, severity);
            const QColor colour = colourFor(likelihood * severity);
            painter.fillRect(cell, colour);
            painter.setPen(QPen(Qt::white, 1));
            painter.drawRect(cell.adjusted(0, 0, -1, -1));

            painter.setFont(l.productFont);
            painter.setPen(textOn(colour));
            painter.drawText(cell.adjusted(3, 1, -3, -1), Qt::AlignLeft | Qt::AlignTop,
                QString::number(likelihood * severity));
            drawBlock(painter, l.cellMarks(likelihood, severity), Qt::AlignHCenter);
        }
    }

    // Axes: level numbers beside and below the cells, the titles outside them.
    painter.setFont(l.axisFont);
    painter.setPen(palette().color(QPalette::WindowText));
    for (int level = 1; level <= Levels; ++level) {
        const QRect row = l.cell(level, 1);
        painter.drawText(
            QRect(l.grid.left() - l.numberWidth - 2, row.top(), l.numberWidth, row.height()),
            Qt::AlignRight | Qt::AlignVCenter, QString::number(level));
        const QRect column = l.cell(1, level);
        painter.drawText(QRect(column.left(), l.grid.bottom() + 1, column.width(), l.line),
            Qt::AlignCenter, QString::number(level));
    }
    painter.save();
    painter.translate(l.grid.left() - l.numberWidth - 2 - l.line, l.grid.center().y());
    painter.rotate(-90);
    painter.drawText(QRect(-l.grid.height() / 2, 0, l.grid.height(), l.line), Qt::AlignCenter,
        m_likelihoodTitle);
    painter.restore();

    painter.drawText(
        l.severityTitle, Qt::AlignLeft | Qt::AlignVCenter, m_severityTitle + QStringLiteral(" →"));
    painter.setPen(Look::Alert);
    drawBlock(painter, l.outside, Qt::AlignRight);
}
