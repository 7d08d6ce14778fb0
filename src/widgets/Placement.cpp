#include "Placement.h"

#include <QApplication>
#include <QMainWindow>
#include <QScreen>
#include <QWidget>

void centreOver(QWidget* window, const QWidget* over)
{
    QScreen* screen = window->screen();
    const QRect avail = screen ? screen->availableGeometry() : QRect();
    const QRect area = over && over->isVisible() ? over->frameGeometry() : avail;
    if (!area.isValid())
        return;
    QPoint topLeft = area.center() - window->rect().center();
    if (avail.isValid()) {
        topLeft.setX(
            qBound(avail.left(), topLeft.x(), qMax(avail.left(), avail.right() - window->width())));
        topLeft.setY(
            qBound(avail.top(), topLeft.y(), qMax(avail.top(), avail.bottom() - window->height())));
    }
    window->move(topLeft);
}

QWidget* mainFrame()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMainWindow*>(w) && w->isVisible())
            return w;
    }
    return nullptr;
}
