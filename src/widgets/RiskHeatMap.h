#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>
#include <QWidget>

class QPainter;

// A 4 x 4 risk matrix drawn with plain painting: likelihood 1 to 4 upwards, severity score 1 to 4
// across, every cell coloured by likelihood x severity. Each mark (a label and a count) sits in
// the cell of its likelihood and severity; a mark outside the matrix (no likelihood or no
// score) is listed beside the severity axis, so nothing that was counted goes unseen.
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

    // The marks of a cell as drawn ("E (3)  F (1)"); empty for none.
    QString cellText(int likelihood, int severity) const;
    // The marks outside the matrix as listed; empty for none.
    QString outsideText() const;

    // The matrix with its title, for saving as a picture.
    QImage toImage(const QSize& size) const;

    QSize sizeHint() const override { return { 420, 159 }; }
    QSize minimumSizeHint() const override { return { 240, 120 }; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintMatrix(QPainter& painter, const QRect& area) const;

    QList<Mark> m_marks;
    QString m_title;
    QString m_likelihoodTitle;
    QString m_severityTitle;
};
