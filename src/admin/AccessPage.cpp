#include "AccessPage.h"

#include "PageParts.h"
#include "core/Globals.h"
#include "data/DbError.h"
#include "data/Query.h"
#include "data/Session.h"
#include "data/Values.h"
#include "data/frm_DataModule.h"
#include "widgets/DataGrid.h"
#include "widgets/Dialogs.h"
#include "widgets/Handlers.h"
#include "widgets/Look.h"
#include "widgets/LookupComboBox.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace PageParts;

namespace {

// Who holds which department's rights, with the columns the page shows and never u_pass. A LINE
// token is a secret too: the list brings only its last four characters, behind dots. A
// department is held only by a role equal to its code byte for byte: the collation alone would
// let "rm" or "RM " stand for RM. The plain comparison keeps the index usable, the binary one
// makes it exact.
const char* const accessSql
    = "select login.u_cid,login.risk_user,risk_department.detail,"
      "concat(u_fname,' ',u_lname)as ff,\n"
      "if(coalesce(u_linenotify,'') = '', '', if(char_length(u_linenotify) > 4, "
      "concat('\u2022\u2022\u2022\u2022', right(u_linenotify, 4)), "
      "'\u2022\u2022\u2022\u2022')) as line_token\n"
      "from login\n"
      "left join risk_department on risk_department.dep_code = login.risk_user\n"
      "and risk_department.dep_code = binary login.risk_user\n"
      "where risk_user <> 'User'";

// The edit group's post: a new department only while nobody else holds it (the list the user
// chose from may be stale), the token replaced or cleared; NULL leaves a column as it is. One
// statement, so that nobody can take the department between a check and the write.
const char* const editSql
    = "update login set u_linenotify = if(:xset_token, :xu_linenotify, u_linenotify),\n"
      "risk_user = coalesce(:xrisk_user, risk_user)\n"
      "where u_cid = :xu_cid\n"
      "and (:xrisk_user is null or (select held.n from (select count(*) as n from login "
      "where risk_user = :xrisk_user and risk_user = binary :xrisk_user and u_cid <> :xu_cid) "
      "as held) = 0)";

// Whether a write of this page has taken effect, asked of the server after a lost reply. The
// token is compared there: it never needs to come to this PC.
const char* const heldSql
    = "select (:xrisk_user is null or risk_user = binary :xrisk_user)\n"
      "and (not :xset_token or u_linenotify <=> binary :xu_linenotify) as done\n"
      "from login where u_cid = :xu_cid";

// What the edit box shows for a stored token: dots, never the token nor its length.
QString maskedToken() { return QString(10, QChar(0x2022)); }

QLabel* fieldLabel(const QString& text, QWidget* buddy, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

} // namespace

AccessPage::AccessPage(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("AccessPage"));

    QRisk_Access = makeQuery("QRisk_Access", QString::fromUtf8(accessSql), this);
    // The edit group offers the free departments and the one the focused person holds, so
    // that the box shows it.
    QEditDepartments = makeQuery("QEditDepartments",
        QStringLiteral("select dep_code,detail from risk_department where not exists (select 1 "
                       "from login where login.risk_user = risk_department.dep_code and "
                       "login.risk_user = binary risk_department.dep_code and login.u_cid <> "
                       ":xu_cid)"),
        this);
    UEdit_User_access = makeQuery("UEdit_User_access", QString::fromUtf8(editSql), this);
    QAccessHeld = makeQuery("QAccessHeld", QString::fromUtf8(heldSql), this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);

    cxGrid1 = new DataGrid(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setViewName(QStringLiteral("cxGrid1DBTableView1"));
    cxGrid1->setQuery(QRisk_Access);
    cxGrid1->addColumn(
        rowNumberColumn(QStringLiteral("cxGrid1DBTableView1Column1"), QString(), 43));
    cxGrid1->addColumn(textColumn(
        QStringLiteral("cxGrid1DBTableView1u_cid"), QStringLiteral("u_cid"), QString(), 110));
    cxGrid1->addColumn(
        textColumn(QStringLiteral("cxGrid1DBTableView1ff"), QStringLiteral("ff"), QString(), 134));
    cxGrid1->addColumn(textColumn(QStringLiteral("cxGrid1DBTableView1risk_user"),
        QStringLiteral("risk_user"), QString(), 75));
    cxGrid1->addColumn(textColumn(
        QStringLiteral("cxGrid1DBTableView1detail"), QStringLiteral("detail"), QString(), 157));
    cxGrid1->addColumn(textColumn(QStringLiteral("cxGrid1DBTableView1u_linenotify"),
        QStringLiteral("line_token"), QStringLiteral("u_linenotify"), 254));
    cxGrid1->setMinimumHeight(200);
    layout->addWidget(cxGrid1, 1);

    Panel3 = new QWidget(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setFixedHeight(41);
    auto* bar = new QHBoxLayout(Panel3);
    bar->setContentsMargins(0, 4, 0, 4);
    btnRemove = new QPushButton(QStringLiteral("ถอนสิทธิการเข้าถึง"), Panel3);
    btnRemove->setObjectName(QStringLiteral("btnRemove"));
    btnRemove->setMinimumWidth(160);
    bar->addStretch(1);
    bar->addWidget(btnRemove);
    layout->addWidget(Panel3);

    auto* groups = new QHBoxLayout;
    groups->addWidget(buildAddGroup(), 1);
    groups->addWidget(buildEditGroup(), 1);
    layout->addLayout(groups);

    Query* users = frmDataModule->QRisk_User_Access;
    Query* freeDepartments = frmDataModule->QRisk_Department_access;
    clcAccessUser->setListSource(users, QStringLiteral("u_cid"), QStringLiteral("ff"));
    clcDepartment->setListSource(
        freeDepartments, QStringLiteral("dep_code"), QStringLiteral("detail"));
    cxDBLookupComboBox1->setListSource(
        QEditDepartments, QStringLiteral("dep_code"), QStringLiteral("detail"));

    handleWith(QRisk_Access, &Query::currentRowChanged, this, [this](int) {
        if (!m_reloading)
            currentRowMoved();
    });
    connect(QRisk_Access, &Query::reset, this, [this] {
        if (!m_reloading)
            showCurrentRow();
    });
    handleWith(cxDBLookupComboBox1, &LookupComboBox::valueChanged, this,
        [this](const QVariant& key) { departmentChosen(key); });

    handle(btnAddTopic, &QPushButton::clicked, this, &AccessPage::btnAddTopicClick);
    handle(btnRemove, &QPushButton::clicked, this, &AccessPage::btnRemoveClick);
    handle(cxButton2, &QPushButton::clicked, this, &AccessPage::cxButton2Click);
    handle(cxGrid1, &DataGrid::cellClicked, this, &AccessPage::cxGrid1DBTableView1CellClick);
    handle(btnEditLineToken, &QToolButton::clicked, this, &AccessPage::btnEditLineTokenClick);

    setTabOrder(cxGrid1->view(), btnRemove);
    setTabOrder(btnRemove, clcAccessUser);
    setTabOrder(clcAccessUser, clcDepartment);
    setTabOrder(clcDepartment, edtLineToken);
    setTabOrder(edtLineToken, btnAddTopic);
    setTabOrder(btnAddTopic, cxDBLookupComboBox1);
    setTabOrder(cxDBLookupComboBox1, btnEditLineToken);
    setTabOrder(btnEditLineToken, cxDBTextEdit2);
    setTabOrder(cxDBTextEdit2, cxButton2);

    showCurrentRow();
}

QWidget* AccessPage::buildAddGroup()
{
    scGroupBox10 = Look::group(QStringLiteral(" [ เพิ่มบุคลากรความเสี่ยง ] "), this);
    scGroupBox10->setObjectName(QStringLiteral("scGroupBox10"));
    auto* grid = new QGridLayout(scGroupBox10);
    grid->setContentsMargins(10, 8, 10, 8);
    grid->setVerticalSpacing(6);

    clcAccessUser = new LookupComboBox(scGroupBox10);
    clcAccessUser->setObjectName(QStringLiteral("clcAccessUser"));
    clcDepartment = new LookupComboBox(scGroupBox10);
    clcDepartment->setObjectName(QStringLiteral("clcDepartment"));
    edtLineToken = new QLineEdit(scGroupBox10);
    edtLineToken->setObjectName(QStringLiteral("edtLineToken"));
    edtLineToken->setPlaceholderText(QStringLiteral("Line Token"));
    btnAddTopic = new QPushButton(QStringLiteral("เพิ่มหัวข้อ"), scGroupBox10);
    btnAddTopic->setObjectName(QStringLiteral("btnAddTopic"));
    btnAddTopic->setMinimumWidth(120);

    grid->addWidget(fieldLabel(QStringLiteral("บุคลากร :"), clcAccessUser, scGroupBox10), 0, 0);
    grid->addWidget(clcAccessUser, 0, 1);
    grid->addWidget(fieldLabel(QStringLiteral("หน่วยงาน :"), clcDepartment, scGroupBox10), 1, 0);
    grid->addWidget(clcDepartment, 1, 1);
    grid->addWidget(fieldLabel(QStringLiteral("Line Token :"), edtLineToken, scGroupBox10), 2, 0);
    grid->addWidget(edtLineToken, 2, 1);
    grid->addWidget(btnAddTopic, 3, 1, Qt::AlignRight);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(4, 1);
    return scGroupBox10;
}

QWidget* AccessPage::buildEditGroup()
{
    scGroupBox1 = Look::group(QStringLiteral(" [ แก้ไขการข้อมูลการเข้าถึง ] "), this);
    scGroupBox1->setObjectName(QStringLiteral("scGroupBox1"));
    auto* grid = new QGridLayout(scGroupBox1);
    grid->setContentsMargins(10, 8, 10, 8);
    grid->setVerticalSpacing(6);

    cxDBTextEdit1 = new QLineEdit(scGroupBox1);
    cxDBTextEdit1->setObjectName(QStringLiteral("cxDBTextEdit1"));
    // The name is computed by the list, never written back.
    cxDBTextEdit1->setReadOnly(true);
    cxDBTextEdit1->setFocusPolicy(Qt::NoFocus);
    cxDBLookupComboBox1 = new LookupComboBox(scGroupBox1);
    cxDBLookupComboBox1->setObjectName(QStringLiteral("cxDBLookupComboBox1"));
    cxDBTextEdit2 = new QLineEdit(scGroupBox1);
    cxDBTextEdit2->setObjectName(QStringLiteral("cxDBTextEdit2"));
    btnEditLineToken = new QToolButton(scGroupBox1);
    btnEditLineToken->setObjectName(QStringLiteral("btnEditLineToken"));
    btnEditLineToken->setText(QStringLiteral("เปลี่ยน Token"));
    btnEditLineToken->setToolTip(QStringLiteral("พิมพ์ Line Token ใหม่แทนของเดิม"));
    cxButton2 = new QPushButton(QStringLiteral("แก้ไขข้อมูล"), scGroupBox1);
    cxButton2->setObjectName(QStringLiteral("cxButton2"));
    cxButton2->setMinimumWidth(120);

    grid->addWidget(fieldLabel(QStringLiteral("ชื่อ - นามสกุล :"), cxDBTextEdit1, scGroupBox1), 0, 0);
    grid->addWidget(cxDBTextEdit1, 0, 1, 1, 2);
    grid->addWidget(
        fieldLabel(QStringLiteral("หน่วยงาน :"), cxDBLookupComboBox1, scGroupBox1), 1, 0);
    grid->addWidget(cxDBLookupComboBox1, 1, 1, 1, 2);
    grid->addWidget(fieldLabel(QStringLiteral("Line Token :"), cxDBTextEdit2, scGroupBox1), 2, 0);
    grid->addWidget(cxDBTextEdit2, 2, 1);
    grid->addWidget(btnEditLineToken, 2, 2);
    grid->addWidget(cxButton2, 3, 1, 1, 2, Qt::AlignRight);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(4, 1);
    return scGroupBox1;
}

void AccessPage::load() { refreshLists(); }

void AccessPage::reloadAccessList()
{
    m_reloading = true;
    const auto shown = qScopeGuard([this] {
        m_reloading = false;
        showCurrentRow();
    });
    refreshKeepingRow(QRisk_Access, QStringLiteral("u_cid"));
}

void AccessPage::refreshLists()
{
    reloadAccessList();
    refreshFreeLists();
}

void AccessPage::refreshFreeLists()
{
    Query* users = frmDataModule->QRisk_User_Access;
    users->close();
    users->execute();
    Query* freeDepartments = frmDataModule->QRisk_Department_access;
    freeDepartments->close();
    freeDepartments->execute();
}

QString AccessPage::unknownOutcomeNote(bool unknown, const QString& again)
{
    if (!unknown)
        return {};
    return QStringLiteral("\nยังไม่ทราบว่าบันทึกสิทธิแล้วหรือไม่: %1อีกครั้งเมื่อเชื่อมต่อได้ "
                          "ระบบจะตรวจสอบก่อนและไม่บันทึกซ้ำ")
        .arg(again);
}

bool AccessPage::rowHolds(
    const QString& cid, const QString& role, bool checkToken, const QString& token)
{
    QAccessHeld->close();
    QAccessHeld->setParam(QStringLiteral("xu_cid"), cid);
    QAccessHeld->setParam(QStringLiteral("xrisk_user"), role);
    QAccessHeld->setParam(QStringLiteral("xset_token"), checkToken);
    QAccessHeld->setParam(QStringLiteral("xu_linenotify"), token);
    QAccessHeld->execute();
    return !QAccessHeld->isEmpty() && QAccessHeld->asBool(QStringLiteral("done"));
}

void AccessPage::btnAddTopicClick()
{
    // An edit of a holder's row is saved before the lists are read again, as its button would.
    if (hasPendingEdit()) {
        const EditPost post = postEdit();
        if (post == EditPost::Taken)
            refreshLists();
        if (post != EditPost::Posted)
            return;
        refreshLists();
    }
    // Only what the lists offer now: a choice left over from an earlier assignment is no longer
    // in them, and giving it again would hand one department to two people.
    if (clcAccessUser->itemIndex() < 0) {
        Dialogs::message(QStringLiteral("กรุณาเลือกบุคลากร"));
        clcAccessUser->setFocus();
        return;
    }
    if (clcDepartment->itemIndex() < 0) {
        Dialogs::message(QStringLiteral("กรุณาเลือกหน่วยงาน"));
        clcDepartment->setFocus();
        return;
    }
    const QString cid = clcAccessUser->value().toString();
    const QString department = clcDepartment->value().toString();
    const QString typed = edtLineToken->text().trimmed();
    // Null keeps the stored token.
    const QString token = typed.isEmpty() ? QString() : typed;

    Query* assign = frmDataModule->UUser_access;
    auto assigned = [&] { return rowHolds(cid, department, !token.isNull(), token); };
    bool done = false;
    try {
        const WriteOnce::Outcome outcome = m_assign.run(
            *assign->connection(),
            [&] {
                assign->close();
                assign->setParam(QStringLiteral("xu_cid"), cid);
                assign->setParam(QStringLiteral("xrisk_user"), department);
                assign->setParam(QStringLiteral("xu_linenotify"), token);
                assign->execute();
            },
            // Guarded: run again after a conflict, it gives the department or finds it taken.
            assigned, WriteOnce::OnConflict::RetryOnce);
        // No row changed: refused by the guard, unless the rights were there already.
        done = outcome == WriteOnce::Outcome::FoundDone || assign->rowsAffected() > 0 || assigned();
    } catch (const DbError& e) {
        // Nothing was written (or it is not known yet): every input stays for another try.
        Dialogs::error(QStringLiteral("บันทึกข้อมูลไม่สำเร็จ\n") + e.message()
            + unknownOutcomeNote(m_assign.outcomeUnknown(), QStringLiteral("กดเพิ่มหัวข้อ")));
        return;
    }
    if (!done) {
        // Someone else gave the rights meanwhile: show the lists as they are now.
        refreshLists();
        Dialogs::message(QStringLiteral("ไม่สามารถเพิ่มสิทธิได้ บุคลากรหรือหน่วยงานนี้ได้รับสิทธิไปแล้ว"));
        return;
    }
    edtLineToken->clear();
    refreshLists();
}

void AccessPage::btnRemoveClick()
{
    if (QRisk_Access->currentRow() < 0)
        return;
    const QString cid = QRisk_Access->asText(QStringLiteral("u_cid"));
    // Revoking one's own row would lock the risk manager out of this window at the next login.
    if (Values::sameKey(cid, Session::user().cid)) {
        Dialogs::message(QStringLiteral("ไม่สามารถถอนสิทธิการเข้าถึงของตนเองได้"));
        return;
    }
    const QString code = QRisk_Access->asText(QStringLiteral("risk_user"));
    const QString name = QRisk_Access->asText(QStringLiteral("detail"));
    QString question = QStringLiteral("ต้องการถอนสิทธิการเข้าถึงของ %1\nหน่วยงาน : %2 ใช่หรือไม่ ?\n"
                                      "สิทธิและ Line Token จะถูกถอน มีผลเมื่อเข้าสู่ระบบครั้งถัดไป")
                           .arg(QRisk_Access->asText(QStringLiteral("ff")),
                               name.isEmpty() ? code : QStringLiteral("%1 (%2)").arg(name, code));
    // The focused row is the one being edited: its rights and token go, so does the edit.
    if (hasPendingEdit())
        question += QStringLiteral("\nการแก้ไขที่ยังไม่บันทึกของแถวนี้จะไม่ถูกบันทึก");
    if (!Dialogs::confirm(question))
        return;

    Query* reset = frmDataModule->UReset_User_access;
    try {
        m_revoke.run(
            *reset->connection(),
            [&] {
                reset->close();
                reset->setParam(QStringLiteral("xu_cid"), cid);
                reset->execute();
            },
            [&] { return rowHolds(cid, QStringLiteral("User"), true, QString()); });
    } catch (const DbError& e) {
        Dialogs::error(QStringLiteral("ถอนสิทธิไม่สำเร็จ\n") + e.message()
            + unknownOutcomeNote(m_revoke.outcomeUnknown(), QStringLiteral("กดถอนสิทธิการเข้าถึง")));
        return;
    }
    m_pendingDepartment.clear();
    m_tokenEditing = false;
    refreshLists();
}

void AccessPage::cxButton2Click()
{
    if (!hasPendingEdit())
        return;
    switch (postEdit()) {
    case EditPost::Kept:
        return;
    case EditPost::Taken:
    case EditPost::Posted:
        refreshLists();
        return;
    }
}

void AccessPage::cxGrid1DBTableView1CellClick()
{
    // A click on the row being edited keeps the department chosen for it.
    if (hasPendingEdit())
        return;
    m_showing = true;
    cxDBLookupComboBox1->setValue(QRisk_Access->asText(QStringLiteral("risk_user")));
    m_showing = false;
}

void AccessPage::btnEditLineTokenClick()
{
    if (m_shownCid.isEmpty())
        return;
    m_tokenEditing = true;
    cxDBTextEdit2->clear();
    cxDBTextEdit2->setReadOnly(false);
    cxDBTextEdit2->setPlaceholderText(m_shownHasToken
            ? QStringLiteral("Line Token ใหม่ (ว่างไว้ = ลบ Token เดิม)")
            : QStringLiteral("Line Token ใหม่"));
    cxDBTextEdit2->setFocus();
}

void AccessPage::endTokenEditing()
{
    m_tokenEditing = false;
    cxDBTextEdit2->setReadOnly(true);
    cxDBTextEdit2->setText(m_shownHasToken ? maskedToken() : QString());
    cxDBTextEdit2->setPlaceholderText(QStringLiteral("Line Token"));
}

bool AccessPage::hasPendingEdit() const
{
    if (m_shownCid.isEmpty())
        return false;
    if (!m_pendingDepartment.isNull())
        return true;
    // An emptied box clears a stored token; with none stored it changes nothing.
    return m_tokenEditing && (m_shownHasToken || !cxDBTextEdit2->text().trimmed().isEmpty());
}

bool AccessPage::isOwnRow() const { return Values::sameKey(m_shownCid, Session::user().cid); }

AccessPage::EditPost AccessPage::postEdit()
{
    if (!hasPendingEdit())
        return EditPost::Posted;
    bool setToken = m_tokenEditing;
    const QString typed = cxDBTextEdit2->text().trimmed();
    const QString token = typed.isEmpty() ? QString() : typed;
    if (setToken && token.isNull()) {
        // An emptied box clears the stored token, only when the user says so.
        if (!m_shownHasToken) {
            setToken = false;
        } else if (!Dialogs::confirm(QStringLiteral("ต้องการลบ Line Token ของ %1 ใช่หรือไม่ ?\n"
                                                    "(Cancel = ใช้ Line Token เดิมต่อไป)")
                                         .arg(m_shownName))) {
            endTokenEditing();
            setToken = false;
        }
    }
    if (!setToken && m_pendingDepartment.isNull())
        return EditPost::Posted;

    const QString cid = m_shownCid;
    const QString department = m_pendingDepartment;
    auto saved = [&] { return rowHolds(cid, department, setToken, token); };
    bool done = false;
    try {
        const WriteOnce::Outcome outcome = m_edit.run(
            *UEdit_User_access->connection(),
            [&] {
                UEdit_User_access->close();
                UEdit_User_access->setParam(QStringLiteral("xu_cid"), cid);
                UEdit_User_access->setParam(QStringLiteral("xrisk_user"), department);
                UEdit_User_access->setParam(QStringLiteral("xset_token"), setToken);
                UEdit_User_access->setParam(QStringLiteral("xu_linenotify"), token);
                UEdit_User_access->execute();
            },
            saved);
        // No row changed: the guard refused, unless the row held these values already.
        done = outcome == WriteOnce::Outcome::FoundDone || UEdit_User_access->rowsAffected() > 0
            || saved();
    } catch (const DbError& e) {
        Dialogs::error(QStringLiteral("บันทึกข้อมูลไม่สำเร็จ\n") + e.message()
            + unknownOutcomeNote(m_edit.outcomeUnknown(), QStringLiteral("กดแก้ไขข้อมูล")));
        return EditPost::Kept;
    }
    if (!done) {
        Dialogs::message(department.isNull()
                ? QStringLiteral("ไม่พบข้อมูลของบุคลากรนี้แล้ว")
                : QStringLiteral("ไม่สามารถเปลี่ยนหน่วยงานได้ หน่วยงานนี้ได้รับสิทธิไปแล้ว "
                                 "กรุณาเลือกหน่วยงานอื่น"));
        return EditPost::Taken;
    }
    m_pendingDepartment.clear();
    m_tokenEditing = false;
    return EditPost::Posted;
}

void AccessPage::currentRowMoved()
{
    const bool hasRow = QRisk_Access->isOpen() && QRisk_Access->currentRow() >= 0;
    const QString cid = hasRow ? QRisk_Access->asText(QStringLiteral("u_cid")) : QString();
    if (hasRow && Values::sameKey(cid, m_shownCid))
        return;
    if (hasPendingEdit()) {
        // Leaving an edited row saves it, as the button would. The holders are read again only
        // once the click that moved the focus is over: the grid is still handling it.
        const EditPost post = postEdit();
        if (post != EditPost::Kept) {
            guarded([this] { refreshFreeLists(); });
            later(this, [this] { reloadAccessList(); });
        }
        if (post != EditPost::Posted) {
            // Back to the edited row, its edit still in the boxes.
            if (ListRows::selectKey(QRisk_Access, QStringLiteral("u_cid"), m_shownCid))
                return;
        }
    }
    showCurrentRow();
}

void AccessPage::showCurrentRow()
{
    const bool hasRow = QRisk_Access->isOpen() && QRisk_Access->currentRow() >= 0;
    const QString cid = hasRow ? QRisk_Access->asText(QStringLiteral("u_cid")) : QString();
    auto readDepartments = [this, &cid] {
        guarded([this, &cid] {
            QEditDepartments->close();
            QEditDepartments->setParam(QStringLiteral("xu_cid"), cid);
            QEditDepartments->execute();
        });
    };
    if (hasRow && hasPendingEdit() && Values::sameKey(cid, m_shownCid)) {
        // The list was read again under an edit of this row: the boxes keep it, the offered
        // departments are those of now.
        m_showing = true;
        readDepartments();
        m_showing = false;
        return;
    }
    m_showing = true;
    m_pendingDepartment.clear();
    m_tokenEditing = false;
    m_shownCid = cid;
    m_shownName = hasRow ? QRisk_Access->asText(QStringLiteral("ff")) : QString();
    m_shownDepartment = hasRow ? QRisk_Access->asText(QStringLiteral("risk_user")) : QString();
    m_shownHasToken = hasRow && !QRisk_Access->asText(QStringLiteral("line_token")).isEmpty();
    if (hasRow)
        readDepartments();
    cxDBTextEdit1->setText(m_shownName);
    cxDBLookupComboBox1->setValue(hasRow ? QVariant(m_shownDepartment) : QVariant());
    endTokenEditing();
    for (QWidget* w :
        { static_cast<QWidget*>(cxDBLookupComboBox1), static_cast<QWidget*>(cxDBTextEdit2),
            static_cast<QWidget*>(btnEditLineToken), static_cast<QWidget*>(cxButton2) })
        w->setEnabled(hasRow);
    m_showing = false;
}

void AccessPage::departmentChosen(const QVariant& key)
{
    // Only a department the list offers; a row never loses its department to an empty choice.
    if (m_showing || key.isNull() || m_shownCid.isEmpty())
        return;
    const QString department = key.toString();
    if (department == m_shownDepartment) {
        m_pendingDepartment.clear();
        return;
    }
    // The risk manager's own department stays, as the revoke refuses: at the next login he would
    // have lost this window.
    if (isOwnRow()) {
        m_showing = true;
        cxDBLookupComboBox1->setValue(m_shownDepartment);
        m_showing = false;
        Dialogs::message(QStringLiteral("ไม่สามารถเปลี่ยนหน่วยงานของตนเองได้"));
        return;
    }
    m_pendingDepartment = department;
}
