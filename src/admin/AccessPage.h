#pragma once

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
    QWidget* buildAddGroup();
    QWidget* buildEditGroup();
    // Re-reads the holders (keeping the focused staff member), the free staff and the free
    // departments.
    void refreshLists();
    // The edit group shows the focused holder; the token only as dots.
    void showCurrentRow();
    void departmentChosen(const QVariant& key);
    // The lists of free staff and free departments read again.
    void refreshFreeLists();
    void tokenEdited(const QString& text);

    Query* QRisk_Access;
    Query* UUser_access;
    Query* QEditDepartments;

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
    bool m_tokenEditing = false;
    QVariant m_tokenBefore; // the stored token, put back when the new one is emptied again
    bool m_departmentPending = false; // a department was chosen for the row and not yet saved
};
