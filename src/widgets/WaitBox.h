#pragma once

#include <QDialog>

class QLabel;
class StatementWait;

// The small modal box shown while a statement takes more than a second: what is waited for and
// for how long. It has no buttons and cannot be closed; it ends by itself with the statement
// (or when the user action's time is up). Being application-modal, it keeps every other
// window's input away meanwhile, while those windows go on painting.
class WaitBox : public QDialog {
    Q_OBJECT
public:
    explicit WaitBox(StatementWait& wait, QWidget* parent = nullptr);

    // The connection's wait hook: shows the box until the wait ends.
    static void show(StatementWait& wait);

    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void tick();

    StatementWait& m_wait;
    QLabel* lblWait;
};
