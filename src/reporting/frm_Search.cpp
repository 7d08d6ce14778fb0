#include "frm_Search.h"

#include "WritePage.h"
#include "app/Globals.h"
#include "app/frm_Main.h"
#include "data/frm_DataModule.h"
#include "frm_WriteRisk.h"
#include "widgets/DataGrid.h"
#include "widgets/Handlers.h"
#include "widgets/Placement.h"
#include "widgets/KeyLineEdit.h"
#include "widgets/LookupComboBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

const char* const searchSql
    = "select risk_second_choice.*,risk_main_choice.*,risk_department.*,if(risk_second_choice."
      "risk_department = :xrisk_department ,true,false)as xx,\n"
      "(\n"
      "    CASE \n"
      "        WHEN risk_department = 'GLOBAL' THEN 'Global'\n"
      "        WHEN risk_second_choice.risk_department = :xrisk_department && "
      "risk_second_choice.public_topic = false THEN 'Private'\n"
      "        WHEN risk_second_choice.risk_department <> :xrisk_department && "
      "risk_second_choice.public_topic = true THEN 'Public'\n"
      "        ELSE 'Unknow'\n"
      "    END) AS total \n"
      "FROM risk_second_choice\n"
      "LEFT JOIN risk_main_choice on risk_second_choice.risk_main_choice = "
      "risk_main_choice.main_id\n"
      "LEFT JOIN risk_department on risk_second_choice.risk_department = "
      "risk_department.dep_code\n"
      "where ( risk_second_choice.public_topic = true or risk_second_choice.risk_department = "
      ":xrisk_department or risk_second_choice.risk_department = 'GLOBAL') and (\n"
      " (risk_second_choice.detail like :ww1) or (risk_second_choice.detail like :ww2) or "
      "(risk_second_choice.detail like :ww3)) limit 30";

QIcon kindIcon(const char* name)
{
    return QIcon(QStringLiteral(":/resources/icons/kind-%1.svg").arg(QLatin1String(name)));
}

} // namespace

TfrmSearch::TfrmSearch(TfrmWriteRisk* target)
    : QWidget(target, Qt::Tool | Qt::WindowStaysOnTopHint)
    , m_target(target)
{
    setObjectName(QStringLiteral("frmSearch"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString());
    resize(1075, 569);

    query = new Query(frmDataModule->TavrikConnect, QString::fromUtf8(searchSql), this);
    query->setObjectName(QStringLiteral("Query"));

    auto* layout = new QVBoxLayout(this);
    auto* box = new QGroupBox(QStringLiteral("  | ค้นหาความเสี่ยงในระบบ  | "), this);
    auto* boxLayout = new QVBoxLayout(box);

    txtSearch = new KeyLineEdit(box);
    txtSearch->setObjectName(QStringLiteral("txtSearch"));
    txtSearch->setAlignment(Qt::AlignCenter);
    txtSearch->setPlaceholderText(QStringLiteral("ใส่อุบัติการณ์ ที่ต้องการค้นหา"));
    txtSearch->addAction(
        QIcon(QStringLiteral(":/resources/icons/search.svg")), QLineEdit::TrailingPosition);
    boxLayout->addWidget(txtSearch);

    cxGrid1 = new DataGrid(box);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setQuery(query);
    GridColumn kind;
    kind.name = QStringLiteral("cxGrid1DBTableView1Column2");
    kind.caption = QStringLiteral(" ");
    kind.field = QStringLiteral("total");
    kind.width = 90;
    kind.kind = GridColumn::PictureText;
    kind.pictures.insert(QStringLiteral("Private"), { kindIcon("private"), QStringLiteral("Private") });
    kind.pictures.insert(QStringLiteral("Public"), { kindIcon("public"), QStringLiteral("Public") });
    kind.pictures.insert(QStringLiteral("Global"), { kindIcon("global"), QStringLiteral("Global") });
    cxGrid1->addColumn(kind);
    auto textColumn = [](const char* name, const char* field, const QString& caption, int width) {
        GridColumn c;
        c.name = QString::fromLatin1(name);
        c.field = QString::fromLatin1(field);
        c.caption = caption;
        c.width = width;
        return c;
    };
    cxGrid1->addColumn(textColumn("cxGrid1DBTableView1detail", "detail", QString(), 380));
    cxGrid1->addColumn(textColumn("cxGrid1DBTableView1clinic", "clinic", QString(), 100));
    cxGrid1->addColumn(
        textColumn("cxGrid1DBTableView1detail_1", "detail_1", QStringLiteral("ตะกร้าหลัก"), 200));
    cxGrid1->addColumn(textColumn(
        "cxGrid1DBTableView1detail_2", "detail_2", QStringLiteral("หน่วยงานที่ควบคุม"), 160));
    cxGrid1->addColumn(
        textColumn("cxGrid1DBTableView1Column1", "risk_clinic", QString(), 140));
    boxLayout->addWidget(cxGrid1, 1);
    layout->addWidget(box, 1);

    cbDetail = new QCheckBox(
        QStringLiteral("หากท่านคิดว่าเรื่องนี้เป็นความเสี่ยง รูปแบบใหม่ กรุณากดที่ปุ่ม สี่เหลี่ยม"), this);
    cbDetail->setObjectName(QStringLiteral("cbDetail"));
    cbDetail->setStyleSheet(QStringLiteral("color: rgb(200, 0, 0);"));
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
    if (m_shown)
        return;
    m_shown = true;
    centreOver(this, frmMainfrom);
    // The user types at once: the search box has the keyboard.
    activateWindow();
    raise();
    txtSearch->setFocus();
    guarded([this] { FormShow(); });
}

void TfrmSearch::FormShow()
{
    if (m_target)
        m_target->writePage->btnSaveRiskReport->setEnabled(false);
}

void TfrmSearch::runSearch(const QString& text)
{
    query->close();
    query->setParam(QStringLiteral("xrisk_department"), rmLevel);
    query->setParam(QStringLiteral("ww1"), QStringLiteral("%") + text + QStringLiteral("%"));
    query->setParam(QStringLiteral("ww2"), text + QStringLiteral("%"));
    query->setParam(QStringLiteral("ww3"), QStringLiteral("%") + text);
    query->execute();
    QCoreApplication::processEvents();
}

void TfrmSearch::txtSearchKeyDown()
{
    if (cbDetail->isChecked()) {
        cbDetail->setChecked(false);
        cbDetailClick();
        edtDetail->clear();
    }
    btnSave->setEnabled(false);
    // The text as it stands after the key.
    const QString text = txtSearch->text();
    if (text.size() < 2)
        return;
    runSearch(text);
}

void TfrmSearch::cxGrid1DBTableView1CellClick()
{
    edtDetail->setText(query->asText(QStringLiteral("detail")));
    btnSave->setEnabled(true);
}

void TfrmSearch::cbDetailClick()
{
    edtDetail->clear();
    btnSave->setEnabled(false);
    if (cbDetail->isChecked()) {
        edtDetail->setEnabled(true);
        edtDetail->setFocus();
    } else {
        edtDetail->setEnabled(false);
    }
}

void TfrmSearch::edtDetailKeyDown() { btnSave->setEnabled(txtSearch->text().size() >= 4); }

void TfrmSearch::btnSaveClick()
{
    if (cbDetail->isChecked() || !m_target) {
        close();
        return;
    }
    WritePage* page = m_target->writePage;

    const QString clinic = query->asText(QStringLiteral("clinic"));
    if (clinic == QStringLiteral("CLINIC")) {
        page->CbxLavel->setCurrentIndex(1);
        page->PageLavel->setCurrentWidget(page->PageCLINICAL);
    } else if (clinic == QStringLiteral("NON CLINIC")) {
        page->CbxLavel->setCurrentIndex(2);
        page->PageLavel->setCurrentWidget(page->PageNonCLINICAL);
    }

    page->lcbRisk_main_choice->setValue(query->asInt(QStringLiteral("risk_main_choice")));
    page->lcbRisk_second_choice->setValue(query->asInt(QStringLiteral("risk_second_choice_id")));
    page->lcbRisk_Effect->setValue(query->asInt(QStringLiteral("risk_effect_id")));

    QPalette palette = page->edtHN->palette();
    page->edtHN->clear();
    if (query->asBool(QStringLiteral("need_hn"))) {
        page->edtHN->setEnabled(true);
        palette.setColor(QPalette::Base, QApplication::palette().color(QPalette::Base));
        page->edtHN->setPalette(palette);
        page->lblAlret->setText(QStringLiteral("[ กรุณาใส่ HN 9 หลัก ]"));
    } else {
        page->edtHN->setEnabled(false);
        palette.setColor(QPalette::Base, QApplication::palette().color(QPalette::Midlight));
        page->edtHN->setPalette(palette);
        page->lblAlret->setText(QString());
    }

    if (query->asBool(QStringLiteral("need_des"))) {
        page->clcNeedDes->setEnabled(true);
        m_target->QDepartment->close();
        m_target->QDepartment->execute();
        // The user names the related department; a row left over from an earlier report
        // must not be stored as if it had been chosen.
        page->clcNeedDes->setItemIndex(-1);
    } else {
        if (query->asBool(QStringLiteral("public_topic"))) {
            m_target->QDepartment->close();
            m_target->QDepartment->execute();
            page->clcNeedDes->setValue(query->asText(QStringLiteral("public_dep")));
        }
        page->clcNeedDes->setEnabled(false);
    }

    page->edtRisk_Clinic_Spacial->setText(query->asText(QStringLiteral("risk_clinic")));
    page->btnSaveRiskReport->setEnabled(true);
    QCoreApplication::processEvents();

    if (page->edtHN->isEnabled())
        page->edtHN->setFocus();
    close();
}
