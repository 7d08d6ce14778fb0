// Saving the entry page as one new risk_report row.
#include "WritePage.h"

#include "core/Globals.h"
#include "data/Connection.h"
#include "data/Session.h"
#include "data/Values.h"
#include "data/VisibleText.h"
#include "data/frm_DataModule.h"
#include "widgets/Dialogs.h"
#include "widgets/Handlers.h"
#include "widgets/LookupComboBox.h"
#include "widgets/MaskedEdit.h"
#include "widgets/PickDialog.h"
#include "widgets/TypedText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>

#include <algorithm>

namespace {

bool isSerial(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^\\d{14}$"));
    return pattern.match(text).hasMatch();
}

// An HN is nine characters one can read: nine blanks, or a zero-width space among eight
// digits, would pass a count of characters but name no patient.
bool isNineCharacterHn(const QString& hn)
{
    const QList<uint> characters = hn.toUcs4();
    return characters.size() == 9 && std::none_of(characters.begin(), characters.end(), [](uint c) {
        return VisibleText::isInvisible(char32_t(c));
    });
}

} // namespace

bool WritePage::checkEntry()
{
    // The first failing check speaks; the entry is left exactly as it is.
    // A date after the server's today is a typing slip (often the Buddhist-era year): it would
    // fall out of every period.
    // The server's clock as it stands now: a window may stay open past midnight.
    const QDate today = m_serverNow.isValid()
        ? m_serverNow.addMSecs(m_sinceServerNow.elapsed()).date()
        : QDate::currentDate();
    if (scDateEdit1->maskedText() == MaskedEdit::blankDate() || !scDateEdit1->date()
        || *scDateEdit1->date() > today) {
        Dialogs::message(QStringLiteral("Input Date Event !!!"));
        scDateEdit1->setFocus();
        return false;
    }
    // The box shows "00:00:00" until a time is typed into it: left so, it is empty. Midnight
    // typed by the user (or kept from the last report in multi-entry mode) is a time.
    const bool timeLeftEmpty
        = scTimeEdit1->maskedText() == QStringLiteral("00:00:00") && !scTimeEdit1->isModified();
    if (timeLeftEmpty || !scTimeEdit1->time()) {
        Dialogs::message(QStringLiteral("Input Time Event !!!"));
        scTimeEdit1->setFocus();
        return false;
    }
    if (lcbRisk_Effect->value().toInt() == 0 || lcbRisk_second_choice->value().toInt() == 0
        || CbxLavel->currentIndex() <= 0) {
        Dialogs::message(QStringLiteral("Data Not Complete"));
        return false;
    }
    // Characters, not UTF-16 units: an emoji is one character.
    if (edtHN->isEnabled() && !isNineCharacterHn(edtHN->text())) {
        Dialogs::message(QStringLiteral("Input 9 Digi HN"));
        return false;
    }
    if (clcNeedDes->isEnabled() && clcNeedDes->itemIndex() == -1) {
        Dialogs::message(QStringLiteral("Select Department!!"));
        clcNeedDes->setFocus();
        return false;
    }
    return true;
}

QStringList WritePage::confirmationLines() const
{
    const QString rule = QStringLiteral("-------------------");
    return {
        rule,
        QStringLiteral("serial number : ") + m_serial,
        QStringLiteral("เกิดขึ้นกับผู้ป่วย HN : ") + edtHN->text(),
        QStringLiteral("ผลกระทบเกิดขึ้นกับ : ") + lcbRisk_Effect->displayText(),
        QStringLiteral("ความเสี่ยงประเภท  : ") + CbxLavel->currentText(),
        QStringLiteral("MainTopic  : ") + lcbRisk_main_choice->displayText(),
        QStringLiteral("SecondTopic  : ") + lcbRisk_second_choice->displayText(),
        QStringLiteral(" "),
        rule,
        QStringLiteral(" "),
    };
}

WritePage::Attempt WritePage::currentAttempt() const
{
    const bool clinical = CbxLavel->currentIndex() == 1;
    const bool namesDepartment = clcNeedDes->isEnabled();
    const SessionUser& user = Session::user();
    Attempt a;
    a.serial = m_serial;
    a.cid = user.cid;
    a.thaiDate = m_thaiDate;
    a.hn = edtHN->text();
    a.effect = lcbRisk_Effect->value().toInt();
    a.clinicChoice = clinical ? QStringLiteral("CLINIC") : QStringLiteral("NON CLINIC");
    a.mainChoice = lcbRisk_main_choice->value().toInt();
    a.secondChoice = lcbRisk_second_choice->value().toInt();
    a.level = riskLevel();
    // A non-clinical report carries no disease-specific text.
    a.riskClinic = clinical ? edtRisk_Clinic_Spacial->text() : QStringLiteral("");
    a.event = typedText(mmEvent);
    a.problemSolving = typedText(mmProblem_solving);
    a.eventDate = *scDateEdit1->date();
    a.eventTime = *scTimeEdit1->time();
    a.desDepartment = namesDepartment ? clcNeedDes->value().toString() : QStringLiteral("");
    a.department = user.role;
    a.desAppove = namesDepartment ? QStringLiteral("N") : QStringLiteral("Y");
    return a;
}

QVariant WritePage::findStored(const Attempt& a, const QVariant& id)
{
    // Only this attempt wrote this serial with this writer, time and texts.
    Query* recheck = frmDataModule->QRecheckPost;
    recheck->close();
    recheck->setParam(QStringLiteral("xserial"), a.serial);
    recheck->execute();
    for (int row = 0; row < recheck->recordCount(); ++row) {
        auto text = [&](const char* name) {
            return Values::text(recheck->value(row, QLatin1String(name)));
        };
        if (text("cid") == a.cid
            && recheck->value(row, QStringLiteral("event_date")).toDate() == a.eventDate
            && text("event_time") == a.eventTime.toString(QStringLiteral("HH:mm:ss"))
            && text("event") == a.event && text("problem_solving") == a.problemSolving
            && text("hn") == a.hn && text("risk_clinic") == a.riskClinic
            && Values::toInt(recheck->value(row, QStringLiteral("risk_second_choice")))
                == a.secondChoice) {
            const QVariant rowId = recheck->value(row, QStringLiteral("id"));
            if (!id.isValid() || Values::sameKey(rowId, id))
                return rowId;
        }
    }
    return {};
}

bool WritePage::insertReport(QString* failure)
{
    const Attempt a = currentAttempt();
    Query* post = frmDataModule->PostRiskReport;
    const WriteOnce::Outcome outcome = m_save.run(
        *post->connection(),
        [&] {
            post->close();
            post->setParam(QStringLiteral("xserial"), a.serial);
            post->setParam(QStringLiteral("xcid"), a.cid);
            post->setParam(QStringLiteral("xwrite_date_thai"), a.thaiDate);
            post->setParam(QStringLiteral("xhn"), a.hn);
            post->setParam(QStringLiteral("xeffect"), a.effect);
            post->setParam(QStringLiteral("xclinic_choice"), a.clinicChoice);
            post->setParam(QStringLiteral("xrisk_main_choice"), a.mainChoice);
            post->setParam(QStringLiteral("xrisk_second_choice"), a.secondChoice);
            post->setParam(QStringLiteral("xrisk_level"), a.level);
            post->setParam(QStringLiteral("xrisk_clinic"), a.riskClinic);
            post->setParam(QStringLiteral("xevent"), a.event);
            post->setParam(QStringLiteral("xproblem_solving"), a.problemSolving);
            post->setParam(QStringLiteral("xevent_date"), a.eventDate);
            post->setParam(QStringLiteral("xevent_time"), a.eventTime);
            post->setParam(QStringLiteral("xdes_department"), a.desDepartment);
            post->setParam(QStringLiteral("xdepartment"), a.department);
            post->setParam(QStringLiteral("xdes_appove"), a.desAppove);
            Connection* connection = post->connection();
            recordAttempt(a, connection->threadId(), connection->serverIdentity());
            post->execute();
        },
        [&] { return findStored(a).isValid(); });
    if (outcome == WriteOnce::Outcome::FoundDone)
        return true;

    // Read the row back, this insert's own row, and check that every text arrived whole. The
    // server said it is stored: a read-back that fails leaves the next press to look first.
    const QVariant newId = post->lastInsertId();
    try {
        if (newId.isValid() && findStored(a, newId).isValid())
            return true;
    } catch (const DbError&) {
        m_save.lookFirstNextTime();
        throw;
    }
    *failure = QStringLiteral("ไม่พบรายงานที่เพิ่งบันทึกในฐานข้อมูล (serial %1)").arg(m_serial);
    return false;
}

void WritePage::endOfAttempt()
{
    if (cbLock->isChecked()) {
        btnSaveRiskReport->setEnabled(true);
    } else {
        entryReset();
    }
}

void WritePage::btnSaveRiskReportClick()
{
    // A second press while a save runs (a message box is open) must not store it twice.
    if (m_saving)
        return;
    m_saving = true;
    const auto done = qScopeGuard([this] { m_saving = false; });

    if (!checkEntry())
        return;
    if (!isSerial(m_serial)) {
        // The serial could not be taken when the window opened (server unreachable): take it now.
        serialRefresh();
    }

    PickDialog* confirmation = confirmationDialog();
    confirmation->setItems(confirmationLines());
    if (!Dialogs::pick(*confirmation)) {
        // Cancelled: nothing is stored and nothing the user typed is thrown away.
        if (cbLock->isChecked())
            btnSaveRiskReport->setEnabled(true);
        return;
    }

    QString failure;
    bool saved = false;
    try {
        saved = insertReport(&failure);
    } catch (const DbError& e) {
        failure = e.message();
    }
    saveEnded(saved);
    if (!saved) {
        // Keep every field as it is: the user can correct the cause and press save again.
        QString text = QStringLiteral("บันทึกข้อมูลไม่สำเร็จ\n") + failure;
        if (m_save.outcomeUnknown())
            text += QStringLiteral("\nยังไม่ทราบว่ารายงานถูกบันทึกแล้วหรือไม่: กดบันทึกอีกครั้งเมื่อเชื่อมต่อได้ "
                                   "ระบบจะตรวจสอบก่อนและไม่บันทึกซ้ำ");
        Dialogs::error(text);
        return;
    }

    m_storedMoment = m_serialMoment;
    Dialogs::message(QStringLiteral("บันทึกข้อมูลเรียบร้อย"));
    // The report is stored; a failing serial refresh must not undo the end of the attempt.
    if (!guarded([this] { serialRefresh(); })) {
        // Never reuse the stored report's serial: the next save takes a fresh one.
        m_serial.clear();
        m_thaiDate.clear();
        lblSerial->setText(QStringLiteral("-"));
        lblThaidate->setText(QStringLiteral("-"));
    }
    endOfAttempt();
}
