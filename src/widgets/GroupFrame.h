#pragma once

#include <QGroupBox>

// A group box drawn once for each size, title and look, then kept as a picture and only copied
// onto its window after that. As the style draws it, a box costs more than all it holds: the
// style may stretch a picture over the whole box for the frame (Fusion does) and measures and
// shapes the title three times, each time the window is painted. The title is drawn with
// grey-level smoothing only (the picture has no background of its own); a box that can be
// ticked is drawn by the style each time, as QGroupBox draws it.
class GroupFrame : public QGroupBox {
    Q_OBJECT
public:
    explicit GroupFrame(const QString& title, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
