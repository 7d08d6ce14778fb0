#pragma once

#include "TopicChoice.h"

#include <QWidget>

class DataGrid;
class KeyLineEdit;
class QCheckBox;
class QPushButton;
class Query;

// The topic search: lists up to 30 topics the user's department may use, and hands the chosen
// one to whoever opened it (topicChosen); it touches no other window's controls.
class TfrmSearch : public QWidget {
    Q_OBJECT
public:
    explicit TfrmSearch(QWidget* owner);

    void FormShow();
    void txtSearchKeyDown();
    void cxGrid1DBTableView1CellClick();
    void cbDetailClick();
    void edtDetailKeyDown();
    void btnSaveClick();

signals:
    void topicChosen(const TopicChoice& topic);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void runSearch(const QString& text);

    KeyLineEdit* txtSearch;
    DataGrid* cxGrid1;
    QCheckBox* cbDetail;
    KeyLineEdit* edtDetail;
    QPushButton* btnSave;
    Query* query; // objectName "Query"
    bool m_shown = false;
    bool m_failureShown = false;
};
