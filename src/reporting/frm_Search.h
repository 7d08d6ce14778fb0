#pragma once

#include <QPointer>
#include <QWidget>

class DataGrid;
class KeyLineEdit;
class QCheckBox;
class QPushButton;
class Query;
class TfrmWriteRisk;

// The topic search: lists up to 30 topics the user's department may use, and carries the chosen
// one into the entry page of the risk reporting window that opened it.
class TfrmSearch : public QWidget {
    Q_OBJECT
public:
    explicit TfrmSearch(TfrmWriteRisk* target);

    TfrmWriteRisk* target() const { return m_target; }

    KeyLineEdit* txtSearch;
    DataGrid* cxGrid1;
    QCheckBox* cbDetail;
    KeyLineEdit* edtDetail;
    QPushButton* btnSave;
    Query* query; // objectName "Query"

    void FormShow();
    void txtSearchKeyDown();
    void cxGrid1DBTableView1CellClick();
    void cbDetailClick();
    void edtDetailKeyDown();
    void btnSaveClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void runSearch(const QString& text);

    QPointer<TfrmWriteRisk> m_target;
    bool m_shown = false;
};
