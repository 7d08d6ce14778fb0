#include "WritePage.h"

#include "core/Globals.h"
#include "data/DateFormat.h"
#include "data/Query.h"
#include "data/ThaiDate.h"
#include "data/frm_DataModule.h"
#include "frm_Search.h"
#include "widgets/CaptionLabel.h"
#include "widgets/Dialogs.h"
#include "widgets/Handlers.h"
#include "widgets/Look.h"
#include "widgets/LookupComboBox.h"
#include "widgets/MaskedEdit.h"
#include "widgets/PickDialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

const char* const clinicalLetters = "ABCDEFGHI";

using Look::group;

QLabel* tealLabel(const QString& name, QWidget* parent)
{
    return Look::valueLabel(name, Look::Teal, parent);
}

} // namespace

WritePage::WritePage(const RiskLookups& lookups, QWidget* parent)
    : QWidget(parent)
    , m_lookups(lookups)
    , m_window(parent)
{
    setObjectName(QStringLiteral("WritePage"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 4, 10, 4);
    layout->setSpacing(2);

    auto* serialRow = new QHBoxLayout;
    serialRow->addWidget(new CaptionLabel(QStringLiteral("serial number"), this));
    lblSerial = tealLabel(QStringLiteral("lblSerial"), this);
    serialRow->addWidget(lblSerial);
    serialRow->addSpacing(24);
    serialRow->addWidget(new CaptionLabel(QStringLiteral("วันที่"), this));
    lblThaidate = tealLabel(QStringLiteral("lblThaidate"), this);
    serialRow->addWidget(lblThaidate);
    serialRow->addStretch(1);
    layout->addLayout(serialRow);

    layout->addWidget(buildPatientGroup());
    layout->addWidget(buildTypeAndTopicGroups());
    layout->addWidget(buildSeverityGroup());
    layout->addWidget(buildTextGroups(), 1);
    layout->addWidget(buildBottomStrip());

    lcbRisk_main_choice->setListSource(
        m_lookups.mainChoice, QStringLiteral("main_id"), QStringLiteral("detail"));
    lcbRisk_second_choice->setListSource(
        m_lookups.secondChoice, QStringLiteral("risk_second_choice_id"), QStringLiteral("detail"));
    lcbRisk_Effect->setListSource(
        m_lookups.effect, QStringLiteral("effect_id"), QStringLiteral("detail"));
    clcNeedDes->setListSource(
        m_lookups.department, QStringLiteral("dep_code"), QStringLiteral("detail"));
    clcNeedDes->setValue(0);

    handle(btnHelper, &QPushButton::clicked, this, &WritePage::btnHelperClick);
    handle(cbLock, &QCheckBox::clicked, this, &WritePage::cbLockClick);
    handle(btnSaveRiskReport, &QPushButton::clicked, this, &WritePage::btnSaveRiskReportClick);

    // The form is filled top to bottom; the topic boxes are set by the search, not typed.
    setTabOrder(btnHelper, edtHN);
    setTabOrder(edtHN, scDateEdit1);
    setTabOrder(scDateEdit1, scTimeEdit1);
    setTabOrder(scTimeEdit1, clcNeedDes);
    setTabOrder(clcNeedDes, rbClinic[0]);
    setTabOrder(rbClinic[0], rbNon[0]);
    setTabOrder(rbNon[0], mmEvent);
    setTabOrder(mmEvent, mmProblem_solving);
    setTabOrder(mmProblem_solving, cbLock);
    setTabOrder(cbLock, btnSaveRiskReport);

    watchEntryForDraft();
}

QWidget* WritePage::buildPatientGroup()
{
    auto* box = group(QStringLiteral("   เกิดขึ้นกับผู้ป่วย     "), this);
    auto* grid = new QGridLayout(box);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);
    grid->setContentsMargins(8, 4, 8, 4);

    edtHN = new QLineEdit(box);
    edtHN->setObjectName(QStringLiteral("edtHN"));
    edtHN->setEnabled(false);
    edtHN->setMaxLength(20);
    edtHN->setFixedWidth(150);
    lblAlret = new CaptionLabel(QStringLiteral("-"), box);
    lblAlret->setObjectName(QStringLiteral("lblAlret"));
    Look::setTextColour(lblAlret, Look::Alert);
    Look::setBold(lblAlret);

    scDateEdit1 = new MaskedEdit(MaskedEdit::Date, box);
    scDateEdit1->setObjectName(QStringLiteral("scDateEdit1"));
    scDateEdit1->setFixedWidth(130);
    scTimeEdit1 = new MaskedEdit(MaskedEdit::Time, box);
    scTimeEdit1->setObjectName(QStringLiteral("scTimeEdit1"));
    scTimeEdit1->setMaskedText(QStringLiteral("00:00:00"));
    scTimeEdit1->setFixedWidth(100);

    clcNeedDes = new LookupComboBox(box);
    clcNeedDes->setObjectName(QStringLiteral("clcNeedDes"));
    clcNeedDes->setEnabled(false);
    clcNeedDes->setMinimumWidth(220);

    btnHelper = new QPushButton(QStringLiteral("ตัวช่วยค้นหา"), box);
    btnHelper->setObjectName(QStringLiteral("btnHelper"));
    btnHelper->setIcon(Look::icon(QStringLiteral("search")));

    auto* hnLabel = new CaptionLabel(QStringLiteral("HN :"), box);
    hnLabel->setBuddy(edtHN);
    auto* dateLabel = new CaptionLabel(QStringLiteral("วันที่ :"), box);
    dateLabel->setBuddy(scDateEdit1);
    auto* timeLabel = new CaptionLabel(QStringLiteral("เวลา :"), box);
    timeLabel->setBuddy(scTimeEdit1);
    auto* desLabel = new CaptionLabel(QStringLiteral("หน่วยงานที่เกี่ยวข้อง :"), box);
    desLabel->setBuddy(clcNeedDes);

    grid->addWidget(hnLabel, 0, 0, Qt::AlignRight);
    grid->addWidget(edtHN, 0, 1);
    grid->addWidget(lblAlret, 0, 2, 1, 3);
    grid->addWidget(btnHelper, 0, 5, Qt::AlignRight);
    grid->addWidget(dateLabel, 1, 0, Qt::AlignRight);
    grid->addWidget(scDateEdit1, 1, 1);
    grid->addWidget(timeLabel, 1, 2, Qt::AlignRight);
    grid->addWidget(scTimeEdit1, 1, 3);
    grid->addWidget(desLabel, 1, 4, Qt::AlignRight);
    grid->addWidget(clcNeedDes, 1, 5);
    grid->setColumnStretch(5, 1);

    // The effect sits in a strip below the group.
    auto* wrapper = new QWidget(this);
    auto* v = new QVBoxLayout(wrapper);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(box);
    lcbRisk_Effect = new LookupComboBox(wrapper);
    lcbRisk_Effect->setObjectName(QStringLiteral("lcbRisk_Effect"));
    lcbRisk_Effect->setEnabled(false);
    auto* strip = new QHBoxLayout;
    auto* effectLabel = new CaptionLabel(QStringLiteral("ผลกระทบเกิดขึ้นกับ :"), wrapper);
    effectLabel->setBuddy(lcbRisk_Effect);
    strip->addWidget(effectLabel);
    strip->addWidget(lcbRisk_Effect, 1);
    v->addLayout(strip);
    return wrapper;
}

QWidget* WritePage::buildTypeAndTopicGroups()
{
    auto* row = new QWidget(this);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);

    auto* typeBox = group(QStringLiteral("   ประเภทความเสี่ยง   "), row);
    auto* typeLayout = new QVBoxLayout(typeBox);
    typeLayout->setContentsMargins(8, 4, 8, 4);
    CbxLavel = new QComboBox(typeBox);
    CbxLavel->setObjectName(QStringLiteral("CbxLavel"));
    CbxLavel->addItems({ QStringLiteral("----- โปรดเลือกประเภท CLINIC ------"),
        QStringLiteral("CLINIC"), QStringLiteral("NON CLINIC") });
    CbxLavel->setCurrentIndex(0);
    CbxLavel->setEnabled(false);
    typeLayout->addWidget(CbxLavel);

    auto* topicBox = group(QStringLiteral("   หัวข้อความเสี่ยง      "), row);
    auto* topicLayout = new QVBoxLayout(topicBox);
    topicLayout->setContentsMargins(8, 4, 8, 4);
    topicLayout->setSpacing(4);
    lcbRisk_main_choice = new LookupComboBox(topicBox);
    lcbRisk_main_choice->setObjectName(QStringLiteral("lcbRisk_main_choice"));
    lcbRisk_main_choice->setEnabled(false);
    lcbRisk_second_choice = new LookupComboBox(topicBox);
    lcbRisk_second_choice->setObjectName(QStringLiteral("lcbRisk_second_choice"));
    lcbRisk_second_choice->setEnabled(false);
    topicLayout->addWidget(lcbRisk_main_choice);
    topicLayout->addWidget(lcbRisk_second_choice);

    h->addWidget(typeBox, 1);
    h->addWidget(topicBox, 3);
    return row;
}

QWidget* WritePage::buildSeverityGroup()
{
    auto* box = group(QStringLiteral("   ระดับความรุนแรง      "), this);
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(8, 2, 8, 4);
    PageLavel = new QStackedWidget(box);
    PageLavel->setObjectName(QStringLiteral("PageLavel"));
    PageCLINICAL = buildClinicalScale();
    PageNonCLINICAL = buildNonClinicalScale();
    PageLavel->addWidget(PageCLINICAL);
    PageLavel->addWidget(PageNonCLINICAL);
    PageLavel->setCurrentWidget(PageCLINICAL);
    v->addWidget(PageLavel);
    return box;
}

QWidget* WritePage::buildClinicalScale()
{
    static const char* const captions[9] = { "เกิดที่นี่", "เกิดที่ไหน", "เกิดกับใคร", "ให้ระวัง", "ต้องรักษา",
        "เยียวยานาน", "ต้องพิการ", "ต้องการปั๊ม", "จำใจลา" };
    const QColor colours[3] = { Look::RiskGreen, Look::RiskYellow, Look::RiskRed };

    auto* page = new QWidget(PageLavel);
    page->setObjectName(QStringLiteral("PageCLINICAL"));
    auto* outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(2);
    auto* strip = new CaptionLabel(QStringLiteral("ระดับความรุนแรง"), page);
    Look::setBold(strip);
    grid->addWidget(strip, 0, 0, 4, 1, Qt::AlignVCenter);

    auto* groupOfButtons = new QButtonGroup(page);
    for (int i = 0; i < 9; ++i) {
        auto* bar = Look::colourBar(colours[i / 3], 6, page);
        auto* caption = new CaptionLabel(QString::fromUtf8(captions[i]), page);
        caption->setAlignment(Qt::AlignCenter);
        auto* letter = new CaptionLabel(QString(QLatin1Char(clinicalLetters[i])), page);
        letter->setAlignment(Qt::AlignCenter);
        Look::setBold(letter, 15);
        rbClinic[i] = new QRadioButton(page);
        rbClinic[i]->setObjectName(
            QStringLiteral("rbClinic%1").arg(QLatin1Char(clinicalLetters[i])));
        rbClinic[i]->setAccessibleName(QString(QLatin1Char(clinicalLetters[i])));
        groupOfButtons->addButton(rbClinic[i]);
        grid->addWidget(bar, 0, i + 1);
        grid->addWidget(caption, 1, i + 1);
        grid->addWidget(letter, 2, i + 1);
        grid->addWidget(rbClinic[i], 3, i + 1, Qt::AlignHCenter);
        grid->setColumnStretch(i + 1, 1);
    }
    rbClinic[0]->setChecked(true);
    outer->addLayout(grid);

    auto* special = new QHBoxLayout;
    auto* specialLabel = new CaptionLabel(QStringLiteral("เสี่ยงเฉพาะโรค"), page);
    edtRisk_Clinic_Spacial = new QLineEdit(page);
    edtRisk_Clinic_Spacial->setObjectName(QStringLiteral("edtRisk_Clinic_Spacial"));
    edtRisk_Clinic_Spacial->setEnabled(false);
    specialLabel->setBuddy(edtRisk_Clinic_Spacial);
    special->addWidget(specialLabel);
    special->addWidget(edtRisk_Clinic_Spacial, 1);
    outer->addLayout(special);
    return page;
}

QWidget* WritePage::buildNonClinicalScale()
{
    static const char* const captions[4] = { "-", "< 10,000", "< 50,000", "> 50,000" };
    const QColor colours[4] = { Look::RiskGreen, Look::RiskLime, Look::RiskYellow, Look::RiskRed };

    auto* page = new QWidget(PageLavel);
    page->setObjectName(QStringLiteral("PageNonCLINICAL"));
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    auto* groupOfButtons = new QButtonGroup(page);
    for (int i = 0; i < 4; ++i) {
        auto* bar = Look::colourBar(colours[i], 8, page);
        auto* caption = new CaptionLabel(QString::fromUtf8(captions[i]), page);
        caption->setAlignment(Qt::AlignCenter);
        Look::setBold(caption, 12);
        rbNon[i] = new QRadioButton(page);
        rbNon[i]->setObjectName(QStringLiteral("rbNon%1").arg(i + 1));
        rbNon[i]->setAccessibleName(QString::number(i + 1));
        groupOfButtons->addButton(rbNon[i]);
        grid->addWidget(bar, 0, i);
        grid->addWidget(caption, 1, i);
        grid->addWidget(rbNon[i], 2, i, Qt::AlignHCenter);
        grid->setColumnStretch(i, 1);
    }
    rbNon[0]->setChecked(true);
    return page;
}

QWidget* WritePage::buildTextGroups()
{
    auto* row = new QWidget(this);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    auto addMemo = [&](const QString& caption, const char* name) {
        auto* box = group(caption, row);
        auto* v = new QVBoxLayout(box);
        v->setContentsMargins(6, 2, 6, 4);
        auto* memo = new QPlainTextEdit(box);
        memo->setObjectName(QString::fromLatin1(name));
        memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        memo->setTabChangesFocus(true);
        memo->setMinimumHeight(44);
        v->addWidget(memo);
        h->addWidget(box, 1);
        return memo;
    };
    mmEvent = addMemo(QStringLiteral("  เหตุการณ์  "), "mmEvent");
    mmProblem_solving = addMemo(QStringLiteral("  การแก้ไขเบื้องต้น    "), "mmProblem_solving");
    return row;
}

QWidget* WritePage::buildBottomStrip()
{
    auto* strip = new QWidget(this);
    auto* h = new QHBoxLayout(strip);
    h->setContentsMargins(0, 0, 0, 0);
    Image5 = new QLabel(strip);
    Image5->setObjectName(QStringLiteral("Image5"));
    Image5->setPixmap(Look::icon(QStringLiteral("multi-entry")).pixmap(16, 16));
    Image5->setFixedSize(16, 16);
    // Hidden but keeping its place, so the check box does not jump when it appears.
    auto policy = Image5->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    Image5->setSizePolicy(policy);
    Image5->setVisible(false);
    cbLock = new QCheckBox(QStringLiteral("Mode การป้อนข้อมูลหลายครั้ง"), strip);
    cbLock->setObjectName(QStringLiteral("cbLock"));
    btnSaveRiskReport = new QPushButton(QStringLiteral("บันทึกข้อมูล"), strip);
    btnSaveRiskReport->setObjectName(QStringLiteral("btnSaveRiskReport"));
    btnSaveRiskReport->setEnabled(false);
    btnSaveRiskReport->setMinimumSize(160, 32);
    h->addWidget(Image5);
    h->addWidget(cbLock);
    h->addStretch(1);
    h->addWidget(btnSaveRiskReport);
    return strip;
}

PickDialog* WritePage::confirmationDialog()
{
    if (!PickDialog1) {
        PickDialog1 = new PickDialog(this);
        PickDialog1->setObjectName(QStringLiteral("PickDialog1"));
        PickDialog1->setTitle(QStringLiteral("คุณต้องการบันทึก ข้อมูลความเสี่ยง ?"));
    }
    return PickDialog1;
}

void WritePage::entryReset()
{
    scDateEdit1->setMaskedText(MaskedEdit::blankDate());
    scTimeEdit1->setMaskedText(QStringLiteral("00:00:00"));
    edtHN->clear();
    lcbRisk_Effect->setValue(0);
    CbxLavel->setCurrentIndex(0);
    lcbRisk_main_choice->setValue(0);
    lcbRisk_second_choice->setValue(0);
    mmEvent->clear();
    mmProblem_solving->clear();
    edtRisk_Clinic_Spacial->clear();
    clcNeedDes->setItemIndex(clcNeedDes->count() > 0 ? 0 : -1);
}

void WritePage::serialRefresh()
{
    Query* serial = frmDataModule->GetSerial;
    serial->close();
    serial->execute();
    const QDateTime now = serial->field(QStringLiteral("now()")).toDateTime();
    m_serverNow = now;
    m_sinceServerNow.start();
    // A serial names one report: a save within the same second as the last one (multi-entry
    // mode) takes the next second rather than the serial just stored.
    m_serialMoment = now;
    if (m_storedMoment.isValid() && m_serialMoment <= m_storedMoment)
        m_serialMoment = m_storedMoment.addSecs(1);
    m_serial = formatDateTime(QStringLiteral("ddmmyyyyHHMMSS"), m_serialMoment);
    m_thaiDate = FormatThaiDate(QStringLiteral("dd mmmm eeee"), now);
    lblSerial->setText(m_serial);
    lblThaidate->setText(m_thaiDate);
}

bool WritePage::hasUnsavedEntry() const
{
    return !edtHN->text().isEmpty() || !mmEvent->document()->isEmpty()
        || !mmProblem_solving->document()->isEmpty();
}

void WritePage::btnHelperClick()
{
    entryReset();
    // Nothing to save until a topic comes back from the search.
    btnSaveRiskReport->setEnabled(false);
    // Owned by the risk window, so it closes with it (window() would be the frame).
    auto* search = new TfrmSearch(m_window);
    connect(search, &TfrmSearch::topicChosen, this,
        [this](const TopicChoice& topic) { guarded([&] { applyTopic(topic); }); });
    frmSearch = search;
    search->show();
}

void WritePage::applyTopic(const TopicChoice& topic)
{
    // Lists that could not be read when the window opened (server away) are read now.
    for (Query* list : { m_lookups.mainChoice, m_lookups.secondChoice, m_lookups.effect }) {
        if (!list->isOpen())
            list->execute();
    }

    if (topic.clinic == u"CLINIC") {
        CbxLavel->setCurrentIndex(1);
        PageLavel->setCurrentWidget(PageCLINICAL);
    } else if (topic.clinic == u"NON CLINIC") {
        CbxLavel->setCurrentIndex(2);
        PageLavel->setCurrentWidget(PageNonCLINICAL);
    }

    lcbRisk_main_choice->setValue(topic.mainChoice);
    lcbRisk_second_choice->setValue(topic.secondChoiceId);
    lcbRisk_Effect->setValue(topic.effectId);

    edtHN->clear();
    showHnNeeded(topic.needHn);

    if (topic.needDes) {
        clcNeedDes->setEnabled(true);
        m_lookups.department->close();
        m_lookups.department->execute();
        // The user names the related department; a row left over from an earlier report
        // must not be stored as if it had been chosen.
        clcNeedDes->setItemIndex(-1);
    } else {
        if (topic.publicTopic) {
            m_lookups.department->close();
            m_lookups.department->execute();
            clcNeedDes->setValue(topic.publicDep);
        }
        clcNeedDes->setEnabled(false);
    }

    edtRisk_Clinic_Spacial->setText(topic.riskClinic);
    btnSaveRiskReport->setEnabled(true);
    if (edtHN->isEnabled())
        edtHN->setFocus();
}

void WritePage::showHnNeeded(bool needed)
{
    QPalette palette = edtHN->palette();
    edtHN->setEnabled(needed);
    palette.setColor(QPalette::Base,
        QApplication::palette().color(needed ? QPalette::Base : QPalette::Midlight));
    edtHN->setPalette(palette);
    lblAlret->setText(needed ? QStringLiteral("[ กรุณาใส่ HN 9 หลัก ]") : QString());
}

void WritePage::cbLockClick()
{
    if (cbLock->isChecked()) {
        Image5->setVisible(true);
        Dialogs::message(QStringLiteral("การเปิดใช้งานฟังชั่นนี้ เพื่อการบันทึกข้อมูลความเสี่ยง "
                                        "หลายครั้ง โดยที่ระบบจะไม่ทำการ Clear Form"));
    } else {
        Image5->setVisible(false);
    }
}

QString WritePage::riskLevel() const
{
    QString level;
    if (CbxLavel->currentIndex() == 1) {
        for (int i = 0; i < 9; ++i) {
            if (rbClinic[i]->isChecked())
                level = QString(QLatin1Char(clinicalLetters[i]));
        }
    } else if (CbxLavel->currentIndex() == 2) {
        for (int i = 0; i < 4; ++i) {
            if (rbNon[i]->isChecked())
                level = QString::number(i + 1);
        }
    }
    return level;
}
