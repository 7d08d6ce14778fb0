#pragma once

#include "ShapedLine.h"

#include <QAbstractButton>
#include <QIcon>

// A clickable item with a large picture, a caption and a smaller description line.
// Keyboard: focusable, Space/Enter click it.
class TaskItem : public QAbstractButton {
    Q_OBJECT
public:
    TaskItem(const QIcon& icon, const QString& caption, const QString& description,
        QWidget* parent = nullptr);

    QString caption() const { return text(); }
    QString description() const { return m_description; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString m_description;
    // Shaped once for the width they are drawn at, not at every paint (hover, focus).
    ShapedLine m_captionLine;
    ShapedLine m_descriptionLine;
};
