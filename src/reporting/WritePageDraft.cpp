// The entry page's draft: the entry kept on disk while it is typed, offered back after a crash,
// and the save's attempt that a later run looks up before it offers the entry again.
#include "WritePage.h"

#include "core/Globals.h"
#include "data/DbError.h"
#include "data/Query.h"
#include "data/Session.h"
#include "data/frm_DataModule.h"
#include "widgets/Dialogs.h"
#include "widgets/Handlers.h"
#include "widgets/LookupComboBox.h"
#include "widgets/MaskedEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTextDocument>
#include <QTimer>

#include <climits>

namespace {

// A few seconds after the last change: typing runs on without a write per key.
constexpr int draftDelayMs = 3000;

const QString restoreText = QStringLiteral("กู้คืน");
const QString discardText = QStringLiteral("ทิ้ง");

// A memo's characters exactly, paragraph breaks as U+2029, as the document holds them.
QString rawText(const QPlainTextEdit* memo) { return memo->document()->toRawText(); }

void setRawText(QPlainTextEdit* memo, QString raw)
{
    raw.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    memo->setPlainText(raw);
}

// Reads a draft's values by their expected type; any value missing or of another type makes
// the whole draft unusable.
class DraftReader {
public:
    explicit DraftReader(const QVariantMap& map)
        : m_map(map)
    {
    }
    bool ok() const { return m_ok; }

    QString text(const char* key) { return typed(key, QMetaType::QString).toString(); }
    bool flag(const char* key) { return typed(key, QMetaType::Bool).toBool(); }
    int number(const char* key, int min, int max)
    {
        const int n = typed(key, QMetaType::Int).toInt();
        if (n < min || n > max)
            m_ok = false;
        return n;
    }
    qulonglong bigNumber(const char* key) { return typed(key, QMetaType::ULongLong).toULongLong(); }
    qlonglong signedBigNumber(const char* key)
    {
        return typed(key, QMetaType::LongLong).toLongLong();
    }
    QDate date(const char* key)
    {
        const QDate d = typed(key, QMetaType::QDate).toDate();
        if (!d.isValid())
            m_ok = false;
        return d;
    }
    QTime time(const char* key)
    {
        const QTime t = typed(key, QMetaType::QTime).toTime();
        if (!t.isValid())
            m_ok = false;
        return t;
    }
    QDateTime moment(const char* key) { return typed(key, QMetaType::QDateTime).toDateTime(); }
    QVariantMap map(const char* key) { return typed(key, QMetaType::QVariantMap).toMap(); }
    // A lookup box's key: nothing, a number or a code.
    QVariant key(const char* name)
    {
        const QVariant v = m_map.value(QLatin1String(name));
        if (!m_map.contains(QLatin1String(name)))
            m_ok = false;
        else if (!v.isNull() && v.typeId() != QMetaType::Int && v.typeId() != QMetaType::LongLong
            && v.typeId() != QMetaType::QString)
            m_ok = false;
        return v;
    }

private:
    QVariant typed(const char* key, QMetaType::Type type)
    {
        const QVariant v = m_map.value(QLatin1String(key));
        if (v.typeId() != type) {
            m_ok = false;
            return {};
        }
        return v;
    }

    const QVariantMap& m_map;
    bool m_ok = true;
};

} // namespace

void WritePage::watchEntryForDraft()
{
    m_draftTimer = new QTimer(this);
    m_draftTimer->setSingleShot(true);
    m_draftTimer->setInterval(draftDelayMs);
    connect(m_draftTimer, &QTimer::timeout, this, &WritePage::flushDraft);

    const auto changed = [this] { entryChanged(); };
    for (QLineEdit* edit : { edtHN, static_cast<QLineEdit*>(scDateEdit1),
             static_cast<QLineEdit*>(scTimeEdit1), edtRisk_Clinic_Spacial })
        connect(edit, &QLineEdit::textChanged, this, changed);
    for (LookupComboBox* box :
        { clcNeedDes, lcbRisk_Effect, lcbRisk_main_choice, lcbRisk_second_choice })
        connect(box, &LookupComboBox::valueChanged, this, changed);
    connect(CbxLavel, &QComboBox::currentIndexChanged, this, changed);
    for (QRadioButton* button : rbClinic)
        connect(button, &QRadioButton::toggled, this, changed);
    for (QRadioButton* button : rbNon)
        connect(button, &QRadioButton::toggled, this, changed);
    for (QPlainTextEdit* memo : { mmEvent, mmProblem_solving })
        connect(memo, &QPlainTextEdit::textChanged, this, changed);
    connect(cbLock, &QCheckBox::toggled, this, changed);

    // The focus going to another window, another page or a box: what is typed is written now.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        if (old && isAncestorOf(old) && !(now && isAncestorOf(now)))
            flushDraft();
    });
}

void WritePage::entryChanged()
{
    if (!m_draftArmed)
        return;
    m_draftDirty = true;
    m_draftTimer->start();
}

bool WritePage::entryIsBlank() const
{
    return lcbRisk_second_choice->value().toInt() == 0 && CbxLavel->currentIndex() <= 0
        && edtHN->text().isEmpty() && scDateEdit1->maskedText() == MaskedEdit::blankDate()
        && scTimeEdit1->maskedText() == QStringLiteral("00:00:00") && !scTimeEdit1->isModified()
        && mmEvent->document()->isEmpty() && mmProblem_solving->document()->isEmpty()
        && m_pendingAttempt.isEmpty();
}

std::optional<DraftStore> WritePage::draftStore() const
{
    const auto key = Session::draftKey();
    // A key made for someone else (a login since) never opens this user's draft.
    if (!key || key->owner() != Session::user().cid)
        return std::nullopt;
    return DraftStore(key);
}

QVariantMap WritePage::captureEntry() const
{
    int clinicLevel = 0, nonClinicLevel = 0;
    for (int i = 0; i < 9; ++i)
        if (rbClinic[i]->isChecked())
            clinicLevel = i;
    for (int i = 0; i < 4; ++i)
        if (rbNon[i]->isChecked())
            nonClinicLevel = i;
    QVariantMap m;
    m[QStringLiteral("writtenAt")] = QDateTime::currentDateTime();
    m[QStringLiteral("serial")] = m_serial;
    m[QStringLiteral("thaiDate")] = m_thaiDate;
    m[QStringLiteral("hn")] = edtHN->text();
    m[QStringLiteral("hnNeeded")] = edtHN->isEnabled();
    m[QStringLiteral("hnPrompt")] = lblAlret->text();
    m[QStringLiteral("date")] = scDateEdit1->maskedText();
    m[QStringLiteral("time")] = scTimeEdit1->maskedText();
    m[QStringLiteral("timeTyped")] = scTimeEdit1->isModified();
    m[QStringLiteral("department")] = clcNeedDes->value();
    m[QStringLiteral("departmentNeeded")] = clcNeedDes->isEnabled();
    m[QStringLiteral("effect")] = lcbRisk_Effect->value().toInt();
    m[QStringLiteral("type")] = CbxLavel->currentIndex();
    m[QStringLiteral("scale")] = PageLavel->currentIndex();
    m[QStringLiteral("mainChoice")] = lcbRisk_main_choice->value().toInt();
    m[QStringLiteral("secondChoice")] = lcbRisk_second_choice->value().toInt();
    m[QStringLiteral("clinicLevel")] = clinicLevel;
    m[QStringLiteral("nonClinicLevel")] = nonClinicLevel;
    m[QStringLiteral("riskClinic")] = edtRisk_Clinic_Spacial->text();
    m[QStringLiteral("event")] = rawText(mmEvent);
    m[QStringLiteral("problemSolving")] = rawText(mmProblem_solving);
    m[QStringLiteral("multiEntry")] = cbLock->isChecked();
    m[QStringLiteral("saveEnabled")] = btnSaveRiskReport->isEnabled();
    if (!m_pendingAttempt.isEmpty())
        m[QStringLiteral("attempt")] = m_pendingAttempt;
    return m;
}

struct WritePage::DraftEntry {
    QDateTime writtenAt;
    QString serial, thaiDate, hn, hnPrompt, date, time, riskClinic, event, problemSolving;
    QDateTime serialMoment;
    bool hnNeeded = false, timeTyped = false, departmentNeeded = false, multiEntry = false,
         saveEnabled = false;
    QVariant department;
    int effect = 0, type = 0, scale = 0, mainChoice = 0, secondChoice = 0, clinicLevel = 0,
        nonClinicLevel = 0;
    // The insert that was about to go out, and the session and server it went to.
    std::optional<Attempt> attempt;
    QVariantMap attemptRecord;
    qulonglong session = 0;
    ServerIdentity server;
};

std::optional<WritePage::DraftEntry> WritePage::readDraft(const QVariantMap& draft)
{
    DraftReader r(draft);
    DraftEntry e;
    e.writtenAt = r.moment("writtenAt");
    e.serial = r.text("serial");
    e.thaiDate = r.text("thaiDate");
    e.hn = r.text("hn");
    e.hnNeeded = r.flag("hnNeeded");
    e.hnPrompt = r.text("hnPrompt");
    e.date = r.text("date");
    e.time = r.text("time");
    e.timeTyped = r.flag("timeTyped");
    e.department = r.key("department");
    e.departmentNeeded = r.flag("departmentNeeded");
    e.effect = r.number("effect", 0, INT_MAX);
    e.type = r.number("type", 0, 2);
    e.scale = r.number("scale", 0, 1);
    e.mainChoice = r.number("mainChoice", 0, INT_MAX);
    e.secondChoice = r.number("secondChoice", 0, INT_MAX);
    e.clinicLevel = r.number("clinicLevel", 0, 8);
    e.nonClinicLevel = r.number("nonClinicLevel", 0, 3);
    e.riskClinic = r.text("riskClinic");
    e.event = r.text("event");
    e.problemSolving = r.text("problemSolving");
    e.multiEntry = r.flag("multiEntry");
    e.saveEnabled = r.flag("saveEnabled");
    e.serialMoment = QDateTime::fromString(e.serial, QStringLiteral("ddMMyyyyHHmmss"));
    if (!r.ok() || !e.writtenAt.isValid() || (!e.serial.isEmpty() && !e.serialMoment.isValid()))
        return std::nullopt;

    if (draft.contains(QStringLiteral("attempt"))) {
        e.attemptRecord = r.map("attempt");
        DraftReader ar(e.attemptRecord);
        Attempt a;
        a.serial = ar.text("serial");
        a.cid = ar.text("cid");
        a.thaiDate = ar.text("thaiDate");
        a.hn = ar.text("hn");
        a.effect = ar.number("effect", 0, INT_MAX);
        a.clinicChoice = ar.text("clinicChoice");
        a.mainChoice = ar.number("mainChoice", 0, INT_MAX);
        a.secondChoice = ar.number("secondChoice", 0, INT_MAX);
        a.level = ar.text("level");
        a.riskClinic = ar.text("riskClinic");
        a.event = ar.text("event");
        a.problemSolving = ar.text("problemSolving");
        a.eventDate = ar.date("eventDate");
        a.eventTime = ar.time("eventTime");
        a.desDepartment = ar.text("desDepartment");
        a.department = ar.text("department");
        a.desAppove = ar.text("desAppove");
        e.session = ar.bigNumber("session");
        e.server.uuid = ar.text("serverUuid");
        e.server.hostName = ar.text("serverHost");
        e.server.port = ar.number("serverPort", 0, 65535);
        e.server.startedAt = ar.signedBigNumber("serverStartedAt");
        // Drafts from before cluster nodes were told apart have none: taken as a lone server,
        // which a cluster node never matches.
        if (e.attemptRecord.contains(QStringLiteral("serverNode")))
            e.server.node = ar.text("serverNode");
        if (!r.ok() || !ar.ok())
            return std::nullopt;
        e.attempt = a;
    }
    return e;
}

void WritePage::applyDraft(const DraftEntry& e)
{
    // Lists not read yet (server away when the window opened) are read now, as for a topic; the
    // boxes keep their keys either way and show them once the lists are read.
    trap([&] {
        for (Query* list : { m_lookups.mainChoice, m_lookups.secondChoice, m_lookups.effect }) {
            if (!list->isOpen())
                list->execute();
        }
        if (e.departmentNeeded || !e.department.isNull()) {
            m_lookups.department->close();
            m_lookups.department->execute();
        }
    });

    if (!e.serial.isEmpty()) {
        // The serial the entry was typed under: a save that may have gone through is looked
        // up by it.
        m_serial = e.serial;
        m_thaiDate = e.thaiDate;
        m_serialMoment = e.serialMoment;
        lblSerial->setText(m_serial);
        lblThaidate->setText(m_thaiDate);
    }
    CbxLavel->setCurrentIndex(e.type);
    PageLavel->setCurrentIndex(e.scale);
    lcbRisk_main_choice->setValue(e.mainChoice);
    lcbRisk_second_choice->setValue(e.secondChoice);
    lcbRisk_Effect->setValue(e.effect);
    showHnNeeded(e.hnNeeded);
    lblAlret->setText(e.hnPrompt);
    edtHN->setText(e.hn);
    clcNeedDes->setEnabled(e.departmentNeeded);
    if (e.department.isNull())
        clcNeedDes->setItemIndex(-1);
    else
        clcNeedDes->setValue(e.department);
    scDateEdit1->setMaskedText(e.date);
    scTimeEdit1->setMaskedText(e.time);
    scTimeEdit1->setModified(e.timeTyped);
    rbClinic[e.clinicLevel]->setChecked(true);
    rbNon[e.nonClinicLevel]->setChecked(true);
    edtRisk_Clinic_Spacial->setText(e.riskClinic);
    setRawText(mmEvent, e.event);
    setRawText(mmProblem_solving, e.problemSolving);
    cbLock->setChecked(e.multiEntry);
    Image5->setVisible(e.multiEntry);
    btnSaveRiskReport->setEnabled(e.saveEnabled);
}

void WritePage::recordAttempt(const Attempt& a, qulonglong session, const ServerIdentity& server)
{
    // What the save's look-up compares, and where the insert went.
    QVariantMap m {
        { QStringLiteral("serial"), a.serial },
        { QStringLiteral("cid"), a.cid },
        { QStringLiteral("thaiDate"), a.thaiDate },
        { QStringLiteral("hn"), a.hn },
        { QStringLiteral("effect"), a.effect },
        { QStringLiteral("clinicChoice"), a.clinicChoice },
        { QStringLiteral("mainChoice"), a.mainChoice },
        { QStringLiteral("secondChoice"), a.secondChoice },
        { QStringLiteral("level"), a.level },
        { QStringLiteral("riskClinic"), a.riskClinic },
        { QStringLiteral("event"), a.event },
        { QStringLiteral("problemSolving"), a.problemSolving },
        { QStringLiteral("eventDate"), a.eventDate },
        { QStringLiteral("eventTime"), a.eventTime },
        { QStringLiteral("desDepartment"), a.desDepartment },
        { QStringLiteral("department"), a.department },
        { QStringLiteral("desAppove"), a.desAppove },
    };
    m[QStringLiteral("session")] = session;
    m[QStringLiteral("serverUuid")] = server.uuid;
    m[QStringLiteral("serverHost")] = server.hostName;
    m[QStringLiteral("serverPort")] = server.port;
    m[QStringLiteral("serverStartedAt")] = server.startedAt;
    m[QStringLiteral("serverNode")] = server.node;
    m_pendingAttempt = m;
    // On disk before the statement leaves: a crash from here on is looked up, never guessed.
    m_draftDirty = true;
    writeDraft();
}

void WritePage::saveEnded(bool stored)
{
    if (stored) {
        m_pendingAttempt.clear();
        removeDraft();
        return;
    }
    // Certainly not stored: a later run need not look it up. Unknown: it must.
    if (!m_save.outcomeUnknown() && !m_pendingAttempt.isEmpty()) {
        m_pendingAttempt.clear();
        m_draftDirty = true;
        writeDraft();
    }
}

void WritePage::flushDraft()
{
    if (m_draftArmed && m_draftDirty)
        writeDraft();
}

void WritePage::writeDraft()
{
    m_draftTimer->stop();
    if (!m_draftArmed)
        return;
    const std::optional<DraftStore> store = draftStore();
    if (!store)
        return;
    if (entryIsBlank()) {
        // Nothing worth keeping: the draft, if this page's, goes.
        removeDraft();
        return;
    }
    // Another page's entry is in the draft: this one waits until it is let go.
    if (!Session::claimDraft(this))
        return;
    try {
        store->save(captureEntry());
        m_draftDirty = false;
        m_draftFailureTold = false;
    } catch (const DbError& e) {
        draftFailed(e);
    }
}

void WritePage::removeDraft()
{
    m_draftTimer->stop();
    m_draftDirty = false;
    // Only the entry this page wrote: any other draft is not this page's to drop.
    const std::optional<DraftStore> store = draftStore();
    if (!store || !Session::ownsDraft(this))
        return;
    try {
        store->remove();
        Session::releaseDraft(this);
    } catch (const DbError& e) {
        draftFailed(e);
    }
}

void WritePage::draftFailed(const DbError& error)
{
    if (m_draftFailureTold)
        return;
    m_draftFailureTold = true;
    const QString text = QStringLiteral("เก็บร่างรายงานไว้ในเครื่องไม่ได้: หากโปรแกรมปิดลงกะทันหัน "
                                        "สิ่งที่พิมพ์ไว้จะไม่ถูกเก็บไว้\n")
        + error.message();
    // Not inside the focus change or the keystroke that led here.
    QTimer::singleShot(0, this, [text] { Dialogs::error(text); });
}

void WritePage::discardDraft()
{
    if (!m_draftArmed)
        return;
    m_pendingAttempt.clear();
    removeDraft();
    m_draftArmed = false;
}

void WritePage::offerDraft()
{
    const std::optional<DraftStore> store = draftStore();
    if (!store)
        return;
    // Another open page's entry is in the draft: not something to offer again.
    if (Session::draftOwnedElsewhere(this)) {
        m_draftArmed = true;
        return;
    }

    // A draft that cannot be read (the file itself) stays where it is, and this page writes
    // none over it: the error box says why.
    const DraftStore::Loaded loaded = store->load();
    if (loaded.found == DraftStore::Found::Nothing) {
        m_draftArmed = true;
        return;
    }
    const std::optional<DraftEntry> entry
        = loaded.found == DraftStore::Found::Draft ? readDraft(loaded.draft) : std::nullopt;
    if (!entry) {
        // Another password, damage, another owner's file, or values this page cannot take
        // back: set aside whole, never half restored.
        const QString path
            = loaded.found == DraftStore::Found::SetAside ? loaded.setAsidePath : store->setAside();
        m_draftArmed = true;
        Dialogs::error(QStringLiteral("พบรายงานที่ยังไม่ได้บันทึก แต่เปิดไม่ได้: รหัสผ่านถูกเปลี่ยนไปแล้ว "
                                      "หรือไฟล์เสียหาย จึงไม่ได้นำกลับมา\nไฟล์ถูกย้ายไปเก็บไว้ที่ %1")
                           .arg(QDir::toNativeSeparators(path)));
        return;
    }

    // The save's insert may have gone out before the program ended: looked up first, exactly as
    // after a lost reply, so that the report is never offered for a second save.
    QString unsure;
    if (entry->attempt) {
        bool stored = false;
        try {
            stored = m_save.settleLost(*frmDataModule->PostRiskReport->connection(), entry->session,
                entry->server, [&] { return findStored(*entry->attempt).isValid(); });
        } catch (const DbError& e) {
            unsure = QStringLiteral("\n\nยังตรวจสอบไม่ได้ว่ารายงานนี้ถูกบันทึกไปแล้วหรือไม่ (%1): "
                                    "เมื่อกดบันทึก ระบบจะตรวจสอบก่อนและไม่บันทึกซ้ำ")
                         .arg(e.message());
        }
        if (stored) {
            store->remove();
            m_draftArmed = true;
            Dialogs::message(QStringLiteral("รายงาน serial %1 ถูกบันทึกเรียบร้อยแล้วก่อนโปรแกรมปิดลง "
                                            "ไม่ต้องบันทึกซ้ำ")
                                 .arg(entry->attempt->serial));
            return;
        }
    }

    const QString question
        = QStringLiteral("พบรายงานที่ยังไม่ได้บันทึก (serial %1 เขียนไว้เมื่อ %2)\n"
                         "ต้องการนำรายงานนี้กลับมาเขียนต่อหรือไม่?\n"
                         "หากเลือก \"%3\" รายงานนี้จะถูกลบและนำกลับมาไม่ได้อีก")
              .arg(entry->serial.isEmpty() ? QStringLiteral("-") : entry->serial,
                  entry->writtenAt.toString(QStringLiteral("dd/MM/yyyy HH:mm")), discardText)
        + unsure;
    if (!Dialogs::ask(question, restoreText, discardText)) {
        store->remove();
        m_draftArmed = true;
        return;
    }
    applyDraft(*entry);
    // The attempt stays recorded while its outcome is unknown: the next press looks first.
    if (entry->attempt && m_save.outcomeUnknown())
        m_pendingAttempt = entry->attemptRecord;
    Session::claimDraft(this);
    m_draftDirty = false;
    m_draftTimer->stop();
    m_draftArmed = true;
}
