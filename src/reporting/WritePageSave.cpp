// Saving the entry page as one new risk_report row.
#include "WritePage.h"

#include "core/Globals.h"
#include "data/Session.h"
#include "data/frm_DataModule.h"
#include "widgets/Dialogs.h"
#include "widgets/Handlers.h"
#include "widgets/LookupComboBox.h"
#include "widgets/MaskedEdit.h"
#include "widgets/PickDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>

namespace {

bool isSerial(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^\\d{14}$"));
    return pattern.match(text).hasMatch();
}

} // namespace

bool WritePage::checkEntry()
{
    // The first failing check speaks; the entry is left exactly as it is.
    // A date after the server's today is a typing slip (often the Buddhist-era year): it would
    // fall out of every period.
    const QDate today = m_serverNow.isValid() ? m_serverNow.date() : QDate::currentDate();
    if (scDateEdit1->maskedText() == MaskedEdit::blankDate() || !scDateEdit1->date()
        || *scDateEdit1->date() > today) {
        Dialogs::message(QStringLiteral("Input Date Event !!!"));
        scDateEdit1->setFocus();
        return false;
    }
    if (scTimeEdit1->maskedText() == QStringLiteral("00:00:00") || !scTimeEdit1->time()) {
        Dialogs::message(QStringLiteral("Input Time Event !!!"));
        scTimeEdit1->setFocus();
        return false;
    }
    if (lcbRisk_Effect->value().toInt() == 0 || lcbRisk_second_choice->value().toInt() == 0
        || CbxLavel->currentIndex() <= 0) {
        Dialogs::message(QStringLiteral("Data Not Complete"));
        return false;
    }
    if (edtHN->isEnabled() && edtHN->text().size() != 9) {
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

bool WritePage::insertReport(QString* failure)
{
    Query* post = frmDataModule->PostRiskReport;
    const bool clinical = CbxLavel->currentIndex() == 1;
    const bool namesDepartment = clcNeedDes->isEnabled();

    post->close();
    const SessionUser& user = Session::user();
    post->setParam(QStringLiteral("xserial"), m_serial);
    post->setParam(QStringLiteral("xcid"), user.cid);
    post->setParam(QStringLiteral("xwrite_date_thai"), m_thaiDate);
    post->setParam(QStringLiteral("xhn"), edtHN->text());
    post->setParam(QStringLiteral("xeffect"), lcbRisk_Effect->value().toInt());
    post->setParam(QStringLiteral("xclinic_choice"),
        clinical ? QStringLiteral("CLINIC") : QStringLiteral("NON CLINIC"));
    post->setParam(QStringLiteral("xrisk_main_choice"), lcbRisk_main_choice->value().toInt());
    post->setParam(QStringLiteral("xrisk_second_choice"), lcbRisk_second_choice->value().toInt());
    post->setParam(QStringLiteral("xrisk_level"), riskLevel());
    // A non-clinical report carries no disease-specific text.
    post->setParam(QStringLiteral("xrisk_clinic"),
        clinical ? edtRisk_Clinic_Spacial->text() : QStringLiteral(""));
    post->setParam(QStringLiteral("xevent"), mmEvent->toPlainText());
    post->setParam(QStringLiteral("xproblem_solving"), mmProblem_solving->toPlainText());
    post->setParam(QStringLiteral("xevent_date"), *scDateEdit1->date());
    post->setParam(QStringLiteral("xevent_time"), *scTimeEdit1->time());
    post->setParam(QStringLiteral("xdes_department"),
        namesDepartment ? clcNeedDes->value().toString() : QStringLiteral(""));
    post->setParam(QStringLiteral("xdepartment"), user.role);
    post->setParam(QStringLiteral("xdes_appove"),
        namesDepartment ? QStringLiteral("N") : QStringLiteral("Y"));
    post->execute();
    const QVariant newId = post->lastInsertId();

    // Read the row back: this insert's own row, not merely any row with the same serial.
    Query* recheck = frmDataModule->QRecheckPost;
    recheck->close();
    recheck->setParam(QStringLiteral("xserial"), m_serial);
    recheck->execute();
    for (int row = 0; row < recheck->recordCount(); ++row) {
        if (newId.isValid() && recheck->value(row, QStringLiteral("id")) == newId)
            return true;
    }
    *failure = QStringLiteral("ไม่พบรายงานที่เพิ่งบันทึกในฐานข้อมูล (serial %1)")
                   .arg(m_serial);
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

    PickDialog1->setItems(confirmationLines());
    if (!Dialogs::pick(*PickDialog1)) {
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
    if (!saved) {
        // Keep every field as it is: the user can correct the cause and press save again.
        Dialogs::error(QStringLiteral("บันทึกข้อมูลไม่สำเร็จ\n") + failure);
        return;
    }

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
