#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>

class QPainter;

// A 4 x 4 risk matrix drawn with plain painting: likelihood 1 to 4 upwards, severity score 1 to 4
// across, every cell coloured by likelihood x severity. Each mark (a label and a count) sits in
// the cell of its likelihood and severity; a mark outside the matrix (no likelihood or no
// score) is listed under the severity axis, so nothing that was counted goes unseen. Marks that
// share a cell are wrapped and set smaller until every one of them fits whole.
class RiskHeatMap : public QWidget {
    Q_OBJECT
public:
    struct Mark {
        QString label;
        int count = 0;
        int likelihood = 0; // 1..4; anything else is outside the matrix
        int severity = 0; // 1..4
    };

    static constexpr int Levels = 4;
    // Marks are never set smaller than this many pixels: below it they are no longer legible.
    static constexpr int SmallestTextPixels = 9;
    // The size of the saved picture.
    static constexpr QSize PictureSize { 800, 560 };

    // Text set in a box: its font and its lines, each made of whole marks.
    struct TextBlock {
        QRect box;
        QFont font;
        QStringList lines;
        // Every line lies within the box at a font of at least SmallestTextPixels.
        bool fits = true;
    };

    // Where everything goes when the matrix is drawn in an area.
    struct Layout {
        QRect grid;
        std::array<std::array<QRect, Levels>, Levels> cells; // [likelihood - 1][severity - 1]
        std::array<std::array<TextBlock, Levels>, Levels> marks; // the same cells' marks
        TextBlock outside; // the marks outside the matrix, under the severity axis
        QFont axisFont;
        QFont productFont;
        int line = 0; // height of an axis line
        int numberWidth = 0; // room for a level number left of the cells
        QRect severityTitle;

        const QRect& cell(int likelihood, int severity) const
        {
            return cells.at(likelihood - 1).at(severity - 1);
        }
        const TextBlock& cellMarks(int likelihood, int severity) const
        {
            return marks.at(likelihood - 1).at(severity - 1);
        }
    };

    explicit RiskHeatMap(QWidget* parent = nullptr);

    // Colour of a likelihood x severity product: 1-3 green, 4-6 yellow, 8-9 orange, 12 and more
    // red; 0 or less none (an invalid colour).
    static QColor colourFor(int product);

    void setMarks(const QList<Mark>& marks);
    QList<Mark> marks() const { return m_marks; }
    void clear();

    // Drawn above the matrix in toImage() only; on screen the page around it says what it shows.
    void setTitle(const QString& title);
    QString title() const { return m_title; }
    void setAxisTitles(const QString& likelihood, const QString& severity);

    // How one mark reads: "E (3)".
    static QString markText(const Mark& mark);
    // The marks of a cell in one line ("E (3)  F (1)"); empty for none.
    QString cellText(int likelihood, int severity) const;
    // The marks outside the matrix in one line; empty for none.
    QString outsideText() const;

    // The layout of the matrix drawn in an area: the widget's own (screenArea()) or a picture's
    // (pictureArea()). Painting and the saved picture both draw exactly this.
    Layout layout(const QRect& area) const;
    QRect screenArea() const { return rect().adjusted(2, 2, -2, -2); }
    // The matrix's area in a picture of that size, below the title.
    QRect pictureArea(const QSize& size) const;

    // The matrix with its title, for saving as a picture.
    QImage toImage(const QSize& size = PictureSize) const;

    QSize sizeHint() const override { return { 420, 159 }; }
    QSize minimumSizeHint() const override { return { 240, 120 }; }

protected:
    void paintEvent(QPaintEvent* event) override;
    // A cell's marks in full under the mouse as well.
    bool event(QEvent* event) override;

private:
    QStringList cellMarks(int likelihood, int severity) const;
    QStringList outsideMarks() const;
    QFont titleFont(const QSize& size) const;
    QRect titleBox(const QSize& size) const;
    void paintMatrix(QPainter& painter, const Layout& layout) const;

    QList<Mark> m_marks;
    QString m_title;
    QString m_likelihoodTitle;
    QString m_severityTitle;
};
