#pragma once

#include "RiskLookups.h"

#include <QWidget>

class QLabel;
class QStackedWidget;
class Query;
class TaskItem;
class HistoryPage;
class InboxPage;
class MatrixPage;
class OverviewPage;
class TopicPage;
class WritePage;

// The risk reporting window: a task panel with the user's information on the left, and the
// pages behind it on the right. Opened as a document of the main window; destroyed on close.
// Its controls are its own: other windows and tests find them by objectName. Only the entry
// page is built with the window; each other page is built the first time it is asked for (its
// task item, or the accessor below), so a page not shown yet has no controls.
class TfrmWriteRisk : public QWidget {
    Q_OBJECT
public:
    explicit TfrmWriteRisk(QWidget* parent = nullptr);

    const RiskLookups& lookups() const { return m_lookups; }
    WritePage* entryPage() const { return writePage; }
    // The pages behind the other task items, built when first asked for.
    HistoryPage* historyPage();
    TopicPage* topicPage();
    MatrixPage* matrixPage();
    InboxPage* inboxPage();
    OverviewPage* overviewPage();

    void FormShow();
    void btnAddClick();
    void btnViewRiskClick();
    void btnAddRiskTopicClick();
    void W7TaskItem1Click();
    void btnInboxClick();
    void btnOverviewClick();

protected:
    // Coming to the front reads the inbox's count again: others acknowledge too.
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // A typed, unsaved report is never thrown away without asking.
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* buildTaskPanel();
    // Whether the logged-in account is a department's (its role is a department code, exactly):
    // only then is the inbox offered.
    bool isDepartmentAccount();
    // Signed in under a department's code (not "User"): the department's own reads apply.
    static bool hasDepartmentRole();
    // Sends the reads FormShow makes while the page is built, so the window opens in about the
    // time of its reads alone.
    void readShowListsAhead();
    // The number of reports waiting for the department, in the inbox item's caption. Read when
    // the window is shown (an error is the user's to see) and when it comes to the front again.
    void readInboxCount();
    void refreshInboxCount();
    // -1: not known.
    void showInboxCount(int count);
    // Clicks in the matrix page's grids keep the topic page's edit group in step as well, once
    // both exist.
    void linkMatrixToTopics();

    QLabel* lblCid;
    QLabel* lblFullname;
    QLabel* lblPosition;
    QLabel* lblLevelRM;

    TaskItem* btnAdd;
    TaskItem* btnViewRisk;
    TaskItem* btnAddRiskTopic;
    TaskItem* W7TaskItem1;
    TaskItem* btnInbox;
    TaskItem* btnOverview;

    QStackedWidget* RiskPageList;
    WritePage* writePage;
    HistoryPage* ViewPage = nullptr;
    TopicPage* AddTopicPage = nullptr;
    MatrixPage* MattrixPage = nullptr;
    InboxPage* m_inboxPage = nullptr;
    OverviewPage* m_overviewPage = nullptr;

    Query* QIsDepartment;
    Query* QInboxCount;

    RiskLookups m_lookups;
    bool m_shown = false;
    // Decided at show: whether the user's department keeps its own topics.
    bool m_keepsTopics = false;
};
