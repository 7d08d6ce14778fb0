#pragma once

#include <QLineEdit>

// A line edit that reports every key after the edit has handled it, so a handler reads the
// text as the user now sees it. Text committed by an input method (Thai keyboards through an
// IME) counts as a key too.
class KeyLineEdit : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

signals:
    void keyDown(int key);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
};
