// The baseline of the start-up figure: the least a Qt Widgets program does to put a dialog on
// screen. bench_hospital starts it and waits for "ready" once the dialog is painted.
//   bench_minimal_window [--size WxH]   the dialog at that size (the frame's, for comparison)
#include "hospital/PeakRss.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdio>
#include <cstdlib>

namespace {

class PaintWatch : public QObject {
public:
    bool painted = false;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            painted = true;
        return false;
    }
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("ระบบความเสี่ยง"), &dialog));
    layout->addWidget(new QPushButton(QStringLiteral("ตกลง"), &dialog));
    const QStringList args = app.arguments();
    const qsizetype sizeAt = args.indexOf(QStringLiteral("--size"));
    if (sizeAt >= 0 && sizeAt + 1 < args.size()) {
        const QStringList wh = args.at(sizeAt + 1).split(u'x');
        if (wh.size() == 2)
            dialog.resize(wh.at(0).toInt(), wh.at(1).toInt());
    }
    PaintWatch watch;
    app.installEventFilter(&watch);
    dialog.show();
    QElapsedTimer t;
    t.start();
    while (!watch.painted && t.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    if (!watch.painted)
        return 1;
    std::printf("ready %lld\n", peakRssKb());
    std::fflush(stdout);
    std::_Exit(0);
}
