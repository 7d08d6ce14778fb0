#pragma once

#include <QWidget>

class QLabel;
class QStackedWidget;
class Query;
class TaskItem;
class WritePage;

// The risk reporting window: a task panel with the user's information on the left, and the
// pages behind it on the right. Opened as a document of the main window; destroyed on close.
class TfrmWriteRisk : public QWidget {
    Q_OBJECT
public:
    explicit TfrmWriteRisk(QWidget* parent = nullptr);

    // The user-info labels: this window's copy of the login state.
    QLabel* lblCid;
    QLabel* lblFullname;
    QLabel* lblPosition;
    QLabel* lblLevelRM;

    TaskItem* btnAdd;
    TaskItem* btnViewRisk;
    TaskItem* btnAddRiskTopic;
    TaskItem* W7TaskItem1;

    QStackedWidget* RiskPageList;
    WritePage* writePage;
    QWidget* ViewPage;
    QWidget* AddTopicPage;
    QWidget* MattrixPage;

    Query* QRisk_main_choice;
    Query* QRisk_second_choice;
    Query* QRisk_Effect;
    Query* QDepartment;

    void FormShow();
    void btnAddClick();
    // The server's clock gives the serial number and the Thai date of the next report.
    void serialRefresh();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildTaskPanel();
    bool m_shown = false;
};
