#include "PdfReport.h"

#include "data/ThaiDate.h"

#include <QDateTime>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextLayout>
#include <QTextOption>

#include <numeric>

namespace {

// Thai faces whose TrueType outlines Qt embeds with their character map, so that the text of
// the file can be found and copied: Tahoma where the program was drawn for it, else one of the
// TLWG fonts (fonts-thai-tlwg).
const QStringList thaiFamilies { QStringLiteral("Tahoma"), QStringLiteral("Loma"),
    QStringLiteral("Garuda"), QStringLiteral("Norasi"), QStringLiteral("Tlwg Typo") };

QString thaiFamily()
{
    const QStringList installed = QFontDatabase::families();
    for (const QString& family : thaiFamilies) {
        if (installed.contains(family, Qt::CaseInsensitive))
            return family;
    }
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

// Millimetres at the writer's resolution.
constexpr int resolution = 300;
constexpr double pointsPerInch = 72.0;

struct Item {
    enum Kind { Text, Picture, Box } kind = Text;
    QRectF rect;
    QString text;
    QFont font;
    int flags = 0;
    QImage picture;
    QColor fill; // Box: the background, invalid for none
};

Item textItem(const QRectF& rect, const QString& text, const QFont& font, int flags)
{
    Item item;
    item.rect = rect;
    item.text = text;
    item.font = font;
    item.flags = flags;
    return item;
}

Item pictureItem(const QRectF& rect, const QImage& picture)
{
    Item item;
    item.kind = Item::Picture;
    item.rect = rect;
    item.picture = picture;
    return item;
}

Item boxItem(const QRectF& rect, const QColor& fill)
{
    Item item;
    item.kind = Item::Box;
    item.rect = rect;
    item.fill = fill;
    return item;
}

using Page = QList<Item>;

// Lays the report out page by page before anything is painted, so that every foot can say how
// many pages there are.
class Layout {
public:
    Layout(QPaintDevice* device, const QRectF& body, const QString& family)
        : m_device(device)
        , m_body(body)
        , m_family(family)
    {
        newPage();
    }

    QFont font(double points, bool bold = false) const
    {
        QFont f(m_family);
        // Sizes in points on the writer's device, whatever its resolution.
        f.setPixelSize(qRound(points * resolution / pointsPerInch));
        f.setBold(bold);
        // The PDF maps back to characters only the glyphs a font's character map names. Shaped
        // Thai puts alternative glyphs (a tone mark set lower, a vowel moved aside) in their
        // place, and those characters would be missing from every text copied or searched out
        // of the file. Unshaped, each character keeps its own glyph; the Thai fonts are drawn
        // to read well that way too.
        f.setStyleStrategy(QFont::PreferNoShaping);
        return f;
    }

    double lineHeight(const QFont& f) const { return QFontMetricsF(f, m_device).lineSpacing(); }

    double left() const { return m_body.bottom() - m_y; }

    void newPage()
    {
        m_pages.append(Page());
        m_y = m_body.top();
    }

    void space(double height) { m_y += height; }

    // Text over the body's width, wrapped; a new page first when it does not fit.
    void paragraph(const QString& text, const QFont& f, int align = Qt::AlignLeft)
    {
        const int flags = align | Qt::TextWordWrap;
        const QRectF bound = QFontMetricsF(f, m_device)
                                 .boundingRect(QRectF(0, 0, m_body.width(), 1e6), flags, text);
        const double height = qMin(bound.height(), m_body.height());
        if (height > left())
            newPage();
        add(textItem(QRectF(m_body.left(), m_y, m_body.width(), height), text, f, flags));
        m_y += height;
    }

    // Scaled to the body's width and the room below, never above its own size or stretched;
    // on a new page when less than half of the size it would have there is left.
    // reserve: the height of what should follow on the same page (the section's table), kept
    // free while the picture still gets half the size it would have on a page of its own.
    void picture(const QImage& image, double reserve)
    {
        if (image.isNull())
            return;
        auto fit = [&](double room) {
            QSizeF size = image.size();
            // A picture's pixels at 96 per inch, as on screen.
            size *= resolution / 96.0;
            size.scale(QSizeF(m_body.width(), room).boundedTo(size), Qt::KeepAspectRatio);
            return size;
        };
        const double half = fit(m_body.height()).height() / 2;
        auto choose = [&] {
            const QSizeF kept = fit(left() - reserve);
            return kept.height() >= half ? kept : fit(left());
        };
        QSizeF size = choose();
        if (size.height() < half) {
            newPage();
            size = choose();
        }
        const double x = m_body.left() + (m_body.width() - size.width()) / 2;
        add(pictureItem(QRectF(QPointF(x, m_y), size), image));
        m_y += size.height();
    }

    // Each cell as the lines it wraps into.
    using Lines = QList<QStringList>;

    // A table measured for the page: its columns' widths and every cell's lines.
    struct TableShape {
        int columns = 0;
        QList<double> widths;
        bool hasHeader = false;
        Lines header;
        QList<Lines> rows;
        double headerHeight = 0;
        double height = 0; // all of it on one page
    };

    static int lineCount(const Lines& lines)
    {
        qsizetype n = 1;
        for (const QStringList& cell : lines)
            n = qMax(n, cell.size());
        return int(n);
    }

    TableShape shape(const PdfReport::Table& t) const
    {
        TableShape shape;
        shape.columns = int(qMax<qsizetype>(t.header.size(),
            std::accumulate(t.rows.cbegin(), t.rows.cend(), qsizetype(0),
                [](qsizetype n, const QStringList& r) { return qMax(n, r.size()); })));
        if (shape.columns == 0)
            return shape;
        const double pad = cellPadding();
        shape.widths = columnWidths(t, shape.columns, cellFont(), headerFont());
        auto wrap = [&](const QStringList& cells, const QFont& f) {
            Lines lines;
            for (int c = 0; c < shape.columns; ++c)
                lines << wrapLines(cells.value(c), f, shape.widths.at(c) - 2 * pad);
            return lines;
        };
        shape.hasHeader = !t.header.isEmpty();
        shape.header = wrap(t.header, headerFont());
        if (shape.hasHeader)
            shape.headerHeight = lineCount(shape.header) * lineHeight(headerFont()) + 2 * pad;
        shape.height = shape.headerHeight;
        for (const QStringList& row : t.rows) {
            shape.rows << wrap(row, cellFont());
            shape.height += lineCount(shape.rows.last()) * lineHeight(cellFont()) + 2 * pad;
        }
        return shape;
    }

    void table(const TableShape& shape)
    {
        if (shape.columns == 0)
            return;
        const int columns = shape.columns;
        const QList<double>& widths = shape.widths;
        const QFont cellFont = this->cellFont();
        const QFont headerFont = this->headerFont();
        const double pad = cellPadding();

        // Lines [first, first + count) of every cell, boxed.
        auto drawLines
            = [&](const Lines& lines, const QFont& f, int first, int count, QColor fill) {
                  const double spacing = lineHeight(f);
                  const double height = count * spacing + 2 * pad;
                  double x = m_body.left();
                  for (int c = 0; c < columns; ++c) {
                      add(boxItem(QRectF(x, m_y, widths.at(c), height), fill));
                      const QStringList& cell = lines.at(c);
                      for (int i = first; i < first + count && i < cell.size(); ++i)
                          add(textItem(QRectF(x + pad, m_y + pad + (i - first) * spacing,
                                           widths.at(c) - 2 * pad, spacing),
                              cell.at(i), f, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip));
                      x += widths.at(c);
                  }
                  m_y += height;
              };

        const Lines& headerLines = shape.header;
        const double headerHeight = shape.headerHeight;
        const QColor headerFill(0xDD, 0xEB, 0xF7);
        auto header = [&] {
            if (shape.hasHeader)
                drawLines(headerLines, headerFont, 0, lineCount(headerLines), headerFill);
        };
        const double spacing = lineHeight(cellFont);
        auto linesLeft = [&] { return int((left() - 2 * pad) / spacing); };
        // What a page holds under its header.
        const int pageLines = qMax(1, int((m_body.height() - headerHeight - 2 * pad) / spacing));

        // The header never stands alone at the foot of a page.
        if (headerHeight + (shape.rows.isEmpty() ? 0 : spacing + 2 * pad) > left())
            newPage();
        header();
        for (const Lines& lines : shape.rows) {
            const int total = lineCount(lines);
            bool turned = false;
            for (int done = 0; done < total;) {
                const int remaining = total - done;
                const int room = linesLeft();
                // A row that a page holds goes over whole; a longer one is carried on line by
                // line, so that no text is cut off.
                if (!turned && room < remaining && (remaining <= pageLines || room < 1)) {
                    newPage();
                    // Carried on: the columns are named again on every page.
                    header();
                    turned = true;
                    continue;
                }
                // At least a line on a fresh page, whatever the header took.
                const int count = qMax(1, qMin(room, remaining));
                turned = false;
                drawLines(lines, cellFont, done, count, QColor());
                done += count;
            }
        }
    }

    QList<Page> pages() const { return m_pages; }

private:
    void add(const Item& item) { m_pages.last().append(item); }

    double cellPadding() const { return resolution / pointsPerInch * 2.5; }
    QFont cellFont() const { return font(9); }
    QFont headerFont() const { return font(9, true); }

    // The lines a text breaks into within a width (Thai between its words too).
    QStringList wrapLines(const QString& text, const QFont& f, double width) const
    {
        QStringList out;
        for (const QString& paragraph : text.split(u'\n')) {
            QTextLayout layout(paragraph, f, m_device);
            QTextOption option;
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            layout.setTextOption(option);
            layout.beginLayout();
            int lines = 0;
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(width);
                out << paragraph.mid(line.textStart(), line.textLength()).trimmed();
                ++lines;
            }
            layout.endLayout();
            if (lines == 0)
                out << QString();
        }
        return out;
    }

    // Each column as wide as its longest line wants, shrunk in proportion (the text wraps) when
    // together they are wider than the page; a narrow column keeps its room.
    QList<double> columnWidths(const PdfReport::Table& t, int columns, const QFont& cellFont,
        const QFont& headerFont) const
    {
        const QFontMetricsF cells(cellFont, m_device);
        const QFontMetricsF header(headerFont, m_device);
        const double pad = 2 * cellPadding();
        QList<double> wants(columns, 0.0);
        auto widest = [](const QFontMetricsF& m, const QString& text) {
            double w = 0;
            for (const QString& line : text.split(u'\n'))
                w = qMax(w, m.horizontalAdvance(line));
            return w;
        };
        for (int c = 0; c < columns; ++c)
            wants[c] = widest(header, t.header.value(c)) + pad;
        // Enough rows to judge by.
        const int sample = int(qMin<qsizetype>(t.rows.size(), 300));
        for (int r = 0; r < sample; ++r) {
            for (int c = 0; c < columns; ++c)
                wants[c] = qMax(wants[c], widest(cells, t.rows.at(r).value(c)) + pad);
        }
        double total = std::accumulate(wants.cbegin(), wants.cend(), 0.0);
        if (total <= m_body.width())
            return wants;
        // Columns narrower than an even share keep their width; the wide ones share the rest.
        const double even = m_body.width() / columns;
        double narrow = 0;
        double wide = 0;
        for (double w : std::as_const(wants))
            (w <= even ? narrow : wide) += w;
        const double scale = (m_body.width() - narrow) / wide;
        for (double& w : wants) {
            if (w > even)
                w *= scale;
        }
        return wants;
    }

    QPaintDevice* m_device;
    QRectF m_body;
    QString m_family;
    QList<Page> m_pages;
    double m_y = 0;
};

void paintItem(QPainter& painter, const Item& item)
{
    switch (item.kind) {
    case Item::Text:
        painter.setFont(item.font);
        painter.setPen(Qt::black);
        painter.drawText(item.rect, item.flags, item.text);
        break;
    case Item::Picture:
        painter.drawImage(item.rect, item.picture);
        break;
    case Item::Box:
        if (item.fill.isValid())
            painter.fillRect(item.rect, item.fill);
        painter.setPen(QPen(QColor(0x80, 0x80, 0x80), 0));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(item.rect);
        break;
    }
}

} // namespace

PdfReport::PdfReport(const QString& title, const QString& subtitle)
    : m_title(title)
    , m_subtitle(subtitle)
{
}

void PdfReport::addSection(const Section& section) { m_sections.append(section); }

bool PdfReport::write(const QString& path, QString* error)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    // Written under another name and put in place only when complete: a failure never leaves
    // a part of a report behind as if it were the whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());

    QPdfWriter writer(&file);
    writer.setResolution(resolution);
    writer.setTitle(m_title);
    writer.setCreator(QStringLiteral("TavrikDesk"));
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
        QMarginsF(12, 12, 12, 10), QPageLayout::Millimeter));

    const QRectF page(QPointF(0, 0), QSizeF(writer.width(), writer.height()));
    const QString family = thaiFamily();
    Layout probe(&writer, page, family);
    const QFont footFont = probe.font(8);
    const double foot = probe.lineHeight(footFont) * 1.6;
    Layout layout(&writer, page.adjusted(0, 0, 0, -foot), family);

    layout.paragraph(m_title, layout.font(16, true));
    if (!m_subtitle.isEmpty())
        layout.paragraph(m_subtitle, layout.font(11));
    layout.space(layout.lineHeight(layout.font(11)));
    for (const Section& s : std::as_const(m_sections)) {
        const QFont headingFont = layout.font(12, true);
        // A heading starts a page rather than end one.
        if (layout.left() < layout.lineHeight(headingFont) * 4)
            layout.newPage();
        if (!s.heading.isEmpty())
            layout.paragraph(s.heading, headingFont);
        layout.space(layout.lineHeight(headingFont) * 0.3);
        const Layout::TableShape table = layout.shape(s.table);
        const double gap = layout.lineHeight(headingFont) * 0.5;
        layout.picture(s.picture, table.columns > 0 ? table.height + gap : 0);
        if (!s.picture.isNull() && table.columns > 0)
            layout.space(gap);
        layout.table(table);
        layout.space(layout.lineHeight(headingFont));
    }

    const QList<Page> pages = layout.pages();
    const QString printed = QStringLiteral("พิมพ์วันที่ ")
        + FormatThaiDate(QStringLiteral("dd mmmm eeee"), QDateTime::currentDateTime(),
            QLocale(QLocale::Thai, QLocale::Thailand))
        + QDateTime::currentDateTime().toString(QStringLiteral(" HH:mm"));

    QPainter painter;
    if (!painter.begin(&writer))
        return fail(QStringLiteral("cannot start the PDF"));
    const QRectF footBox(page.left(), page.bottom() - foot * 0.8, page.width(), foot * 0.8);
    for (int n = 0; n < pages.size(); ++n) {
        if (n > 0 && !writer.newPage()) {
            painter.end();
            return fail(QStringLiteral("cannot add a page"));
        }
        for (const Item& item : pages.at(n))
            paintItem(painter, item);
        painter.setFont(footFont);
        painter.setPen(QColor(0x40, 0x40, 0x40));
        painter.drawText(footBox, Qt::AlignLeft | Qt::AlignBottom, printed);
        painter.drawText(footBox, Qt::AlignHCenter | Qt::AlignBottom, m_title);
        painter.drawText(footBox, Qt::AlignRight | Qt::AlignBottom,
            QStringLiteral("หน้า %1 / %2").arg(n + 1).arg(pages.size()));
    }
    if (!painter.end())
        return fail(QStringLiteral("cannot finish the PDF"));
    if (!file.commit())
        return fail(file.errorString());
    m_pageCount = int(pages.size());
    return true;
}
