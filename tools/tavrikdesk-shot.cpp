// Pictures of the real windows for the documentation. Starts the program exactly as TavrikDesk
// does, logs in through the real login window with a demo account, sets up one scene and saves
// a grab of it. Needs a display (scripts/screenshot runs it under Xvfb) and the DBConfig.ini
// beside this executable that scripts/demo writes.
//
//   tavrikdesk-shot --list
//   tavrikdesk-shot SCENE FILE.png

#include "admin/frm_RiskMange.h"
#include "app/Startup.h"
#include "app/frm_Login.h"
#include "app/frm_Main.h"
#include "core/Globals.h"
#include "core/OverviewPage.h"
#include "data/frm_DataModule.h"
#include "reporting/frm_Search.h"
#include "reporting/frm_WriteRisk.h"
#include "widgets/DataGrid.h"
#include "widgets/Dialogs.h"
#include "widgets/KeyLineEdit.h"
#include "widgets/LookupComboBox.h"
#include "widgets/MaskedEdit.h"
#include "widgets/TaskItem.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <cstdio>
#include <cstring>
#include <functional>

namespace {

struct Scene {
    const char* name;
    const char* description;
    // A demo account (docs/demo-accounts.md): not a secret.
    const char* user;
    const char* password;
    // Runs once the login is done; returns the widget to grab.
    std::function<QWidget*()> stage;
};

[[noreturn]] void fail(const QString& why);

// The one control of type T named `name` below `parent`, as the windows name their controls.
template <typename T> T* control(const QObject* parent, const char* name)
{
    const QList<T*> found
        = parent ? parent->findChildren<T*>(QString::fromLatin1(name)) : QList<T*>();
    if (found.size() != 1)
        fail(QStringLiteral("expected one %1 named %2, found %3")
                 .arg(QLatin1String(T::staticMetaObject.className()), QLatin1String(name))
                 .arg(found.size()));
    return found.first();
}

QWidget* mainWindow() { return static_cast<QWidget*>(frmMainfrom.data()); }

// Opens a risk reporting window, finds a topic by part of its Thai name, carries it back and
// fills the page as a nurse would before pressing save.
QWidget* stageEntryPage()
{
    control<QToolButton>(frmMainfrom, "dxBarLargeButton3")->click();
    QCoreApplication::processEvents();
    TfrmWriteRisk* window = frmWriteRisk;
    if (!window)
        fail("no risk reporting window opened");
    control<QPushButton>(window, "btnHelper")->click();
    QCoreApplication::processEvents();
    TfrmSearch* search = frmSearch;
    if (!search)
        fail("the topic search did not open");
    control<KeyLineEdit>(search, "txtSearch")->setText(QStringLiteral("ผิดคน"));
    search->txtSearchKeyDown();
    auto* grid = control<DataGrid>(search, "cxGrid1");
    if (grid->rowCount() == 0)
        return nullptr;
    grid->clickCell(0, QStringLiteral("cxGrid1DBTableView1detail"));
    control<QPushButton>(search, "btnSave")->click();
    QCoreApplication::processEvents();
    auto* hn = control<QLineEdit>(window, "edtHN");
    if (hn->isEnabled())
        hn->setText(QStringLiteral("650012345"));
    auto* related = control<LookupComboBox>(window, "clcNeedDes");
    if (related->isEnabled())
        related->setValue(QStringLiteral("PHAR"));
    control<MaskedEdit>(window, "scDateEdit1")->setMaskedText(QStringLiteral("12/12/2026"));
    control<MaskedEdit>(window, "scTimeEdit1")->setMaskedText(QStringLiteral("14:25:00"));
    control<QRadioButton>(window, "rbClinicD")->setChecked(true);
    control<QPlainTextEdit>(window, "mmEvent")
        ->setPlainText(QStringLiteral("ผู้ป่วยได้รับยาพาราเซตามอลผิดคน พยาบาลตรวจพบก่อนผู้ป่วยรับประทาน"));
    control<QPlainTextEdit>(window, "mmProblem_solving")
        ->setPlainText(QStringLiteral("แจ้งแพทย์เวร ตรวจสอบป้ายข้อมือผู้ป่วย และทบทวนขั้นตอนการจ่ายยา"));
    return mainWindow();
}

// Opens a risk reporting window and clicks one of its task items; the page behind it.
QWidget* openRiskPage(const char* taskItem, const char* page)
{
    control<QToolButton>(frmMainfrom, "dxBarLargeButton3")->click();
    QCoreApplication::processEvents();
    TfrmWriteRisk* window = frmWriteRisk;
    if (!window)
        fail("no risk reporting window opened");
    auto* item = control<TaskItem>(window, taskItem);
    if (!item->isVisible() || !item->isEnabled())
        fail(QStringLiteral("the task item %1 is not offered").arg(QLatin1String(taskItem)));
    item->click();
    QCoreApplication::processEvents();
    return control<QWidget>(window, page);
}

// The displayed row of a grid whose cell in the column shows the text; fails when none does.
int rowShowing(const DataGrid* grid, const char* column, const QString& text)
{
    for (int row = 0; row < grid->rowCount(); ++row)
        if (grid->cellText(row, QString::fromLatin1(column)) == text)
            return row;
    fail(QStringLiteral("no row of %1 shows %2").arg(grid->objectName(), text));
}

void clickRow(DataGrid* grid, int row, const char* column)
{
    grid->clickCell(row, QString::fromLatin1(column));
    QCoreApplication::processEvents();
}

void requireRows(const DataGrid* grid)
{
    if (grid->rowCount() == 0)
        fail(QStringLiteral("the grid %1 is empty").arg(grid->objectName()));
}

// The history page: every report the user wrote, newest first, with the acknowledgement.
QWidget* stageHistory()
{
    QWidget* page = openRiskPage("btnViewRisk", "ViewPage");
    auto* grid = control<DataGrid>(page, "cxGrid2");
    requireRows(grid);
    // A report addressed to another department: its acknowledgement shows beside the number.
    int addressed = 0;
    while (addressed < grid->rowCount()
        && grid->cellText(addressed, QStringLiteral("cxGrid2DBTableView1des_department")).isEmpty())
        ++addressed;
    if (addressed == grid->rowCount())
        fail("no report of the history names a department");
    clickRow(grid, addressed, "cxGrid2DBTableView1ack_state");
    return mainWindow();
}

// The department's own topics; the first one is clicked so that the edit group shows it.
QWidget* stageTopics()
{
    QWidget* page = openRiskPage("btnAddRiskTopic", "AddTopicPage");
    auto* grid = control<DataGrid>(page, "cxGrid1");
    requireRows(grid);
    clickRow(grid, 0, "cxGrid1DBTableView1detail");
    return mainWindow();
}

QWidget* topicTab(int index)
{
    QWidget* page = openRiskPage("btnAddRiskTopic", "AddTopicPage");
    control<QTabWidget>(page, "scPageControl1")->setCurrentIndex(index);
    QCoreApplication::processEvents();
    return page;
}

// Other departments' public topics and the global ones.
QWidget* stageTopicsOverview()
{
    requireRows(control<DataGrid>(topicTab(1), "cxGrid3"));
    return mainWindow();
}

// The likelihood bands of one topic (16, triage, has all four).
QWidget* stageTopicsBands()
{
    QWidget* tab = control<QWidget>(topicTab(2), "scTabSheet3");
    auto* topics = control<DataGrid>(tab, "cxGrid4");
    const char* key = "cxGridDBTableView2risk_second_choice_id";
    clickRow(topics, rowShowing(topics, key, QStringLiteral("16")), key);
    requireRows(control<DataGrid>(tab, "cxGrid5"));
    return mainWindow();
}

// The period of the demo reports processed, then a topic with four bands clicked (20, sepsis:
// five severity levels, so the heat map has several colours).
QWidget* stageMatrix()
{
    QWidget* page = openRiskPage("W7TaskItem1", "MattrixPage");
    control<MaskedEdit>(page, "ds1")->setMaskedText(QStringLiteral("13/06/2026"));
    control<MaskedEdit>(page, "ds2")->setMaskedText(QStringLiteral("13/12/2026"));
    control<QPushButton>(page, "cxButton3")->click();
    QCoreApplication::processEvents();
    requireRows(control<DataGrid>(page, "cxGrid6"));
    auto* counts = control<DataGrid>(page, "cxGrid9");
    const char* key = "cxGridDBTableView7risk_second_choice_id";
    clickRow(counts, rowShowing(counts, key, QStringLiteral("20")), key);
    requireRows(control<DataGrid>(page, "cxGrid7"));
    requireRows(control<DataGrid>(page, "cxGrid8"));
    return mainWindow();
}

// Reports other departments addressed to the user's department, waiting to be acknowledged.
QWidget* stageInbox()
{
    QWidget* page = openRiskPage("btnInbox", "InboxPage");
    auto* grid = control<DataGrid>(page, "cxGridInbox");
    requireRows(grid);
    clickRow(grid, 0, "cxGridInboxDBTableView1topic");
    return mainWindow();
}

// Opens the administration window from the ribbon and clicks one of its task items.
TfrmRiskMange* openAdministration(const char* taskItem)
{
    auto* button = control<QToolButton>(frmMainfrom, "dxBarLargeButton4");
    if (!button->isEnabled())
        fail("the administration button is not enabled");
    button->click();
    QCoreApplication::processEvents();
    TfrmRiskMange* window = frmRiskMange;
    if (!window || !window->isVisible())
        fail("the administration window did not open");
    control<TaskItem>(window, taskItem)->click();
    QCoreApplication::processEvents();
    return window;
}

// Who holds which department's rights; a holder clicked into the edit group, a free staff
// member and a free department chosen in the add group.
QWidget* stageAdminAccess()
{
    TfrmRiskMange* window = openAdministration("btnAdd");
    QWidget* page = control<QWidget>(window, "AccessPage");
    auto* holders = control<DataGrid>(page, "cxGrid1");
    const char* role = "cxGrid1DBTableView1risk_user";
    clickRow(holders, rowShowing(holders, role, QStringLiteral("ER")), role);
    // nurse1 for the outpatient department, both still free in the demo data.
    auto* staff = control<LookupComboBox>(page, "clcAccessUser");
    auto* department = control<LookupComboBox>(page, "clcDepartment");
    staff->setValue(QStringLiteral("1199900112234"));
    department->setValue(QStringLiteral("OPD"));
    if (staff->itemIndex() < 0 || department->itemIndex() < 0)
        fail("the access page does not offer nurse1 or OPD");
    return window;
}

// The global topics; the first one in the edit group.
QWidget* stageAdminGlobal()
{
    TfrmRiskMange* window = openAdministration("W7TaskItem2");
    auto* grid = control<DataGrid>(control<QWidget>(window, "GlobalRiskPage"), "cxGrid2");
    requireRows(grid);
    clickRow(grid, 0, "cxGridDBColumn2");
    return window;
}

// Topic counts per department; one department's topics listed.
QWidget* stageAdminTopics()
{
    TfrmRiskMange* window = openAdministration("W7TaskItem3");
    QWidget* page = control<QWidget>(window, "RiskTopicPage");
    auto* departments = control<DataGrid>(page, "cxGrid4");
    const char* key = "cxGridDBTableView2risk_department";
    clickRow(departments, rowShowing(departments, key, QStringLiteral("ER")), key);
    requireRows(control<DataGrid>(page, "cxGrid3"));
    return window;
}

// Frequency bands: a department's topics shown, one topic's bands listed.
QWidget* stageAdminFreq()
{
    TfrmRiskMange* window = openAdministration("W7TaskItem1");
    QWidget* page = control<QWidget>(window, "FreqPage");
    control<LookupComboBox>(page, "clcDepartment2")->setValue(QStringLiteral("ER"));
    control<QPushButton>(page, "cxButton4")->click();
    QCoreApplication::processEvents();
    auto* topics = control<DataGrid>(page, "cxGrid5");
    requireRows(topics);
    // The list shows no key: topic 16 by its name.
    const char* name = "cxGridDBColumn14";
    clickRow(topics, rowShowing(topics, name, QStringLiteral("คัดแยกผู้ป่วยผิดระดับความเร่งด่วน (Triage)")),
        name);
    requireRows(control<DataGrid>(page, "cxGrid6"));
    return window;
}

// The overview of the demo hospital's year, ER chosen, the topic with most reports picked for
// the printed matrix and November's reports listed below.
OverviewPage* stageOverviewPage()
{
    TfrmRiskMange* window = openAdministration("btnOverview");
    auto* page = control<OverviewPage>(window, "OverviewPage");
    control<MaskedEdit>(page, "dsOverview1")->setMaskedText(QStringLiteral("01/01/2026"));
    control<MaskedEdit>(page, "dsOverview2")->setMaskedText(QStringLiteral("31/12/2026"));
    auto* departments = control<QComboBox>(page, "cbOverviewDepartment");
    departments->setCurrentIndex(departments->findData(QStringLiteral("ER")));
    control<QPushButton>(page, "btnOverviewRun")->click();
    QCoreApplication::processEvents();
    auto* months = control<DataGrid>(page, "cxGridOverviewMonths");
    requireRows(months);
    clickRow(months, 10, "colMonth");
    requireRows(control<DataGrid>(page, "cxGridOverviewReports"));
    auto* topics = control<DataGrid>(page, "cxGridOverviewTopics");
    requireRows(topics);
    clickRow(topics, 0, "colTopic");
    return page;
}

QWidget* stageOverview()
{
    stageOverviewPage();
    return frmRiskMange.data();
}

// Says nothing: the saved file's box is the expected end of the export.
class QuietDialogs final : public DialogsImpl {
public:
    void message(const QString&) override { }
    bool confirm(const QString& text) override { fail("the program asked: " + text); }
    void error(const QString& text) override { fail("the program reported: " + text); }
    bool pick(PickDialog&) override { fail("the program asked for a pick"); }
};

// The first page of the saved PDF, drawn by poppler's pdftoppm.
QWidget* stageOverviewPdf()
{
    OverviewPage* page = stageOverviewPage();
    static QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("overview.pdf"));
    page->setSaveFileChooser([pdf](const QString&, const QString&, const QString&) { return pdf; });
    auto previous = Dialogs::install(std::make_unique<QuietDialogs>());
    page->btnExportPdfClick();
    Dialogs::install(std::move(previous));
    const QString prefix = dir.filePath(QStringLiteral("page"));
    if (QProcess::execute(QStringLiteral("pdftoppm"),
            { QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"),
                QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                QStringLiteral("1"), QStringLiteral("-singlefile"), pdf, prefix })
        != 0)
        fail("pdftoppm did not draw the PDF");
    QPixmap picture(prefix + QStringLiteral(".png"));
    if (picture.isNull())
        fail("no picture of the PDF's first page");
    auto* label = new QLabel;
    label->setAttribute(Qt::WA_DeleteOnClose);
    label->setPixmap(picture);
    label->resize(picture.size());
    label->show();
    return label;
}

const QList<Scene>& scenes()
{
    static const QList<Scene> list = {
        { "main-window", "the main window after a risk manager's login", "rm", "demo1234",
            mainWindow },
        { "entry-page", "a risk report being written, its topic chosen in the search", "er_risk",
            "demo1234", stageEntryPage },
        { "history", "the reports one has written, with their acknowledgement", "er_risk",
            "demo1234", stageHistory },
        { "topics", "the department's own topics, one in the edit group", "er_risk", "demo1234",
            stageTopics },
        { "topics-overview", "public topics of other departments and the global ones", "er_risk",
            "demo1234", stageTopicsOverview },
        { "topics-bands", "the likelihood bands of one of the department's topics", "er_risk",
            "demo1234", stageTopicsBands },
        { "matrix", "the risk matrix of six months for one topic, with its heat map", "er_risk",
            "demo1234", stageMatrix },
        { "inbox", "reports addressed to the department, waiting to be acknowledged", "ipd1_risk",
            "demo1234", stageInbox },
        { "admin-access", "administration: who keeps which department's risks", "rm", "demo1234",
            stageAdminAccess },
        { "admin-global", "administration: the global topics", "rm", "demo1234", stageAdminGlobal },
        { "admin-topics", "administration: topic counts per department", "rm", "demo1234",
            stageAdminTopics },
        { "admin-freq", "administration: frequency bands of a department's topics", "rm",
            "demo1234", stageAdminFreq },
        { "overview", "administration: the overview of a year, ER chosen, November listed", "rm",
            "demo1234", stageOverview },
        { "overview-pdf", "the first page of the overview's PDF for the committee", "rm",
            "demo1234", stageOverviewPdf },
    };
    return list;
}

[[noreturn]] void fail(const QString& why)
{
    std::fprintf(stderr, "tavrikdesk-shot: %s\n", qPrintable(why));
    std::fflush(stderr);
    std::_Exit(1);
}

// A box during a scene means something went wrong (no server, wrong account): say what it
// said and stop, instead of waiting on a modal box nobody answers.
class FailingDialogs final : public DialogsImpl {
public:
    void message(const QString& text) override { fail("the program said: " + text); }
    bool confirm(const QString& text) override { fail("the program asked: " + text); }
    void error(const QString& text) override { fail("the program reported: " + text); }
    bool pick(PickDialog&) override { fail("the program asked for a pick"); }
};

// Waits for the login window, fills it, presses its button, then stages the scene and saves
// the picture. Polls: the login window runs its own modal loop.
class Director : public QObject {
public:
    Director(const Scene& scene, QString file)
        : m_scene(scene)
        , m_file(std::move(file))
    {
        auto* poll = new QTimer(this);
        poll->setInterval(100);
        QObject::connect(poll, &QTimer::timeout, this, [this] { step(); });
        poll->start();
        QTimer::singleShot(30000, this, [] { fail("timed out"); });
    }

private:
    void step()
    {
        if (m_done)
            return;
        if (!m_loginSent) {
            if (!frmLogin || !frmLogin->isVisible())
                return;
            m_loginSent = true;
            frmLogin->edtUser->setText(QString::fromUtf8(m_scene.user));
            frmLogin->edtPassword->setText(QString::fromUtf8(m_scene.password));
            frmLogin->FlatButton1->click();
            return;
        }
        if (!frmMainfrom)
            fail("the main window closed");
        if (frmLogin && frmLogin->isVisible())
            return;
        m_done = true;
        QWidget* target = m_scene.stage();
        if (!target)
            fail("scene has nothing to show");
        // Let the windows settle (layouts, pictures) before the grab.
        QTimer::singleShot(700, this, [this, target] {
            const QPixmap picture = target->grab();
            if (!picture.save(m_file))
                fail("cannot write " + m_file);
            std::printf("%s\n", qPrintable(m_file));
            QApplication::exit(0);
        });
    }

    const Scene& m_scene;
    QString m_file;
    bool m_loginSent = false;
    bool m_done = false;
};

} // namespace

int main(int argc, char* argv[])
{
    // Before QApplication: listing needs no display.
    if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
        for (const Scene& s : scenes())
            std::printf("%-16s %s\n", s.name, s.description);
        return 0;
    }
    const Scene* scene = nullptr;
    for (const Scene& s : scenes())
        if (argc == 3 && std::strcmp(argv[1], s.name) == 0)
            scene = &s;
    if (!scene) {
        std::fprintf(stderr, "usage: tavrikdesk-shot --list | tavrikdesk-shot SCENE FILE.png\n");
        return 2;
    }
    const QString file = QString::fromLocal8Bit(argv[2]);
    QApplication app(argc, argv);

    // As TavrikDesk starts.
    TfrmMainfrom::prepareApplication();
    Dialogs::install(std::make_unique<FailingDialogs>());
    if (!startProgram(app))
        return 1;
    const QMetaObject::Connection closed = QObject::connect(
        frmMainfrom, &QObject::destroyed, [] { fail("the main window closed"); });

    Director director(*scene, file);
    const int status = app.exec();
    QObject::disconnect(closed);
    finishProgram();
    return status;
}
