#include "KeyLineEdit.h"

#include <QInputMethodEvent>
#include <QKeyEvent>

void KeyLineEdit::keyPressEvent(QKeyEvent* event)
{
    QLineEdit::keyPressEvent(event);
    emit keyDown(event->key());
}

void KeyLineEdit::inputMethodEvent(QInputMethodEvent* event)
{
    QLineEdit::inputMethodEvent(event);
    if (!event->commitString().isEmpty())
        emit keyDown(Qt::Key_unknown);
}
