#pragma once

#include "RiskLookups.h"
#include "TopicChoice.h"
#include "data/WriteOnce.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QPointer>
#include <QVariant>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class LookupComboBox;
class MaskedEdit;
class PickDialog;

// The entry page of the risk reporting window. The topic and everything that follows from it
// come from the topic search window (applyTopic); the user types the patient, time, severity and
// texts. The controls are the page's own.
class WritePage : public QWidget {
    Q_OBJECT
public:
    // parent: the risk window (the page is then put into its page list).
    WritePage(const RiskLookups& lookups, QWidget* parent);

    // Clears what the user typed for one report; keeps the severity choices, the mode and the
    // state the topic search set.
    void entryReset();
    // The server's clock gives the serial number and the Thai date of the next report.
    void serialRefresh();
    // Whether the user has typed something that is not saved yet (HN or a text).
    bool hasUnsavedEntry() const;
    // Carries a topic chosen in the search into the page's own controls.
    void applyTopic(const TopicChoice& topic);

    void btnHelperClick();
    void cbLockClick();
    void btnSaveRiskReportClick();

    // The severity level of the scale in use: "A".."I" or "1".."4"; empty for no type.
    QString riskLevel() const;

private:
    QWidget* buildPatientGroup();
    QWidget* buildTypeAndTopicGroups();
    QWidget* buildSeverityGroup();
    QWidget* buildClinicalScale();
    QWidget* buildNonClinicalScale();
    QWidget* buildTextGroups();
    QWidget* buildBottomStrip();

    // What one press of the save button sends.
    struct Attempt {
        QString serial, cid, thaiDate, hn, clinicChoice, level, riskClinic, event, problemSolving,
            desDepartment, department, desAppove;
        int effect = 0, mainChoice = 0, secondChoice = 0;
        QDate eventDate;
        QTime eventTime;
    };

    // Save steps (WritePageSave.cpp).
    Attempt currentAttempt() const;
    // The id of the stored row that this attempt wrote, or an invalid value.
    // With an id: only that row counts.
    QVariant findStored(const Attempt& attempt, const QVariant& id = {});
    bool checkEntry();
    QStringList confirmationLines() const;
    bool insertReport(QString* failure);
    void endOfAttempt();

    RiskLookups m_lookups;
    bool m_saving = false;
    // The save: a retry after a lost reply never stores the report twice.
    WriteOnce m_save;
    // The serial and Thai date of the next report, and the server's clock they came from.
    QDateTime m_serialMoment;
    // The moment of the serial the last stored report took: never handed out again.
    QDateTime m_storedMoment;
    QString m_serial;
    QString m_thaiDate;
    QDateTime m_serverNow;
    QElapsedTimer m_sinceServerNow;
    // The risk window this page belongs to (the stacked page list is its parent widget).
    QPointer<QWidget> m_window;

    QLabel* lblSerial;
    QLabel* lblThaidate;
    QLineEdit* edtHN;
    QLabel* lblAlret;
    MaskedEdit* scDateEdit1;
    MaskedEdit* scTimeEdit1;
    LookupComboBox* clcNeedDes;
    LookupComboBox* lcbRisk_Effect;
    QPushButton* btnHelper;
    QComboBox* CbxLavel;
    LookupComboBox* lcbRisk_main_choice;
    LookupComboBox* lcbRisk_second_choice;
    QStackedWidget* PageLavel;
    QWidget* PageCLINICAL;
    QWidget* PageNonCLINICAL;
    QRadioButton* rbClinic[9]; // rbClinicA .. rbClinicI
    QRadioButton* rbNon[4]; // rbNon1 .. rbNon4
    QLineEdit* edtRisk_Clinic_Spacial;
    QPlainTextEdit* mmEvent;
    QPlainTextEdit* mmProblem_solving;
    QLabel* Image5;
    QCheckBox* cbLock;
    QPushButton* btnSaveRiskReport;
    PickDialog* PickDialog1;
};
