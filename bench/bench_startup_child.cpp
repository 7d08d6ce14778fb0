// The program's start for the start-up figures of bench_hospital: built as TavrikDesk is (the
// windows' libraries, nothing of the benchmark), started as a new process each time.
//   bench_startup_child [--database NAME] [--exit-at-paint]
// prints "ready KB" (peak memory) once the main window has painted its first frame and
// "connected" once the connection that follows is open; --exit-at-paint ends at the first.
#include "hospital/PeakRss.h"
#include "hospital/Server.h"

#include "app/Startup.h"
#include "app/frm_Main.h"
#include "core/Globals.h"
#include "data/Connection.h"
#include "data/frm_DataModule.h"
#include "widgets/Dialogs.h"
#include "widgets/Handlers.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>

#include <cstdio>
#include <cstdlib>

namespace {

// No box may wait for a click here: an error ends the run.
class QuietDialogs final : public DialogsImpl {
public:
    void message(const QString&) override { }
    bool confirm(const QString&) override { return true; }
    void error(const QString& text) override { BenchKit::fail("the program reported: " + text); }
    bool pick(PickDialog&) override { return true; }
};

} // namespace

// The child that starts as TavrikDesk does: "ready" once its main window has painted its first
// frame (the login gate is a timer that has not fired yet), "connected" once the connection
// that follows that frame is open.
int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    TfrmMainfrom::prepareApplication();
    installBusyCursor();
    Dialogs::install(std::make_unique<QuietDialogs>());
    const QStringList args = app.arguments();
    const qsizetype at = args.indexOf(QStringLiteral("--database"));
    const QString database
        = at >= 0 && at + 1 < args.size() ? args.at(at + 1) : QStringLiteral("tavrik_bench");
    // Watching the application sees the paint before the frame's own step after it does: the
    // line goes out when the frame is painted, before the connection is made.
    class FirstPaint : public QObject {
    public:
        bool seen = false;

    protected:
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (!seen && e->type() == QEvent::Paint && o->isWidgetType() && frmMainfrom
                && (o == frmMainfrom.data()
                    || frmMainfrom->isAncestorOf(static_cast<QWidget*>(o)))) {
                seen = true;
                QMetaObject::invokeMethod(
                    qApp,
                    [] {
                        std::printf("ready %lld\n", peakRssKb());
                        std::fflush(stdout);
                        if (qApp->arguments().contains(QStringLiteral("--exit-at-paint")))
                            std::_Exit(0);
                    },
                    Qt::QueuedConnection);
            }
            return false;
        }
    } firstPaint;
    app.installEventFilter(&firstPaint);
    // The program's own start-up; the probe only points the connection at the bench server.
    if (!startProgram(app, [database](Connection& c) {
            BenchKit::Server::fromLine(qEnvironmentVariable("TAVRIK_TEST_DB")).apply(c, database);
        }))
        return 1;
    QElapsedTimer t;
    t.start();
    while (!frmDataModule->TavrikConnect->isConnected() && t.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    if (!firstPaint.seen || !frmDataModule->TavrikConnect->isConnected())
        return 1;
    std::printf("connected\n");
    std::fflush(stdout);
    std::_Exit(0);
}
