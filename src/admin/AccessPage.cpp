#include "AccessPage.h"

#include "PageParts.h"
#include "core/Globals.h"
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
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace PageParts;

namespace {

// LINE tokens are secrets: the list shows only the last four characters of a token, and a token
// of four characters or fewer not at all.
const char* const accessSql
    = "select login.*,risk_department.*,concat(u_fname,' ',u_lname)as ff,\n"
      "if(coalesce(u_linenotify,'') = '', '', if(char_length(u_linenotify) > 4, "
      "concat('\u2022\u2022\u2022\u2022', right(u_linenotify, 4)), '\u2022\u2022\u2022\u2022')) "
      "as line_token\n"
      "from login\n"
      "left join risk_department on login.risk_user = risk_department.dep_code\n"
      "where risk_user <> 'User'";

// Gives a department to a staff member only while he holds none and nobody holds the department
// (the lists the user chose from may be stale); stores the LINE token in the same step when one
// was typed (NULL keeps the stored one). The count runs over a derived table so that the server
// accepts reading the table it updates.
const char* const assignSql
    = "update login set risk_user = :xrisk_user, u_linenotify = coalesce(:xu_linenotify, "
      "u_linenotify)\n"
      "where u_cid = :xu_cid and risk_user = 'User'\n"
      "and (select held.n from (select count(*) as n from login where risk_user = :xrisk_user) "
      "as held) = 0";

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
    // The edit group writes the staff member's own row; the department columns are only shown.
    QRisk_Access->setUpdateTable(QStringLiteral("login"), QStringLiteral("u_cid"));
    UUser_access = makeQuery("UUser_access", QString::fromUtf8(assignSql), this);
    // The edit group offers the free departments and the one the focused person holds, so
    // that the box shows it.
    QEditDepartments = makeQuery("QEditDepartments",
        QStringLiteral("select * from risk_department where dep_code not in (select "
                       "DISTINCT(risk_user) from login where risk_user <> 'User' and u_cid <> "
                       ":xu_cid)"),
        this);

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

    connect(QRisk_Access, &Query::currentRowChanged, this, [this] { showCurrentRow(); });
    connect(QRisk_Access, &Query::reset, this, [this] { showCurrentRow(); });
    handleWith(cxDBLookupComboBox1, &LookupComboBox::valueChanged, this,
        [this](const QVariant& key) { departmentChosen(key); });
    handleWith(cxDBTextEdit2, &QLineEdit::textEdited, this,
        [this](const QString& text) { tokenEdited(text); });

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

void AccessPage::load()
{
    Query* users = frmDataModule->QRisk_User_Access;
    users->close();
    users->execute();
    QRisk_Access->close();
    QRisk_Access->execute();
    Query* freeDepartments = frmDataModule->QRisk_Department_access;
    freeDepartments->close();
    freeDepartments->execute();
}

void AccessPage::refreshLists()
{
    // A change pending in the edit group is saved before the list is read again, as leaving
    // the row would.
    if (QRisk_Access->isEditing())
        QRisk_Access->post();
    m_departmentPending = false;
    refreshKeepingRow(QRisk_Access, QStringLiteral("u_cid"));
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

void AccessPage::btnAddTopicClick()
{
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
    const QString token = edtLineToken->text().trimmed();

    UUser_access->close();
    UUser_access->setParam(QStringLiteral("xu_cid"), clcAccessUser->value().toString());
    UUser_access->setParam(QStringLiteral("xrisk_user"), clcDepartment->value().toString());
    UUser_access->setParam(QStringLiteral("xu_linenotify"), token.isEmpty() ? QString() : token);
    try {
        UUser_access->execute();
    } catch (const DbError& e) {
        // Nothing was written: every input stays for another try.
        Dialogs::error(QStringLiteral("บันทึกข้อมูลไม่สำเร็จ\n") + e.message());
        return;
    }
    if (UUser_access->rowsAffected() == 0) {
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
    Query* reset = frmDataModule->UReset_User_access;
    reset->close();
    reset->setParam(QStringLiteral("xu_cid"), cid);
    try {
        reset->execute();
    } catch (const DbError& e) {
        Dialogs::error(QStringLiteral("ถอนสิทธิไม่สำเร็จ\n") + e.message());
        return;
    }
    refreshLists();
}

void AccessPage::cxButton2Click()
{
    if (!QRisk_Access->isEditing())
        return;
    // A failing post leaves the row in editing, with what the user chose.
    QRisk_Access->post();
    refreshLists();
}

void AccessPage::cxGrid1DBTableView1CellClick()
{
    m_showing = true;
    cxDBLookupComboBox1->setValue(QRisk_Access->asText(QStringLiteral("risk_user")));
    m_showing = false;
}

void AccessPage::btnEditLineTokenClick()
{
    if (QRisk_Access->currentRow() < 0)
        return;
    m_tokenBefore = QRisk_Access->field(QStringLiteral("u_linenotify"));
    m_tokenEditing = true;
    cxDBTextEdit2->clear();
    cxDBTextEdit2->setReadOnly(false);
    cxDBTextEdit2->setPlaceholderText(QStringLiteral("Line Token ใหม่ (ว่างไว้ = ใช้ของเดิม)"));
    cxDBTextEdit2->setFocus();
}

void AccessPage::showCurrentRow()
{
    // Leaving a row whose department was changed saved it: that department is no longer free,
    // and must leave the lists before anyone else is given it.
    if (m_departmentPending && !QRisk_Access->isEditing()) {
        m_departmentPending = false;
        guarded([this] { refreshFreeLists(); });
    }
    m_showing = true;
    m_tokenEditing = false;
    m_tokenBefore.clear();
    const bool hasRow = QRisk_Access->isOpen() && QRisk_Access->currentRow() >= 0;
    if (hasRow) {
        guarded([this] {
            QEditDepartments->close();
            QEditDepartments->setParam(
                QStringLiteral("xu_cid"), QRisk_Access->asText(QStringLiteral("u_cid")));
            QEditDepartments->execute();
        });
    }
    cxDBTextEdit1->setText(hasRow ? QRisk_Access->asText(QStringLiteral("ff")) : QString());
    cxDBLookupComboBox1->setValue(
        hasRow ? QVariant(QRisk_Access->asText(QStringLiteral("risk_user"))) : QVariant());
    const bool hasToken = hasRow && !QRisk_Access->asText(QStringLiteral("u_linenotify")).isEmpty();
    cxDBTextEdit2->setReadOnly(true);
    cxDBTextEdit2->setText(hasToken ? maskedToken() : QString());
    cxDBTextEdit2->setPlaceholderText(QStringLiteral("Line Token"));
    for (QWidget* w :
        { static_cast<QWidget*>(cxDBLookupComboBox1), static_cast<QWidget*>(cxDBTextEdit2),
            static_cast<QWidget*>(btnEditLineToken), static_cast<QWidget*>(cxButton2) })
        w->setEnabled(hasRow);
    m_showing = false;
}

void AccessPage::departmentChosen(const QVariant& key)
{
    // Only a department the list offers; a row never loses its department to an empty choice.
    if (m_showing || key.isNull() || QRisk_Access->currentRow() < 0)
        return;
    QRisk_Access->setField(QStringLiteral("risk_user"), key.toString());
    m_departmentPending = true;
}

void AccessPage::tokenEdited(const QString& text)
{
    if (!m_tokenEditing || QRisk_Access->currentRow() < 0)
        return;
    const QString token = text.trimmed();
    QRisk_Access->setField(
        QStringLiteral("u_linenotify"), token.isEmpty() ? m_tokenBefore : QVariant(token));
}
