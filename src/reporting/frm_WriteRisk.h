#pragma once

#include "RiskLookups.h"

#include <QWidget>

class QLabel;
class QStackedWidget;
class TaskItem;
class HistoryPage;
class InboxPage;
class MatrixPage;
class TopicPage;
class WritePage;

// The risk reporting window: a task panel with the user's information on the left, and the
// pages behind it on the right. Opened as a document of the main window; destroyed on close.
// Its controls are its own: other windows and tests find them by objectName.
class TfrmWriteRisk : public QWidget {
    Q_OBJECT
public:
    explicit TfrmWriteRisk(QWidget* parent = nullptr);

    const RiskLookups& lookups() const { return m_lookups; }
    WritePage* entryPage() const { return writePage; }

    void FormShow();
    void btnAddClick();
    void btnViewRiskClick();
    void btnAddRiskTopicClick();
    void W7TaskItem1Click();
    void btnInboxClick();

protected:
    // Coming to the front reads the inbox's count again: others acknowledge too.
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // A typed, unsaved report is never thrown away without asking.
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* buildTaskPanel();
    void refreshInboxCount();

    QLabel* lblCid;
    QLabel* lblFullname;
    QLabel* lblPosition;
    QLabel* lblLevelRM;

    TaskItem* btnAdd;
    TaskItem* btnViewRisk;
    TaskItem* btnAddRiskTopic;
    TaskItem* W7TaskItem1;
    TaskItem* btnInbox;

    QStackedWidget* RiskPageList;
    WritePage* writePage;
    HistoryPage* ViewPage;
    TopicPage* AddTopicPage;
    MatrixPage* MattrixPage;
    InboxPage* m_inboxPage;

    RiskLookups m_lookups;
    bool m_shown = false;
};
