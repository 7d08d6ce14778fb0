#pragma once

#include "data/WriteOnce.h"

#include <QVariant>
#include <QWidget>

class DataGrid;
class LookupComboBox;
class Query;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QToolButton;

// Who is the risk person of which department: the staff holding a department's rights, giving a
// free department to a staff member, taking the rights back, and editing a holder's row.
class AccessPage : public QWidget {
    Q_OBJECT
public:
    explicit AccessPage(QWidget* parent);

    // The three lists, read when the window is shown.
    void load();

    void btnAddTopicClick();
    void btnRemoveClick();
    void cxButton2Click();
    void cxGrid1DBTableView1CellClick();
    void btnEditLineTokenClick();

private:
    enum class EditPost {
        Posted, // written, or nothing was pending
        Kept, // not written (refused, failed or taken back): the edit stays in the boxes
        Taken, // refused because the department was given meanwhile: the lists need reading
    };

    QWidget* buildAddGroup();
    QWidget* buildEditGroup();
    // Reads the holders again (keeping the focused staff member), then the free staff and the
    // free departments.
    void refreshLists();
    void reloadAccessList();
    // The lists of free staff and free departments read again.
    void refreshFreeLists();
    // The edit group shows the focused holder (the token only as dots), unless an edit of that
    // same row is pending: then the boxes keep it.
    void showCurrentRow();
    // The focus moved to another row: the pending edit of the row left is posted first; when
    // that is not possible the focus goes back to it.
    void currentRowMoved();
    void departmentChosen(const QVariant& key);

    bool hasPendingEdit() const;
    bool isOwnRow() const;
    // Posts the pending edit of the shown row through the checks and the guard of its button.
    EditPost postEdit();
    void endTokenEditing();
    // Whether the staff member's row holds the role (a null role: any) and, when checkToken, the
    // token (null: none), compared byte for byte on the server.
    bool rowHolds(const QString& cid, const QString& role, bool checkToken, const QString& token);
    static QString unknownOutcomeNote(bool unknown, const QString& again);

    Query* QRisk_Access;
    Query* QEditDepartments;
    Query* UEdit_User_access;
    Query* QAccessHeld;

    DataGrid* cxGrid1;
    QWidget* Panel3;
    QPushButton* btnRemove;
    QGroupBox* scGroupBox10;
    LookupComboBox* clcAccessUser;
    LookupComboBox* clcDepartment;
    QLineEdit* edtLineToken;
    QPushButton* btnAddTopic;
    QGroupBox* scGroupBox1;
    QLineEdit* cxDBTextEdit1;
    LookupComboBox* cxDBLookupComboBox1;
    QLineEdit* cxDBTextEdit2;
    QToolButton* btnEditLineToken;
    QPushButton* cxButton2;

    bool m_showing = false; // the controls are being filled from the row, not edited
    bool m_reloading = false; // the holders are being read again: no row is left by the user
    // The row the edit group shows, as read when it was shown.
    QString m_shownCid;
    QString m_shownName;
    QString m_shownDepartment;
    bool m_shownHasToken = false;
    // The edit not yet posted: a department chosen (null: none), a new token being typed.
    QString m_pendingDepartment;
    bool m_tokenEditing = false;

    WriteOnce m_assign;
    WriteOnce m_edit;
    WriteOnce m_revoke;
};
