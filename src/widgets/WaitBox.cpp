#include "WaitBox.h"

#include "data/Connection.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

WaitBox::WaitBox(StatementWait& wait, QWidget* parent)
    : QDialog(parent,
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
            | Qt::MSWindowsFixedSizeDialogHint)
    , m_wait(wait)
{
    setObjectName(QStringLiteral("WaitBox"));
    setWindowTitle(QApplication::applicationDisplayName());
    setWindowModality(Qt::ApplicationModal);
    lblWait = new QLabel(this);
    lblWait->setObjectName(QStringLiteral("lblWait"));
    lblWait->setMinimumWidth(320);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblWait);
    auto* timer = new QTimer(this);
    timer->setInterval(100);
    connect(timer, &QTimer::timeout, this, &WaitBox::tick);
    timer->start();
    tick();
}

void WaitBox::show(StatementWait& wait)
{
    WaitBox box(wait, QApplication::activeWindow());
    // It may have ended between the first second and now.
    if (!wait.poll())
        box.exec();
}

void WaitBox::tick()
{
    if (m_wait.poll()) {
        accept();
        return;
    }
    lblWait->setText(QStringLiteral("กำลังรอฐานข้อมูล ...\n%1: %2 วินาที")
                         .arg(m_wait.what())
                         .arg(m_wait.elapsedMs() / 1000));
}

// Escape: the statement cannot be left half way by the user; its time limit ends it.
void WaitBox::reject() { }

void WaitBox::closeEvent(QCloseEvent* event) { event->ignore(); }
