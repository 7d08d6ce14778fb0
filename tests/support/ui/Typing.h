#pragma once

#include <QString>
#include <QWidget>

namespace Typing {

// Types text one character at a time as key presses (Thai included: QTest::keyClicks aborts on
// characters outside Latin-1). Each character is a key press and release, so key-down handlers
// run for every character.
void type(QWidget* widget, const QString& text);

// Presses Enter in the widget.
void enter(QWidget* widget);

} // namespace Typing
