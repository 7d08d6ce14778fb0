/*
 * A floating, always-on-top topic search whose results come from one parameterised query
 * (searchSql) bound to the user's role and three LIKE patterns built from the typed text. Typing
 * two or more characters reruns the query; clicking a row copies its detail into the lower box and
 * enables save; save closes the window and emits topicChosen with the current row's fields.
 * Checking cbDetail switches to free text: the lower box opens, and save then only closes without
 * emitting anything. m_shown keeps FormShow to the first show, and m_failureShown keeps a lasting
 * outage to a single error box.
 */
#include "frm_Search.h"

#include "core/Globals.h"
#include "data/LikePattern.h"
#include "data/Session.h"
#include "data/frm_DataModule.h"
#include "widgets/DataGrid.h"
#include "widgets/Dialogs.h"
#include "widgets/Handlers.h"
#include "widgets/KeyLineEdit.h"
#include "widgets/Look.h"
#include "widgets/Placement.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The department's own topics are those whose code is the role byte for byte: the column's
// collation alone would take "er" or "ER " for ER (the first comparison keeps the index usable,
// the binary one makes it exact). The patterns escape with '!' (see likeLiteral).
const char* const searchSql
    = "select risk_second_choice.*,risk_main_choice.*,risk_department.*,if(risk_second_choice."
      "risk_department = binary :xrisk_department ,true,false)as xx,\n"
      "(\n"
      "    CASE \n"
      "        WHEN risk_department = 'GLOBAL' THEN 'Global'\n"
      "        WHEN risk_second_choice.risk_department = binary :xrisk_department && "
      "risk_second_choice.public_topic = false THEN 'Private'\n"
      "        WHEN risk_second_choice.risk_department <> binary :xrisk_department && "
      "risk_second_choice.public_topic = true THEN 'Public'\n"
      "        ELSE 'Unknow'\n"
      "    END) AS total \n"
      "FROM risk_second_choice\n"
      "LEFT JOIN risk_main_choice on risk_second_choice.risk_main_choice = "
      "risk_main_choice.main_id\n"
      "LEFT JOIN risk_department on risk_second_choice.risk_department = "
      "risk_department.dep_code\n"
      "where ( risk_second_choice.public_topic = true or (risk_second_choice.risk_department = "
      ":xrisk_department and risk_second_choice.risk_department = binary :xrisk_department) or "
      "risk_second_choice.risk_department = 'GLOBAL') and (\n"
      " (risk_second_choice.detail like :ww1 escape '!') or (risk_second_choice.detail like :ww2 "
      "escape '!') or (risk_second_choice.detail like :ww3 escape '!')) limit 30";

// Builds the themed icon name from a fixed prefix, so "private" asks Look for "kind-private".
QIcon kindIcon(const char* name)
{
    return Look::icon(QStringLiteral("kind-") + QLatin1String(name));
}

} // namespace

// Qt::Tool with WindowStaysOnTopHint keeps the search above the window that opened it.
TfrmSearch::TfrmSearch(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmSearch"));
    // Closing deletes the window, so a caller must not keep a pointer to it past close().
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString());
    resize(1075, 569);

    // Parented to this window, so the query is destroyed with it; its SQL carries the four
    // parameters set below and in runSearch.
    query = new Query(frmDataModule->TavrikConnect, QString::fromUtf8(searchSql), this);
    query->setObjectName(QStringLiteral("Query"));

    auto* layout = new QVBoxLayout(this);
    auto* box = new QGroupBox(QStringLiteral("  | ค้นหาความเสี่ยงในระบบ  | "), this);
    auto* boxLayout = new QVBoxLayout(box);

    txtSearch = new KeyLineEdit(box);
    txtSearch->setObjectName(QStringLiteral("txtSearch"));
    txtSearch->setAlignment(Qt::AlignCenter);
    txtSearch->setPlaceholderText(QStringLiteral("ใส่อุบัติการณ์ ที่ต้องการค้นหา"));
    txtSearch->addAction(Look::icon(QStringLiteral("search")), QLineEdit::TrailingPosition);
    boxLayout->addWidget(txtSearch);

    cxGrid1 = new DataGrid(box);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setViewName(QStringLiteral("cxGrid1DBTableView1"));
    cxGrid1->setQuery(query);
    // The picture column shows the SQL's computed "total" value; only Private, Public and Global
    // get a picture, so an 'Unknow' row shows none.
    GridColumn kind = GridColumn::picture(QStringLiteral("cxGrid1DBTableView1Column2"),
        QStringLiteral("total"), 90, QStringLiteral(" "));
    kind.pictures.insert(
        QStringLiteral("Private"), { kindIcon("private"), QStringLiteral("Private") });
    kind.pictures.insert(
        QStringLiteral("Public"), { kindIcon("public"), QStringLiteral("Public") });
    kind.pictures.insert(
        QStringLiteral("Global"), { kindIcon("global"), QStringLiteral("Global") });
    cxGrid1->addColumn(kind);
    // Columns are matched to result fields by name, and an empty caption leaves the header blank.
    auto textColumn = [](const char* name, const char* field, const QString& caption, int width) {
        return GridColumn::text(QLatin1String(name), QLatin1String(field), width, caption);
    };
    cxGrid1->addColumn(textColumn("cxGrid1DBTableView1detail", "detail", QString(), 380));
    cxGrid1->addColumn(textColumn("cxGrid1DBTableView1clinic", "clinic", QString(), 100));
    cxGrid1->addColumn(
        textColumn("cxGrid1DBTableView1detail_1", "detail_1", QStringLiteral("ตะกร้าหลัก"), 200));
    cxGrid1->addColumn(textColumn(
        "cxGrid1DBTableView1detail_2", "detail_2", QStringLiteral("หน่วยงานที่ควบคุม"), 160));
    cxGrid1->addColumn(textColumn("cxGrid1DBTableView1Column1", "risk_clinic", QString(), 140));
    boxLayout->addWidget(cxGrid1, 1);
    layout->addWidget(box, 1);

    cbDetail = new QCheckBox(
        QStringLiteral("หากท่านคิดว่าเรื่องนี้เป็นความเสี่ยง รูปแบบใหม่ กรุณากดที่ปุ่ม สี่เหลี่ยม"), this);
    cbDetail->setObjectName(QStringLiteral("cbDetail"));
    cbDetail->setStyleSheet(QStringLiteral("color: %1;").arg(Look::css(Look::Red)));
    layout->addWidget(cbDetail);

    auto* bottom = new QHBoxLayout;
    edtDetail = new KeyLineEdit(this);
    edtDetail->setObjectName(QStringLiteral("edtDetail"));
    edtDetail->setAlignment(Qt::AlignCenter);
    edtDetail->setPlaceholderText(QStringLiteral("อุบัติการณ์"));
    edtDetail->setEnabled(false);
    btnSave = new QPushButton(QStringLiteral("บันทึกข้อมูล"), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnSave->setEnabled(false);
    btnSave->setMinimumSize(140, 32);
    bottom->addWidget(edtDetail, 1);
    bottom->addWidget(btnSave);
    layout->addLayout(bottom);

    handle(txtSearch, &KeyLineEdit::keyDown, this, &TfrmSearch::txtSearchKeyDown);
    handle(cxGrid1, &DataGrid::cellClicked, this, &TfrmSearch::cxGrid1DBTableView1CellClick);
    handle(cbDetail, &QCheckBox::clicked, this, &TfrmSearch::cbDetailClick);
    handle(edtDetail, &KeyLineEdit::keyDown, this, &TfrmSearch::edtDetailKeyDown);
    handle(btnSave, &QPushButton::clicked, this, &TfrmSearch::btnSaveClick);

    setTabOrder(txtSearch, cxGrid1);
    setTabOrder(cxGrid1, cbDetail);
    setTabOrder(cbDetail, edtDetail);
    setTabOrder(edtDetail, btnSave);

    // Opened once with empty patterns: as a rule nothing matches an empty text.
    guarded([this] {
        query->setParam(QStringLiteral("xrisk_department"), QStringLiteral(""));
        query->setParam(QStringLiteral("ww1"), QStringLiteral(""));
        query->setParam(QStringLiteral("ww2"), QStringLiteral(""));
        query->setParam(QStringLiteral("ww3"), QStringLiteral(""));
        query->execute();
    });
}

void TfrmSearch::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Showing again after a minimise or hide must not re-centre the window or steal focus a second
    // time.
    if (m_shown)
        return;
    m_shown = true;
    guarded([this] { FormShow(); });
}

void TfrmSearch::FormShow()
{
    // With no owner the window is centred with nothing to centre over, as centreOver receives
    // nullptr.
    centreOver(this, parentWidget() ? parentWidget()->window() : nullptr);
    // The user types at once: the search box has the keyboard.
    activateWindow();
    raise();
    txtSearch->setFocus();
}

void TfrmSearch::runSearch(const QString& text)
{
    query->close();
    // The role is compared in the SQL both by collation and byte for byte, so only the
    // department's exact code selects its private topics.
    query->setParam(QStringLiteral("xrisk_department"), Session::role());
    const QString typed = likeLiteral(text);
    // For "fall" the patterns are "%fall%", "fall%" and "%fall", after likeLiteral has escaped any
    // wildcard the user typed.
    query->setParam(QStringLiteral("ww1"), QStringLiteral("%") + typed + QStringLiteral("%"));
    query->setParam(QStringLiteral("ww2"), typed + QStringLiteral("%"));
    query->setParam(QStringLiteral("ww3"), QStringLiteral("%") + typed);
    try {
        query->execute();
        // A search that succeeds re-arms the error box, so the next outage is reported once more.
        m_failureShown = false;
    } catch (const DbError&) {
        // One box for an outage, not one per key: the next keys stay quiet until a search
        // goes through again.
        if (m_failureShown)
            return;
        m_failureShown = true;
        // Only the first failure of a run is rethrown for the caller to report; later ones return
        // quietly.
        throw;
    }
}

void TfrmSearch::txtSearchKeyDown()
{
    // Typing leaves free-text mode; setChecked does not emit clicked, so cbDetailClick is called
    // by hand to disable and clear the detail box.
    if (cbDetail->isChecked()) {
        cbDetail->setChecked(false);
        cbDetailClick();
        edtDetail->clear();
    }
    // The list is about to change, so a row has to be clicked again before saving.
    btnSave->setEnabled(false);
    // The text as it stands after the key.
    const QString text = txtSearch->text();
    // Under two characters no query runs and the previous list stays on screen, so typing "a"
    // shows nothing new.
    if (text.size() < 2)
        return;
    runSearch(text);
}

void TfrmSearch::cxGrid1DBTableView1CellClick()
{
    // Reads the query's current row, which the grid click has made current; the save button
    // becomes usable only from here or from edtDetailKeyDown.
    edtDetail->setText(query->asText(QStringLiteral("detail")));
    btnSave->setEnabled(true);
}

void TfrmSearch::cbDetailClick()
{
    edtDetail->clear();
    btnSave->setEnabled(false);
    // Entering free-text mode also clears any detail copied from a row, so a listed topic's text
    // is not saved as new.
    if (cbDetail->isChecked()) {
        edtDetail->setEnabled(true);
        edtDetail->setFocus();
    } else {
        edtDetail->setEnabled(false);
    }
}

// The length tested is the search box's text, so the save button follows at least four characters
// there, whatever is in the detail box.
void TfrmSearch::edtDetailKeyDown() { btnSave->setEnabled(txtSearch->text().size() >= 4); }

void TfrmSearch::btnSaveClick()
{
    // In free-text mode the window just closes and topicChosen is not emitted.
    if (cbDetail->isChecked()) {
        close();
        return;
    }
    // A row is chosen before the button is enabled; should none be current (a list read again
    // meanwhile), the user is asked to choose rather than shown a field error.
    if (query->currentRow() < 0) {
        btnSave->setEnabled(false);
        Dialogs::message(QStringLiteral("กรุณาเลือกหัวข้อความเสี่ยงจากรายการก่อน"));
        return;
    }
    // Every field is copied from the current row before close(), while the query and its row are
    // still current.
    TopicChoice topic;
    topic.clinic = query->asText(QStringLiteral("clinic"));
    topic.mainChoice = query->asInt(QStringLiteral("risk_main_choice"));
    topic.secondChoiceId = query->asInt(QStringLiteral("risk_second_choice_id"));
    topic.effectId = query->asInt(QStringLiteral("risk_effect_id"));
    topic.needHn = query->asBool(QStringLiteral("need_hn"));
    topic.needDes = query->asBool(QStringLiteral("need_des"));
    topic.publicTopic = query->asBool(QStringLiteral("public_topic"));
    topic.publicDep = query->asText(QStringLiteral("public_dep"));
    topic.riskClinic = query->asText(QStringLiteral("risk_clinic"));
    // Emitted after close(); the deletion that WA_DeleteOnClose schedules is deferred, so the
    // signal still reaches its receivers.
    close();
    emit topicChosen(topic);
}
