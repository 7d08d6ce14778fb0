#pragma once

#include "ShapedLine.h"

#include <QLabel>

// A label for one line of plain text (a caption, a value the program fills in): sized and
// painted from a single shaping of its text, where QLabel shapes it four times as its window
// opens. Its text is always plain (a value typed by someone is never read as markup). Anything
// else (no text, several lines, a mnemonic, a picture, word wrap, a margin or frame, selectable
// text, a disabled label) is sized and drawn by QLabel itself.
class CaptionLabel : public QLabel {
    Q_OBJECT
public:
    explicit CaptionLabel(const QString& text, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool oneShapedLine() const;
    const ShapedLine& line() const;

    mutable ShapedLine m_line;
};
