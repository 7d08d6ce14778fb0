// The hospital benchmark: the program's reads, save and windows on a generated hospital of a
// million reports (bench/hospital.sql), each beside the same statements sent through plain
// Connector/C in the same run. Prints one Markdown table. It deletes the reports it saved, and
// so runs only on a database that carries the generated hospital's marker. scripts/bench builds
// the hospital and runs this; by hand:
//   export QT_QPA_PLATFORM=offscreen TAVRIK_TEST_DB="$(scripts/db start)"
//   build-bench/bench/bench_hospital [--database tavrik_bench] [--reps N] [--windows-only]
// --windows-only measures the risk window's figures alone (its opening, the history in it);
// --overview-only the overview's rows alone.
#include "hospital/BenchKit.h"
#include "hospital/PeakRss.h"

#include "app/Startup.h"
#include "app/frm_Main.h"
#include "core/Globals.h"
#include "core/OverviewPage.h"
#include "data/Query.h"
#include "data/Session.h"
#include "data/frm_DataModule.h"
#include "reporting/HistoryPage.h"
#include "reporting/MatrixPage.h"
#include "reporting/frm_Search.h"
#include "reporting/frm_WriteRisk.h"
#include "widgets/DataGrid.h"
#include "widgets/Dialogs.h"
#include "widgets/Handlers.h"
#include "widgets/KeyLineEdit.h"
#include "widgets/MaskedEdit.h"
#include "widgets/TaskItem.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QElapsedTimer>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableView>
#include <QThread>
#include <QTimer>
#include <QToolButton>

#include <mysql.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

// The process environment, passed to posix_spawn in runChild so that every child sees the same
// variables as this benchmark, among them the platform and the database line.
extern char** environ;

using namespace BenchKit;

namespace {

// A box during the benchmark is either the expected "saved" note or a failure.
class BenchDialogs final : public DialogsImpl {
public:
    // Keeps the text of the latest message box in the static last, so the save loop can check it
    // after each click.
    void message(const QString& text) override { last = text; }
    // Every confirmation is answered yes, so a step that asks the user goes on without anyone
    // present.
    bool confirm(const QString&) override { return true; }
    // Any error box the program raises becomes a failure of the benchmark, carrying the program's
    // own text.
    void error(const QString& text) override { fail("the program reported: " + text); }
    // A pick dialog is accepted as it stands, with nothing chosen in it.
    bool pick(PickDialog&) override { return true; }
    // Static, so the save loop can read and clear it through the class, while the instance itself
    // is handed to Dialogs::install in main.
    static inline QString last;
};

// Set once the widget (or anything inside it) has been painted.
class PaintWatch : public QObject {
public:
    // The filter is installed on the whole application rather than on the target, because a paint
    // often reaches only a child widget; while the watch exists, every event of every object
    // passes through eventFilter.
    explicit PaintWatch(QWidget* target)
        : m_target(target)
    {
        qApp->installEventFilter(this);
    }
    // Removing the filter here ties its life to the watch, which waitPainted keeps on its stack.
    ~PaintWatch() override { qApp->removeEventFilter(this); }
    bool painted = false;

protected:
    // Only paint events of the target or of one of its descendants set painted; once set, it stays
    // set for the life of the watch.
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && m_target && o->isWidgetType()) {
            auto* w = static_cast<QWidget*>(o);
            if (w == m_target || m_target->isAncestorOf(w))
                painted = true;
        }
        // Returning false lets the paint reach the widget, so watching never changes what is
        // drawn.
        return false;
    }

private:
    // A QPointer reads null once the target is destroyed; the m_target test above then skips the
    // check instead of touching a deleted widget.
    QPointer<QWidget> m_target;
};

// Pumps events until the widget or a child paints, for at most 10 s. WaitForMoreEvents with a 20
// ms cap lets the loop sleep while nothing happens and still recheck the clock at least every 20
// ms. The watch is created before any event is processed, so only a paint after the call counts;
// an earlier one does not.
void waitPainted(QWidget* w)
{
    PaintWatch watch(w);
    QElapsedTimer t;
    t.start();
    while (!watch.painted && t.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    if (!watch.painted)
        fail(QStringLiteral("%1 was never painted").arg(w->objectName()));
}

// Finds a descendant by object name (findChild searches recursively). A null parent counts as not
// found. If several children share the name, findChild returns one of them.
template <typename T> T* control(const QObject* parent, const char* name)
{
    T* found = parent ? parent->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    if (!found)
        fail(QStringLiteral("no control named %1").arg(QLatin1String(name)));
    return found;
}

// Points the program's connection at the benchmark server and database through Server::apply.
void configure(Connection* c, const Server& s, const QString& database) { s.apply(*c, database); }

// Returns the argument after name, or the fallback when name is absent or is the last argument.
// For example, "--reps 5" yields "5", while a trailing "--reps" yields the fallback.
QString argValue(const QStringList& args, const QString& name, const QString& fallback)
{
    const qsizetype i = args.indexOf(name);
    return i >= 0 && i + 1 < args.size() ? args.at(i + 1) : fallback;
}

// Process start to the first painted frame of the window, and the process's peak RSS then;
// for TavrikDesk also to the connection opened after that frame (-1 for the minimal dialog).
struct ChildRun {
    // Milliseconds from just before the spawn to the arrival of the child's first line.
    double ms;
    // The child's own peak, from the KB figure on its "ready" line, converted to MB.
    double peakMb;
    // The arrival time of the second line, set only when that line starts with "connected".
    double connectedMs = -1;
};

// Spawns program with its standard output on a pipe, timestamps each line as it arrives, then
// waits for the exit. The child must print "ready <KB>" as its first line and exit with status 0,
// or the run fails.
ChildRun runChild(const QByteArray& program, const QList<QByteArray>& args)
{
    int out[2];
    if (pipe(out) != 0)
        fail(QStringLiteral("pipe"));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child, the pipe's write end becomes standard output, and the child's copy of the read
    // end is closed.
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    // argv holds pointers into program and args, which outlive the spawn; it ends with the null
    // entry that posix_spawn requires.
    std::vector<char*> argv { const_cast<char*>(program.constData()) };
    for (const QByteArray& a : args)
        argv.push_back(const_cast<char*>(a.constData()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    // The clock starts before posix_spawn, so process creation is part of every figure.
    const auto start = std::chrono::steady_clock::now();
    if (posix_spawn(&pid, program.constData(), &actions, nullptr, argv.data(), environ) != 0)
        fail(QStringLiteral("cannot start ") + QString::fromLocal8Bit(program));
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes its copy of the write end; otherwise read would never see end of file and
    // the loop below would wait forever after the child exits.
    close(out[1]);
    // One line per moment, "ready KB" first: each is timed as it arrives.
    QByteArray text;
    QList<double> moments;
    char buffer[128];
    for (;;) {
        // Blocks until the child writes something or closes its output; 0 (end of file) or an
        // error ends the loop.
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        const auto now = std::chrono::steady_clock::now();
        text.append(buffer, n);
        // Every newline that arrived in this read gets this read's time. For example, a read of
        // "ready 51200\ncon" adds one moment, and a later read of "nected\n" adds the second.
        while (moments.size() < text.count('\n'))
            moments << std::chrono::duration<double, std::milli>(now - start).count();
    }
    close(out[0]);
    int status = 0;
    // Reaps the child and collects its exit status for the check below.
    waitpid(pid, &status, 0);
    // The child's own peak ("ready KB"): the rusage of a spawned child also counts the
    // parent's memory it shared before exec.
    long long peakKb = 0;
    // sscanf reads from the start of the collected text, so the first line must be the ready line.
    // No line at all, a different first line, or an abnormal or non-zero exit all count as a
    // failed start.
    if (moments.isEmpty() || std::sscanf(text.constData(), "ready %lld", &peakKb) != 1
        || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        fail(QStringLiteral("%1 did not start").arg(QString::fromLocal8Bit(program)));
    // KB to MB by 1024; for example, 51200 KB becomes 50 MB.
    ChildRun run { moments.first(), double(peakKb) / 1024.0 };
    // The "\n" in the search means "connected" must begin a later line. Its time is taken as the
    // second moment, so the connected line must directly follow the ready line.
    if (moments.size() > 1 && text.contains("\nconnected"))
        run.connectedMs = moments.at(1);
    return run;
}

// One statement as a window sends it, with named values; the paging fields stay empty or zero for
// a statement read whole.
struct Statement {
    QString sql;
    QHash<QString, QVariant> params;
    // Read a page at a time (Query::setPaging): the keys' statement, the key and the page size.
    QString keysSql;
    QString firstKeysSql;
    QString keyField;
    int pageSize = 0;
    int firstPageSize = 0;
    // 0 means no cap of its own: runPaged then grows pages up to pageSize.
    int maxPageSize = 0;
};

// One of the program's statements through a Query and through raw Connector/C, interleaved.
struct StatementBench {
    // The program's connection, used by Query and also by bind to render values into SQL text.
    Connection* connection;
    // The Connector/C client that sends the same SQL text for comparison.
    RawClient* raw;
    int reps;
    // When set, every raw run also records the server's own time and the server-wide count of
    // buffer-pool reads from disk; main sets it for the reads bench.
    bool serverTime = false;

    // Times one statement through Query and through raw Connector/C, reps times each. It checks
    // that both return the same row count, then counts Query's round trips on a second, warmed run
    // so that one-time work is left out. Returns a table row with both medians and their ratio.
    Row run(const QString& figure, const Statement& s)
    {
        Query q(connection, s.sql);
        auto ours = [&] {
            // As the windows do: forget the old values, set the new, run.
            q.close();
            for (auto it = s.params.cbegin(); it != s.params.cend(); ++it)
                q.setParam(it.key(), it.value());
            q.execute();
        };
        // The statement is rendered to text once, outside the timed runs, so binding is not part
        // of the raw figure.
        const QByteArray bound = bind(connection, s.sql, s.params);
        // This first run also warms the server's caches and the Query before any timing.
        ours();
        const RawClient::Result check = raw->run(bound);
        if (q.recordCount() != check.rows)
            fail(QStringLiteral("%1: %2 rows against raw %3")
                     .arg(figure)
                     .arg(q.recordCount())
                     .arg(check.rows));
        // Round trips are counted on the second run, after the first has done any one-time
        // preparation.
        RoundTrips trips(connection);
        trips.mark();
        ours();
        const int roundTrips = trips.sinceMark();

        Samples mine, limit, server, pages;
        for (int i = 0; i < reps; ++i) {
            // Alternating who goes first, so neither always finds the caches warmed by the other.
            if (i % 2 == 0)
                mine.add(timeMs(ours));
            // The counter is server-wide, so any other activity on the server at the same moment
            // adds to the difference.
            const std::int64_t readsBefore
                = serverTime ? raw->globalStatus("Innodb_buffer_pool_reads") : 0;
            limit.add(timeMs([&] { raw->run(bound); }));
            if (serverTime) {
                server.add(raw->lastServerMs());
                // Pages InnoDB had to read from disk: what does not fit its buffer pool.
                pages.add(double(raw->globalStatus("Innodb_buffer_pool_reads") - readsBefore));
            }
            if (i % 2 == 1)
                mine.add(timeMs(ours));
        }
        Row row;
        // The label carries the raw row count, written as number(..., 0) renders it.
        row.figure = QStringLiteral("%1 — %2 rows").arg(figure, number(double(check.rows), 0));
        row.ours = mine.text()
            + QStringLiteral(", %1 round trip%2").arg(roundTrips).arg(roundTrips == 1 ? "" : "s");
        row.raw = limit.text();
        if (serverTime)
            row.raw += QStringLiteral("; server %1, %2 pages from disk")
                           .arg(server.text(), number(pages.median(), 0));
        // Ratio of the two medians, ours over raw.
        row.ratio = ratio(mine.median(), limit.median());
        return row;
    }

    // A list read a page at a time, as its grid reads it: the first page (what the user waits
    // for) and then every row. Raw Connector/C runs the same statements: the keys, then the
    // rows of each page's keys.
    std::vector<Row> runPaged(const QString& figure, const Statement& s)
    {
        Query q(connection, s.sql);
        // Paging has to be set before the first execute, so that every open reads by keys.
        q.setPaging(s.keysSql, s.keyField, s.pageSize, s.firstPageSize, s.maxPageSize);
        auto open = [&] {
            q.close();
            for (auto it = s.params.cbegin(); it != s.params.cend(); ++it)
                q.setParam(it.key(), it.value());
            q.execute();
        };
        // As the query reads: the first page's keys, its rows, then every key and the rest in
        // pages.
        auto keysOf = [&](const QString& sql) {
            QVariantList keys;
            for (const QByteArray& k : raw->firstColumn(bind(connection, sql, s.params)))
                keys << QVariant(k.toLongLong());
            return keys;
        };
        // All the SQL texts are rendered before the runs, so the raw side times only sending and
        // reading.
        const QByteArray firstKeysSql = bind(connection, s.firstKeysSql, s.params);
        const QByteArray keysSql = bind(connection, s.keysSql, s.params);
        const QVariantList firstKeys = keysOf(s.firstKeysSql);
        const QVariantList keys = keysOf(s.keysSql);
        auto pageOf = [&](const QVariantList& pageKeys) {
            QHash<QString, QVariant> params = s.params;
            // xpage_keys carries one page's keys into the row statement.
            params.insert(QStringLiteral("xpage_keys"), pageKeys);
            return bind(connection, s.sql, params);
        };
        const QByteArray firstPage = pageOf(firstKeys);
        // A first keys read shorter than the first page means the list ends inside that page: no
        // full keys read and no further pages. With a first page of 50, 30 keys means complete;
        // exactly 50 does not, even if no rows remain.
        const bool keysComplete = firstKeys.size() < s.firstPageSize;
        QList<QByteArray> pages;
        if (!keysComplete) {
            // Pages grow as the query's do.
            const QVariantList rest = keys.mid(firstKeys.size());
            const int largest = s.maxPageSize > 0 ? s.maxPageSize : s.pageSize;
            // Page sizes start at pageSize, and each next size comes from
            // PagedReader::grownPageSize, capped at largest. For example, 450 remaining keys with
            // pageSize 200 give a first page of keys 0 to 199, then the grown size starting at key
            // 200.
            for (qsizetype i = 0, size = s.pageSize; i < rest.size();
                 i += size, size = PagedReader::grownPageSize(int(size), largest))
                pages << pageOf(rest.mid(i, size));
        }
        // Every row as one statement, for the server's time of reading them all at once.
        QHash<QString, QVariant> allParams = s.params;
        allParams.insert(QStringLiteral("xpage_keys"), keys);
        const QByteArray whole = bind(connection, s.sql, allParams);

        open();
        // Reads every page, so the row counts can be compared before any timing.
        q.fetchAllRows();
        std::int64_t rawRows = raw->run(firstPage).rows;
        for (const QByteArray& page : pages)
            rawRows += raw->run(page).rows;
        if (q.recordCount() != rawRows || rawRows != keys.size())
            fail(QStringLiteral("%1: %2 rows against raw %3 and %4 keys")
                     .arg(figure)
                     .arg(q.recordCount())
                     .arg(rawRows)
                     .arg(keys.size()));
        // Round trips are split in two: the opening, which shows the first page, and the reads
        // fetchAllRows does afterward.
        RoundTrips trips(connection);
        trips.mark();
        open();
        const int firstTrips = trips.sinceMark();
        trips.mark();
        q.fetchAllRows();
        const int restTrips = trips.sinceMark();

        Samples firstMine, firstRaw, firstServer, allMine, allRaw, longest, wholeServer;
        for (int i = 0; i < reps; ++i) {
            // Both of our measures reopen the query, so each starts from the first page.
            auto mineFirst = [&] { firstMine.add(timeMs(open)); };
            auto mineAll = [&] {
                allMine.add(timeMs([&] {
                    open();
                    q.fetchAllRows();
                }));
            };
            if (i % 2 == 0) {
                mineFirst();
                mineAll();
            }
            firstRaw.add(timeMs([&] {
                raw->firstColumn(firstKeysSql);
                raw->run(firstPage);
            }));
            {
                // The server times of the last two statements: the first keys and the first page.
                const std::vector<double> t = raw->lastServerTimes(2);
                firstServer.add(t.at(0) + t.at(1));
            }
            allRaw.add(timeMs([&] {
                raw->firstColumn(firstKeysSql);
                raw->run(firstPage);
                // The full keys read runs only when the first page left more keys to fetch, as the
                // query's own reading does.
                if (!keysComplete)
                    raw->firstColumn(keysSql);
                for (const QByteArray& page : pages)
                    raw->run(page);
            }));
            {
                const std::vector<double> t
                    = raw->lastServerTimes(int(pages.size()) + (keysComplete ? 2 : 3));
                longest.add(*std::max_element(t.begin(), t.end()));
            }
            // The single-statement read is used only for the server's time, never for a client
            // figure.
            raw->run(whole);
            wholeServer.add(raw->lastServerMs());
            if (i % 2 == 1) {
                mineFirst();
                mineAll();
            }
        }
        // The rows on the first page are capped by the list's length. For example, 1234 keys with
        // a first page of 100 give "100 of 1234 rows".
        const int firstRows = int(std::min<qsizetype>(keys.size(), s.firstPageSize));
        auto trip = [](int n) {
            return QStringLiteral(", %1 round trip%2").arg(n).arg(n == 1 ? "" : "s");
        };
        Row first;
        first.figure = QStringLiteral("%1, first page on screen — %2 of %3 rows")
                           .arg(figure, number(firstRows, 0), number(double(keys.size()), 0));
        first.ours = firstMine.text() + trip(firstTrips);
        first.raw = firstRaw.text() + QStringLiteral("; server %1").arg(firstServer.text());
        first.ratio = ratio(firstMine.median(), firstRaw.median());
        Row all;
        all.figure = QStringLiteral("%1, every row (the grid reads on by itself)").arg(figure);
        all.ours = allMine.text() + trip(firstTrips + restTrips);
        all.raw = allRaw.text()
            + QStringLiteral("; longest read: server %1; all in one read: server %2")
                  .arg(longest.text(), wholeServer.text());
        all.ratio = ratio(allMine.median(), allRaw.median());
        return { first, all };
    }
};

// Copies a window's Query: its SQL and paging settings. The values are left empty for the caller
// to fill.
Statement queryStatement(const QObject* window, const char* name)
{
    const Query* q = control<Query>(window, name);
    return { q->sql(), {}, q->keysSql(), q->firstKeysSql(), q->pageKeyField(), q->pageSize(),
        q->firstPageSize(), q->maxPageSize() };
}

// Closes the risk window and waits up to 100 rounds of deferred deletes and event processing for
// the window object to be destroyed; the QPointer turns null at that moment. A window that still
// exists afterwards fails the run, so the window must delete itself when closed.
void closeWriteWindow()
{
    QPointer<TfrmWriteRisk> window = frmWriteRisk.data();
    if (!window)
        return;
    window->close();
    for (int i = 0; i < 100 && window; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    if (window)
        fail(QStringLiteral("the risk window did not close"));
}

TfrmWriteRisk* openWriteWindow()
{
    // Clicking the main frame's button has to create the window and set frmWriteRisk before click
    // returns, for the check below.
    control<QToolButton>(frmMainfrom, "dxBarLargeButton3")->click();
    TfrmWriteRisk* window = frmWriteRisk;
    if (!window)
        fail(QStringLiteral("the risk window did not open"));
    // Opening counts as done only once the window has painted.
    waitPainted(window);
    return window;
}

// The first paint of a grid's rows after its query was read afresh: what the user waits for.
class RowsPainted : public QObject {
public:
    // Records when the grid's viewport first paints after a reset of its query that left rows in
    // it; paints before that reset, or after a reset to an empty list, are ignored.
    RowsPainted(DataGrid* grid, const QElapsedTimer& clock)
        : m_viewport(grid->view()->viewport())
        , m_query(grid->query())
        , m_clock(clock)
    {
        // Arms on every reset that left rows, so an empty reset leaves the watch unarmed.
        connect(m_query, &Query::reset, this, [this] { m_armed = m_query->recordCount() > 0; });
        qApp->installEventFilter(this);
    }
    ~RowsPainted() override { qApp->removeEventFilter(this); }
    double ms = -1;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // Only the first armed paint is kept; ms stays at the first value.
        if (o == m_viewport && e->type() == QEvent::Paint && m_armed && ms < 0)
            ms = double(m_clock.nsecsElapsed()) / 1e6;
        return false;
    }

private:
    QWidget* m_viewport;
    Query* m_query;
    // A reference, so the caller's clock must outlive this watch. historyInWindow starts it just
    // after this watch is built.
    const QElapsedTimer& m_clock;
    bool m_armed = false;
};

// The heaviest writer's history in the real window, the page already built (the task item
// clicked once before): from the click until the first page is painted, and until every row
// is in the grid, which reads on by itself, and painted. Raw Connector/C reads the first page
// as the query does (its keys, then its rows), and the whole list in one statement.
std::vector<Row> historyInWindow(
    Connection* connection, RawClient& raw, const Statement& s, int writerReports, int reps)
{
    // The window opens fresh here and is closed at the end, so each call measures a newly opened
    // window.
    TfrmWriteRisk* window = openWriteWindow();
    auto* item = control<TaskItem>(window, "btnViewRisk");
    // This first click builds the history page, so its grid exists for the lookup below, and no
    // timed click pays for building the page.
    item->click();
    auto* grid = control<DataGrid>(window->historyPage(), "cxGrid2");
    Query* q = grid->query();

    // The raw side gets the full key list from the keys statement; the first page is its leading
    // firstPageSize keys.
    QVariantList keys;
    for (const QByteArray& k : raw.firstColumn(bind(connection, s.keysSql, s.params)))
        keys << QVariant(k.toLongLong());
    const QVariantList firstKeys = keys.mid(0, s.firstPageSize);
    auto withKeys = [&](const QVariantList& pageKeys) {
        QHash<QString, QVariant> params = s.params;
        params.insert(QStringLiteral("xpage_keys"), pageKeys);
        return bind(connection, s.sql, params);
    };
    const QByteArray firstKeysSql = bind(connection, s.firstKeysSql, s.params);
    const QByteArray firstPage = withKeys(firstKeys);
    const QByteArray whole = withKeys(keys);
    // The key count and the single-statement read must both match the writer's report count from
    // lookAround, or the figures would compare different lists.
    if (keys.size() != writerReports || raw.run(whole).rows != writerReports)
        fail(QStringLiteral("the writer's history holds %1 keys, not %2")
                 .arg(keys.size())
                 .arg(writerReports));

    // One timed click: from the click until the query has no more rows and its first rows were
    // painted, for at most a minute. The RowsPainted watch is built anew each time, so every click
    // records its own first paint.
    auto click = [&](double& firstMs, double& allMs) {
        QElapsedTimer clock;
        RowsPainted painted(grid, clock);
        clock.start();
        item->click();
        while (q->hasMoreRows() || painted.ms < 0) {
            if (clock.elapsed() > 60000)
                fail(QStringLiteral("the history was not read whole in a minute (%1 of %2 rows)")
                         .arg(q->recordCount())
                         .arg(writerReports));
            QCoreApplication::processEvents();
        }
        // What the last page changed on screen.
        QCoreApplication::processEvents();
        allMs = double(clock.nsecsElapsed()) / 1e6;
        firstMs = painted.ms;
        if (q->recordCount() != writerReports)
            fail(QStringLiteral("the history lists %1 of %2 reports")
                     .arg(q->recordCount())
                     .arg(writerReports));
    };
    double firstMs = 0, allMs = 0;
    // The first click warms everything; the second counts round trips; only the clicks in the loop
    // are timed.
    click(firstMs, allMs);
    RoundTrips trips(connection);
    trips.mark();
    click(firstMs, allMs);
    const int roundTrips = trips.sinceMark();

    Samples firstMine, allMine, firstRaw, wholeRaw;
    for (int i = 0; i < reps; ++i) {
        auto mine = [&] {
            click(firstMs, allMs);
            firstMine.add(firstMs);
            allMine.add(allMs);
        };
        // The order alternates between our click and the raw reads, as in StatementBench.
        if (i % 2 == 0)
            mine();
        firstRaw.add(timeMs([&] {
            raw.firstColumn(firstKeysSql);
            raw.run(firstPage);
        }));
        wholeRaw.add(timeMs([&] { raw.run(whole); }));
        if (i % 2 == 1)
            mine();
    }
    // Closed here, so later steps open the window afresh.
    closeWriteWindow();
    const QString figure = QStringLiteral("history of the heaviest writer in the real window");
    return {
        { QStringLiteral("%1, first page painted — %2 of %3 rows")
                .arg(figure, number(double(std::min<qsizetype>(keys.size(), s.firstPageSize)), 0),
                    number(double(keys.size()), 0)),
            firstMine.text(),
            firstRaw.text() + QStringLiteral(" (its keys and rows, 2 statements)"),
            ratio(firstMine.median(), firstRaw.median()) },
        { QStringLiteral("%1, every row in the grid and painted").arg(figure),
            allMine.text() + QStringLiteral(", %1 round trips").arg(roundTrips),
            wholeRaw.text() + QStringLiteral(" (every row in one statement)"),
            ratio(allMine.median(), wholeRaw.median()) },
    };
}

// Statements a window left open, with the values they ran with.
QList<QByteArray> openStatements(Connection* connection, const QList<Query*>& queries)
{
    // Skips closed queries and renders each open one with its current parameter values; main
    // replays the result through raw to match what opening the window ran.
    QList<QByteArray> list;
    for (Query* q : queries) {
        if (!q->isOpen())
            continue;
        QHash<QString, QVariant> params;
        for (const QString& name : q->paramNames())
            params.insert(name, q->param(name));
        list << bind(connection, q->sql(), params);
    }
    return list;
}

struct Hospital {
    // Row counts of the department, login, topic and report tables.
    int departments, staff, topics, reports;
    QString writerCid;
    // The number of reports by writerCid, the most of any login.
    int writerReports;
    QString matrixDepartment;
    int matrixTopic;
    // The department and topic pair with the most reports, and its count.
    int matrixReports;
    // The busiest topic of the writer's own department.
    int ownTopic;
    // Filled in main, not by lookAround.
    int ownTopicReports;
};

// Gathers the sizes and worst cases from the database through raw queries. Each pair comes back as
// one space-separated string and is split by section, so none of the values may hold a space. For
// example, "A123 4567" gives writer A123 with 4567 reports.
Hospital lookAround(RawClient& raw)
{
    // Zero-initialised, so ownTopic and ownTopicReports stay 0 until main sets them.
    Hospital h {};
    h.departments = raw.scalar("select count(*) from risk_department").toInt();
    h.staff = raw.scalar("select count(*) from login").toInt();
    h.topics = raw.scalar("select count(*) from risk_second_choice").toInt();
    h.reports = raw.scalar("select count(*) from risk_report").toInt();
    // The heaviest writer, and the department and topic with the most reports: the worst cases.
    const QString writer = raw.scalar("select concat(cid, ' ', count(*)) from risk_report "
                                      "group by cid order by count(*) desc, cid limit 1");
    h.writerCid = writer.section(u' ', 0, 0);
    h.writerReports = writer.section(u' ', 1, 1).toInt();
    const QString pair = raw.scalar(
        "select concat(department, ' ', risk_second_choice, ' ', count(*)) from risk_report "
        "group by department, risk_second_choice order by count(*) desc limit 1");
    h.matrixDepartment = pair.section(u' ', 0, 0);
    h.matrixTopic = pair.section(u' ', 1, 1).toInt();
    h.matrixReports = pair.section(u' ', 2, 2).toInt();
    // An empty report table, or no writer at all, means the database holds no hospital to measure.
    if (h.reports == 0 || h.writerCid.isEmpty())
        fail(QStringLiteral("the database holds no hospital: run scripts/bench --regenerate"));
    return h;
}

// Reads one login row straight through the C API and maps its five columns, in order, to the
// session user. A cid with no row fails the run.
SessionUser userOf(RawClient& raw, const QString& cid)
{
    MYSQL* m = raw.handle();
    const QByteArray sql = "select u_cid, concat(u_fname, ' ', u_lname), u_pos, risk_user, u_user "
                           "from login where u_cid = '"
        + cid.toUtf8() + "'";
    if (mysql_real_query(m, sql.constData(), sql.size()) != 0)
        fail(QString::fromUtf8(mysql_error(m)));
    MYSQL_RES* res = mysql_store_result(m);
    MYSQL_ROW row = mysql_fetch_row(res);
    if (!row)
        fail(QStringLiteral("no login row for ") + cid);
    SessionUser u;
    u.cid = QString::fromUtf8(row[0]);
    u.fullName = QString::fromUtf8(row[1]);
    u.position = QString::fromUtf8(row[2]);
    u.role = QString::fromUtf8(row[3]);
    u.loginName = QString::fromUtf8(row[4]);
    mysql_free_result(res);
    return u;
}

// Twenty columns of mixed types, generated by the server.
QString gridSql(int rows)
{
    QString columns = QStringLiteral("seq as id");
    for (int i = 1; i < 20; ++i) {
        switch (i % 4) {
        case 0:
            columns += QStringLiteral(", seq * %1 as n%1").arg(i);
            break;
        case 1:
            columns += QStringLiteral(", concat('หัวข้อ ', seq, ' %1') as t%1").arg(i);
            break;
        case 2:
            // Dates cycle through the year from 2026-01-01, one day per row, wrapping every 365
            // rows.
            columns += QStringLiteral(", date_add('2026-01-01', interval seq mod 365 day) as d%1")
                           .arg(i);
            break;
        default:
            columns += QStringLiteral(", null as z%1").arg(i);
            break;
        }
    }
    // Selects from the server's sequence table seq_1_to_N, one row for each value from 1 to rows.
    return QStringLiteral("select %1 from seq_1_to_%2").arg(columns).arg(rows);
}

// Heap growth while holding the result: our Query against Connector/C's stored result. The first
// execute and close run before measuring, so one-time allocations are not counted, and each side
// is measured only from its own start.
Row gridMemory(Connection* connection, RawClient& raw, const QString& sql)
{
    Query q(connection, sql);
    q.execute();
    q.close();
    const std::int64_t before = heapInUse();
    q.execute();
    // Bytes to MB by 1e6.
    const double ours = double(heapInUse() - before) / 1e6;
    q.close();

    const QByteArray text = sql.toUtf8();
    MYSQL* m = raw.handle();
    const std::int64_t rawBefore = heapInUse();
    if (mysql_real_query(m, text.constData(), text.size()) != 0)
        fail(QString::fromUtf8(mysql_error(m)));
    MYSQL_RES* res = mysql_store_result(m);
    // mysql_store_result pulls the whole result into client memory, which makes it the raw side's
    // comparable figure.
    const double limit = double(heapInUse() - rawBefore) / 1e6;
    mysql_free_result(res);
    return { QStringLiteral("grid memory, 100k × 20 held"),
        QStringLiteral("%1 MB").arg(number(ours, 1)),
        QStringLiteral("%1 MB (the stored result)").arg(number(limit, 1)), ratio(ours, limit) };
}

// Fills the entry page as a nurse would after choosing a topic in the search, with the
// multi-entry mode on so that the page stays filled after each save.
void fillEntryPage(TfrmWriteRisk* window)
{
    // Clicking the helper button must open the topic search and set frmSearch before click
    // returns.
    control<QPushButton>(window, "btnHelper")->click();
    QCoreApplication::processEvents();
    TfrmSearch* search = frmSearch;
    if (!search)
        fail(QStringLiteral("the topic search did not open"));
    control<KeyLineEdit>(search, "txtSearch")->setText(QStringLiteral("ผิดคน"));
    // The key handler is called directly after setting the text, so that the search runs as if on
    // a keystroke.
    search->txtSearchKeyDown();
    auto* grid = control<DataGrid>(search, "cxGrid1");
    if (grid->rowCount() == 0)
        fail(QStringLiteral("the search found no topic"));
    // Picks the first row found, through its detail column.
    grid->clickCell(0, QStringLiteral("cxGrid1DBTableView1detail"));
    control<QPushButton>(search, "btnSave")->click();
    QCoreApplication::processEvents();
    auto* hn = control<QLineEdit>(window, "edtHN");
    // The hospital number is typed only when the field is editable.
    if (hn->isEnabled())
        hn->setText(QStringLiteral("650012345"));
    // Yesterday's date, so the report is always dated before the run.
    const QDate yesterday = QDate::currentDate().addDays(-1);
    control<MaskedEdit>(window, "scDateEdit1")
        ->setMaskedText(yesterday.toString(QStringLiteral("dd/MM/yyyy")));
    control<MaskedEdit>(window, "scTimeEdit1")->setMaskedText(QStringLiteral("14:25:00"));
    control<QRadioButton>(window, "rbClinicD")->setChecked(true);
    control<QPlainTextEdit>(window, "mmProblem_solving")
        ->setPlainText(QStringLiteral("แจ้งแพทย์เวร ตรวจสอบป้ายข้อมือผู้ป่วย และทบทวนขั้นตอนการจ่ายยา"));
    // A click toggles the mode, so the box must start unchecked for this to turn the mode on.
    control<QCheckBox>(window, "cbLock")->click();
}

// The instructions a program runs from main() to its first frame, counted by callgrind: the
// same on every run, where times on a shared machine move by a third. 0 without valgrind.
double instructionsToFirstFrame(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral("valgrind"),
        QStringList { QStringLiteral("--tool=callgrind"), QStringLiteral("--toggle-collect=main"),
            QStringLiteral("--callgrind-out-file=/dev/null"), program }
            + args);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit)
        return 0;
    const QString err = QString::fromLocal8Bit(p.readAllStandardError());
    const QRegularExpressionMatch m
        = QRegularExpression(QStringLiteral("Collected : (\\d+)")).match(err);
    return m.hasMatch() ? m.captured(1).toDouble() : 0;
}

// Start-up of a new process against a minimal Qt dialog, interleaved.
std::vector<Row> startupRows(const QString& database, int reps)
{
    std::vector<Row> rows;
    // The child is linked as TavrikDesk is: the program's libraries and nothing of the benchmark.
    const QByteArray self
        = (QCoreApplication::applicationDirPath() + QStringLiteral("/bench_startup_child"))
              .toLocal8Bit();
    const QByteArray minimal
        = (QCoreApplication::applicationDirPath() + QStringLiteral("/bench_minimal_window"))
              .toLocal8Bit();
    // The frame's own first size (frm_Main): a dialog that large paints as many pixels.
    const QByteArray frameSize = "1053x681";
    Samples mineMs, mineMb, limitMs, limitMb, connectedMs, largeMs;
    // Cheap and noisy (process creation): three times the runs.
    for (int i = 0; i < reps * 3; ++i) {
        const ChildRun ours = runChild(self, { "--database", database.toUtf8() });
        const ChildRun plain = runChild(minimal, {});
        const ChildRun large = runChild(minimal, { "--size", frameSize });
        mineMs.add(ours.ms);
        connectedMs.add(ours.connectedMs);
        mineMb.add(ours.peakMb);
        limitMs.add(plain.ms);
        limitMb.add(plain.peakMb);
        largeMs.add(large.ms);
    }
    rows.push_back({ QStringLiteral("start to main window painted (no login gate), new process"),
        mineMs.text(), limitMs.text() + QStringLiteral(" (a minimal Qt dialog)"),
        ratio(mineMs.median(), limitMs.median()) });
    rows.push_back({ QStringLiteral("the same, against a minimal Qt dialog as large as the frame "
                                    "(%1)")
                         .arg(QString::fromLatin1(frameSize).replace(u'x', QStringLiteral(" × "))),
        mineMs.text(),
        largeMs.text() + QStringLiteral(" (the dialog, %1)").arg(QLatin1String(frameSize)),
        ratio(mineMs.median(), largeMs.median()) });
    rows.push_back({ QStringLiteral("the same, until connected to the server (the step after "
                                    "that frame)"),
        connectedMs.text(), limitMs.text() + QStringLiteral(" (a minimal Qt dialog)"),
        ratio(connectedMs.median(), limitMs.median()) });
    // --exit-at-paint makes our child end at its first frame, so the count covers main() to that
    // frame only.
    const double mineIr = instructionsToFirstFrame(QString::fromLocal8Bit(self),
        { QStringLiteral("--database"), database, QStringLiteral("--exit-at-paint") });
    const double limitIr = instructionsToFirstFrame(QString::fromLocal8Bit(minimal), {});
    // The instruction row appears only when both counts were obtained.
    if (mineIr > 0 && limitIr > 0)
        rows.push_back({ QStringLiteral("the same start in instructions, main() to the first "
                                        "frame (callgrind: no noise)"),
            number(mineIr / 1e6, 1) + QStringLiteral(" M"),
            number(limitIr / 1e6, 1) + QStringLiteral(" M (a minimal Qt dialog)"),
            ratio(mineIr, limitIr) });
    rows.push_back({ QStringLiteral("peak memory of that start"), mineMb.text("MB"),
        limitMb.text("MB") + QStringLiteral(" (a minimal Qt dialog)"),
        ratio(mineMb.median(), limitMb.median()) });
    return rows;
}

} // namespace

// The overview of a year as the risk manager processes it (the administration window's page):
// the page's button, its statements through Query, against the same statements sent raw, and
// the server's own time for them. department empty: the whole hospital.
Row overviewRow(Connection* connection, RawClient& raw, const QString& department, int reps)
{
    const SessionUser before = Session::user();
    SessionUser manager = before;
    manager.role = QStringLiteral("RM");
    // The page is built under the RM session, so it sees the manager's view.
    Session::start(manager);
    auto* page = new OverviewPage(OverviewPage::Scope::Hospital, frmMainfrom);
    page->pageShown();
    control<MaskedEdit>(page, "dsOverview1")->setDate(QDate(2026, 1, 1));
    control<MaskedEdit>(page, "dsOverview2")->setDate(QDate(2026, 12, 31));
    auto* box = control<QComboBox>(page, "cbOverviewDepartment");
    // findData returns -1 for a department the box does not list; index 0 stands for the whole
    // hospital.
    const int chosen = department.isEmpty() ? 0 : box->findData(department);
    if (chosen < 0)
        fail(QStringLiteral("no department %1 to choose in the overview").arg(department));
    box->setCurrentIndex(chosen);
    auto* run = control<QPushButton>(page, "btnOverviewRun");

    // The department-scoped statements carry a Dep suffix and take an extra xdepartment value.
    const QStringList names = department.isEmpty()
        ? QStringList { QStringLiteral("QOverviewMonths"), QStringLiteral("QOverviewTopics"),
              QStringLiteral("QOverviewAck"), QStringLiteral("QOverviewDepartments") }
        : QStringList { QStringLiteral("QOverviewMonthsDep"), QStringLiteral("QOverviewTopicsDep"),
              QStringLiteral("QOverviewAckDep"), QStringLiteral("QOverviewDepartmentsDep") };
    QList<QByteArray> sent;
    for (const QString& name : names) {
        QHash<QString, QVariant> params = { { QStringLiteral("xds1"), QDate(2026, 1, 1) },
            { QStringLiteral("xds2"), QDate(2026, 12, 31) } };
        if (!department.isEmpty())
            params.insert(QStringLiteral("xdepartment"), department);
        // Each statement is bound with the same dates as the page's fields, so the raw side sends
        // what the button runs.
        sent << bind(connection, control<Query>(page, qPrintable(name))->sql(), params);
    }

    RoundTrips trips(connection);
    Samples mine, limit, server;
    int roundTrips = 0;
    for (int i = 0; i < reps; ++i) {
        // Here the raw side always goes first in each repetition.
        limit.add(timeMs([&] {
            for (const QByteArray& sql : sent)
                raw.run(sql);
        }));
        double serverMs = 0;
        // The server times of the last four statements, summed into one figure per repetition.
        for (double ms : raw.lastServerTimes(int(sent.size())))
            serverMs += ms;
        server.add(serverMs);
        trips.mark();
        // The click is timed for as long as it runs, so only work done before click returns is
        // counted.
        mine.add(timeMs([&] { run->click(); }));
        roundTrips = trips.sinceMark();
    }
    // The report count comes from the page's own month totals after the last click.
    const int reports = [&] {
        int n = 0;
        for (const Overview::Month& m : page->months())
            n += m.total;
        return n;
    }();
    // Deleted before the session is restored, so nothing on the page runs under the original user.
    delete page;
    Session::start(before);
    return { QStringLiteral("overview of a year (2026), %1 — %2 reports, %3 statements")
                 .arg(department.isEmpty() ? QStringLiteral("whole hospital") : department,
                     number(reports, 0))
                 .arg(sent.size()),
        mine.text() + QStringLiteral(", %1 round trips (charts and grids drawn)").arg(roundTrips),
        limit.text() + QStringLiteral("; server %1 (goal < 150 ms)").arg(server.text()),
        ratio(mine.median(), limit.median()) };
}

int main(int argc, char* argv[])
{
    // Only the start-up figures, e.g. while working on the start.
    if (argc > 1 && std::strcmp(argv[1], "--startup-only") == 0) {
        QCoreApplication app(argc, argv);
        const QStringList args = app.arguments();
        const int reps
            = std::max(3, argValue(args, QStringLiteral("--reps"), QStringLiteral("7")).toInt());
        printTable(startupRows(
            argValue(args, QStringLiteral("--database"), QStringLiteral("tavrik_bench")), reps));
        return 0;
    }
    // Without a platform set, the offscreen one is used, so the benchmark needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString database
        = argValue(args, QStringLiteral("--database"), QStringLiteral("tavrik_bench"));
    // At least 3 repetitions; a value that is not a number converts to 0 and becomes 3.
    const int reps
        = std::max(3, argValue(args, QStringLiteral("--reps"), QStringLiteral("7")).toInt());
    const Server server = Server::fromLine(qEnvironmentVariable("TAVRIK_TEST_DB"));
    const bool overviewOnly = args.contains(QStringLiteral("--overview-only"));
    // Both only-modes turn off everything except what they name.
    const bool all = !overviewOnly && !args.contains(QStringLiteral("--windows-only"));

    // As TavrikDesk starts, on the hospital's database.
    TfrmMainfrom::prepareApplication();
    installBusyCursor();
    // From here on, every message, confirmation and error box goes to BenchDialogs.
    Dialogs::install(std::make_unique<BenchDialogs>());
    frmDataModule = new TfrmDataModule(&app);
    Connection* connection = frmDataModule->TavrikConnect;
    configure(connection, server, database);
    connection->open();
    // A second, separate connection for the raw side, to the same server and database.
    RawClient raw(server, database);

    // Rows an earlier run saved (the generated ones are numbered up to the report count): only
    // ever in the generated hospital.
    requireGeneratedHospital(raw);
    // Removes the reports an earlier run saved; ids up to 1000000 are the generated ones.
    raw.run("delete from risk_report where id > 1000000");
    Hospital h = lookAround(raw);
    const SessionUser writer = userOf(raw, h.writerCid);
    // The writer's role doubles as the department here. Ties go to the lowest topic. For example,
    // "12 340" gives topic 12 with 340 reports, and an empty result gives 0 for both.
    const QString own = raw.scalar("select concat(risk_second_choice, ' ', count(*)) from "
                                   "risk_report where department = '"
        + writer.role.toUtf8()
        + "' group by risk_second_choice order by count(*) desc, risk_second_choice limit 1");
    h.ownTopic = own.section(u' ', 0, 0).toInt();
    h.ownTopicReports = own.section(u' ', 1, 1).toInt();
    // The session runs as the heaviest writer, so the windows show that person's data.
    Session::start(writer);
    std::fprintf(stderr, "hospital: %d departments, %d staff, %d topics, %d reports\n",
        h.departments, h.staff, h.topics, h.reports);

    frmMainfrom = new TfrmMainfrom();
    // The timer is stopped both before and after showing, so it is not running during the
    // measurements, whichever step would start it.
    frmMainfrom->Timer1->stop();
    frmMainfrom->show();
    waitPainted(frmMainfrom);
    frmMainfrom->Timer1->stop();

    std::vector<Row> rows;
    // The overview-only mode measures the two overview rows and exits.
    if (overviewOnly) {
        rows.push_back(overviewRow(connection, raw, QString(), reps));
        rows.push_back(overviewRow(connection, raw, writer.role, reps));
        printTable(rows);
        delete frmMainfrom.data();
        return 0;
    }
    // No server times here: these figures compare client-side times only.
    StatementBench statements { connection, &raw, reps };
    auto progress = [](const char* what) { std::fprintf(stderr, "… %s\n", what); };

    if (all) {
        progress("grid load");
        {
            const QString sql = gridSql(100000);
            // The grid statement takes no values and no paging, so it is read whole.
            rows.push_back(statements.run(
                QStringLiteral("grid load, 100k × 20"), { sql, {}, {}, {}, {}, 0, 0 }));
            rows.push_back(gridMemory(connection, raw, sql));
        }

        progress("topic search");
        {
            // The search window is built only to copy its Query's statement, then deleted.
            auto* search = new TfrmSearch(frmMainfrom);
            Statement s = queryStatement(search, "Query");
            delete search;
            // Keystrokes are quick, so they get three times the repetitions.
            StatementBench keys { connection, &raw, reps * 3 };
            const struct {
                QString text;
                const char* what;
            } typed[] = {
                { QStringLiteral("ผิดคน"), "common" },
                { QStringLiteral("ลิฟต์ค้าง"), "found nowhere: every topic read" },
            };
            for (const auto& t : typed) {
                // The three patterns match the typed text anywhere in a topic, at its start, and
                // at its end; the department is the writer's.
                s.params = { { QStringLiteral("xrisk_department"), writer.role },
                    { QStringLiteral("ww1"), u'%' + t.text + u'%' },
                    { QStringLiteral("ww2"), t.text + u'%' },
                    { QStringLiteral("ww3"), u'%' + t.text } };
                rows.push_back(
                    keys.run(QStringLiteral("search keystroke over %1 topics, “%2” (%3)")
                                 .arg(number(h.topics, 0), t.text, QLatin1String(t.what)),
                        s));
            }
        }
    }

    // The risk window: its statements are measured below from the window's own queries.
    progress("entry window");
    Statement history, matrix, counts, monthReports;
    Row windowRow;
    {
        // All data-module queries are closed first, so openStatements below lists only the ones
        // that opening the window ran.
        for (Query* q : frmDataModule->findChildren<Query*>())
            q->close();
        TfrmWriteRisk* first = openWriteWindow();
        QList<Query*> used = frmDataModule->findChildren<Query*>();
        used += first->findChildren<Query*>();
        // Rendered with the values from this first opening, for the raw side to replay.
        const QList<QByteArray> shown = openStatements(connection, used);
        // The other pages are built when first shown; their statements are measured below.
        history = queryStatement(first->historyPage(), "QRisk_Report");
        matrix = queryStatement(first->matrixPage(), "QMattrixColor");
        counts = queryStatement(first->matrixPage(), "QGroup_Risk_report2");
        monthReports = queryStatement(first->matrixPage(), "QRisk_report2");
        // Closed, so each timed opening below starts from a fresh window.
        closeWriteWindow();

        RoundTrips trips(connection);
        Samples mine, limit;
        int roundTrips = 0;
        for (int i = 0; i < reps; ++i) {
            // Raw first, then our opening, in every repetition.
            limit.add(timeMs([&] {
                for (const QByteArray& sql : shown)
                    raw.run(sql);
            }));
            trips.mark();
            // Round trips are counted on every opening; the last count is the one reported.
            mine.add(timeMs([] { openWriteWindow(); }));
            roundTrips = trips.sinceMark();
            closeWriteWindow();
        }
        // Measured here but placed in the table after the reads.
        windowRow = { QStringLiteral("entry window opening (%1 topics in its list), as %2's risk "
                                     "person")
                          .arg(number(h.topics, 0), writer.role),
            mine.text() + QStringLiteral(", %1 round trips").arg(roundTrips),
            limit.text() + QStringLiteral(" (its %1 statements)").arg(shown.size()),
            ratio(mine.median(), limit.median()) };
    }

    if (all) {
        progress("save");
        {
            // Opening the window again brings up the entry page for the saves.
            TfrmWriteRisk* window = openWriteWindow();
            fillEntryPage(window);
            auto* event = control<QPlainTextEdit>(window, "mmEvent");
            auto* save = control<QPushButton>(window, "btnSaveRiskReport");
            const QString eventText
                = QStringLiteral("ผู้ป่วยได้รับยาพาราเซตามอลผิดคน พยาบาลตรวจพบก่อนผู้ป่วยรับประทาน ครั้งที่ %1");
            int saved = 0;
            auto press = [&] {
                // A new text each time: the read-back must find this press's row only.
                event->setPlainText(eventText.arg(++saved));
                BenchDialogs::last.clear();
                const double ms = timeMs([&] { save->click(); });
                // A save counts only when the success note came up; any other text, or none, fails
                // the run.
                if (BenchDialogs::last != QStringLiteral("บันทึกข้อมูลเรียบร้อย"))
                    fail(QStringLiteral("the save did not report success: ") + BenchDialogs::last);
                return ms;
            };
            // This first press warms the save path and leaves the insert's values set, for the
            // copy below.
            press();

            // The same three statements with the same values, under a serial of their own.
            Query* post = frmDataModule->PostRiskReport;
            QHash<QString, QVariant> values;
            // The raw insert copies the values of the program's last save and replaces only the
            // serial and event text.
            for (const QString& name : post->paramNames())
                values.insert(name, post->param(name));
            Query* recheck = frmDataModule->QRecheckPost;
            Query* serial = frmDataModule->GetSerial;
            int rawSaved = 0;
            auto rawSave = [&] {
                // A serial of "99" followed by 12 zero-padded digits; for example, the third raw
                // save gets 99000000000003.
                values.insert(QStringLiteral("xserial"),
                    QStringLiteral("99%1").arg(++rawSaved, 12, 10, QLatin1Char('0')));
                values.insert(QStringLiteral("xevent"), eventText.arg(rawSaved));
                const QByteArray insert = bind(connection, post->sql(), values);
                const QByteArray readBack = bind(connection, recheck->sql(),
                    { { QStringLiteral("xserial"), values.value(QStringLiteral("xserial")) } });
                // The serial statement is sent as written, with no values.
                const QByteArray now = serial->sql().toUtf8();
                return timeMs([&] {
                    raw.run(insert);
                    raw.run(readBack);
                    raw.run(now);
                });
            };

            RoundTrips trips(connection);
            Samples mine, limit, idle;
            int steadyTrips = 0, idleTrips = 0;
            // Twice reps, since a save is quick.
            for (int i = 0; i < reps * 2; ++i) {
                limit.add(rawSave());
                trips.mark();
                mine.add(press());
                steadyTrips = trips.sinceMark();
            }
            // The save button is pressed after the confirmation box: the connection has been idle
            // (the count is read before the pause: reading it is a statement too). Raw Connector/C
            // gets the same pause.
            Samples idleLimit;
            for (int i = 0; i < 5; ++i) {
                // Each side waits 1.1 s before its save, so both find their connection idle for
                // more than a second.
                QThread::msleep(1100);
                idleLimit.add(rawSave());
                // The mark comes before the pause, so the statement that reads the count does not
                // land inside the idle second.
                trips.mark();
                QThread::msleep(1100);
                idle.add(press());
                idleTrips = trips.sinceMark();
            }
            rows.push_back(
                { QStringLiteral("save (entry page's button) with %1 reports, in steady use")
                        .arg(number(h.reports, 0)),
                    mine.text() + QStringLiteral(", %1 round trips").arg(steadyTrips),
                    limit.text() + QStringLiteral(", 3 round trips"),
                    ratio(mine.median(), limit.median()) });
            rows.push_back({ QStringLiteral("save after 1 s idle (the confirmation box)"),
                idle.text() + QStringLiteral(", %1 round trips").arg(idleTrips),
                idleLimit.text() + QStringLiteral(", 3 round trips"),
                ratio(idle.median(), idleLimit.median()) });
            closeWriteWindow();
            // Deletes every row saved by either side, leaving only the generated reports.
            raw.run("delete from risk_report where id > 1000000");
        }
    }

    // These reads also record server time and disk pages.
    StatementBench reads { connection, &raw, reps, true };
    progress("history");
    // The history lists one login's reports, chosen by cid.
    history.params = { { QStringLiteral("xcid"), writer.cid } };
    if (all) {
        for (Row& row : reads.runPaged(QStringLiteral("history of the heaviest writer"), history))
            rows.push_back(row);
    }
    // The real-window history runs in the windows-only mode too.
    for (Row& row : historyInWindow(connection, raw, history, h.writerReports, reps))
        rows.push_back(row);

    if (all) {
        progress("matrix");
        // The worst pair's topic and department, over five years.
        matrix.params = { { QStringLiteral("xrisk_second_choice"), h.matrixTopic },
            { QStringLiteral("xfreq_dep"), h.matrixDepartment },
            { QStringLiteral("xds1"), QDate(2022, 1, 1) },
            { QStringLiteral("xds2"), QDate(2026, 12, 31) } };
        rows.push_back(
            reads.run(QStringLiteral("matrix of one topic over five years (%1, topic %2: %3 "
                                     "reports)")
                          .arg(h.matrixDepartment)
                          .arg(h.matrixTopic)
                          .arg(number(h.matrixReports, 0)),
                matrix));
        // The same statement again, for the writer's own department and its busiest topic.
        matrix.params.insert(QStringLiteral("xrisk_second_choice"), h.ownTopic);
        matrix.params.insert(QStringLiteral("xfreq_dep"), writer.role);
        rows.push_back(
            reads.run(QStringLiteral("the same, busiest topic of %1 (topic %2: %3 reports)")
                          .arg(writer.role)
                          .arg(h.ownTopic)
                          .arg(number(h.ownTopicReports, 0)),
                matrix));
        // One month, for the busiest department and for the writer's own; the counts over every
        // topic, then that month's report list read by pages.
        for (const QString& department : { h.matrixDepartment, writer.role }) {
            const QHash<QString, QVariant> month = { { QStringLiteral("xds1"), QDate(2026, 11, 1) },
                { QStringLiteral("xds2"), QDate(2026, 11, 30) },
                { QStringLiteral("xdepartment"), department } };
            counts.params = month;
            rows.push_back(
                reads.run(QStringLiteral("matrix, one month over every topic (%1, November 2026)")
                              .arg(department),
                    counts));
            monthReports.params = month;
            for (Row& row :
                reads.runPaged(QStringLiteral("matrix, that month's reports of %1 (same click)")
                                   .arg(department),
                    monthReports))
                rows.push_back(row);
        }
    }

    if (all) {
        progress("overview");
        rows.push_back(overviewRow(connection, raw, QString(), reps));
        rows.push_back(overviewRow(connection, raw, writer.role, reps));
    }

    // Placed here, after the reads in the table, though it was measured before them.
    rows.push_back(windowRow);

    if (all) {
        progress("start-up");
        for (Row& row : startupRows(database, reps))
            rows.push_back(row);
    }

    // The header and the table go to standard output, progress lines to standard error, so the
    // output holds only the Markdown.
    std::printf("Hospital: %s departments, %s staff, %s topics, %s reports. Median (min–max) of "
                "%d interleaved runs per figure, of more for the quick ones (keystrokes, saves, "
                "start-ups).\n\n",
        qPrintable(number(h.departments, 0)), qPrintable(number(h.staff, 0)),
        qPrintable(number(h.topics, 0)), qPrintable(number(h.reports, 0)), reps);
    printTable(rows);

    // The main frame is deleted before exit, as in the overview-only path.
    delete frmMainfrom.data();
    return 0;
}
