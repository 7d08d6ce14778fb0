// Pictures of the real windows for the documentation. Starts the program exactly as TavrikDesk
// does, logs in through the real login window with a demo account, sets up one scene and saves
// a grab of it. Needs a display (scripts/screenshot runs it under Xvfb) and the DBConfig.ini
// beside this executable that scripts/demo writes.
//
//   tavrikdesk-shot --list
//   tavrikdesk-shot SCENE FILE.png

#include "core/Globals.h"
#include "app/frm_Login.h"
#include "app/frm_Main.h"
#include "data/frm_DataModule.h"
#include "widgets/Dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>

#include "reporting/frm_Search.h"
#include "reporting/frm_WriteRisk.h"
#include "widgets/DataGrid.h"
#include "widgets/KeyLineEdit.h"
#include "widgets/LookupComboBox.h"
#include "widgets/MaskedEdit.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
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
template <typename T>
T* control(const QObject* parent, const char* name)
{
    const QList<T*> found = parent ? parent->findChildren<T*>(QString::fromLatin1(name))
                                   : QList<T*>();
    if (found.size() != 1)
        fail(QStringLiteral("expected one %1 named %2, found %3")
                 .arg(QLatin1String(T::staticMetaObject.className()), QLatin1String(name))
                 .arg(found.size()));
    return found.first();
}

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
    control<QPlainTextEdit>(window, "mmEvent")->setPlainText(QStringLiteral(
        "ผู้ป่วยได้รับยาพาราเซตามอลผิดคน พยาบาลตรวจพบก่อนผู้ป่วยรับประทาน"));
    control<QPlainTextEdit>(window, "mmProblem_solving")->setPlainText(
        QStringLiteral("แจ้งแพทย์เวร ตรวจสอบป้ายข้อมือผู้ป่วย และทบทวนขั้นตอนการจ่ายยา"));
    return static_cast<QWidget*>(frmMainfrom.data());
}

const QList<Scene>& scenes()
{
    static const QList<Scene> list = {
        { "main-window", "the main window after a risk manager's login", "rm", "demo1234",
            [] { return static_cast<QWidget*>(frmMainfrom.data()); } },
        { "entry-page", "a risk report being written, its topic chosen in the search", "er_risk",
            "demo1234", stageEntryPage },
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
    frmDataModule = new TfrmDataModule(&app);
    frmDataModule->connectDefaults();
    frmMainfrom = new TfrmMainfrom();
    QObject::connect(frmMainfrom, &QObject::destroyed, [] { fail("the main window closed"); });
    frmMainfrom->show();

    Director director(*scene, file);
    return app.exec();
}
