#include "Typing.h"

#include <QTest>

namespace Typing {

void type(QWidget* widget, const QString& text)
{
    for (const QChar ch : text) {
        if (ch.unicode() < 0x80 && ch.isLetterOrNumber()) {
            QTest::keyClick(widget, ch.toLatin1());
        } else if (ch == u'\n') {
            QTest::keyClick(widget, Qt::Key_Return, Qt::NoModifier);
        } else if (ch == u' ') {
            QTest::keyClick(widget, Qt::Key_Space, Qt::NoModifier);
        } else {
            QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
            QTest::sendKeyEvent(
                QTest::Release, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        }
    }
}

void enter(QWidget* widget) { QTest::keyClick(widget, Qt::Key_Return); }

} // namespace Typing
