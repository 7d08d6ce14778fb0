#pragma once

#include "RiskLookups.h"
#include "TopicChoice.h"
#include "data/DraftStore.h"
#include "data/WriteOnce.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QPointer>
#include <QVariant>
#include <QVariantMap>
#include <QWidget>

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTimer;
class DbError;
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

    // Drafts (WritePageDraft.cpp). While a report is typed, the whole entry is kept in the
    // logged-in user's draft: a few seconds after each change, when the focus leaves the page,
    // and just before the save's insert is sent.
    // Once, when the window is first shown: offers the user's draft back, or says that its save
    // went through before the program ended; from then on the entry is kept in the draft.
    void offerDraft();
    // The user gave the entry up (closed the window): its draft goes too.
    void discardDraft();
    // Writes the draft now when the entry changed since it was last written.
    void flushDraft();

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

    // Draft steps (WritePageDraft.cpp).
    void watchEntryForDraft();
    void entryChanged();
    bool entryIsBlank() const;
    QVariantMap captureEntry() const;
    // A draft read whole, every value checked, before any control is touched: restored whole or
    // not at all (WritePageDraft.cpp).
    struct DraftEntry;
    static std::optional<DraftEntry> readDraft(const QVariantMap& draft);
    void applyDraft(const DraftEntry& entry);
    // The insert is about to go out on `session` of `server`: kept in the draft, on disk, so that
    // a run after a crash looks it up before offering the entry again.
    void recordAttempt(const Attempt& attempt, qulonglong session, const ServerIdentity& server);
    // After a save: stored (the draft goes), or not stored for certain (the draft forgets the
    // attempt), or unknown (the draft keeps it).
    void saveEnded(bool stored);
    std::optional<DraftStore> draftStore() const;
    // Writes (or, for a blank entry, removes) the draft; a failure is told once.
    void writeDraft();
    void removeDraft();
    void draftFailed(const DbError& error);
    // The HN box as a topic that needs an HN, or one that does not, leaves it.
    void showHnNeeded(bool needed);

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

    // Drafts: written once the draft (if any) has been offered, for a user with a draft key.
    bool m_draftArmed = false;
    bool m_draftDirty = false;
    bool m_draftFailureTold = false;
    QTimer* m_draftTimer = nullptr;
    // The insert sent whose row may be stored, as the draft records it; empty when none.
    QVariantMap m_pendingAttempt;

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
    // The confirmation before a save, built by the first save rather than with the page.
    PickDialog* confirmationDialog();
    PickDialog* PickDialog1 = nullptr;
};
