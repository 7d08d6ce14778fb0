#pragma once

#include <QWidget>

class AccessPage;
class FreqPage;
class GlobalRiskPage;
class OverviewPage;
class QStackedWidget;
class RiskTopicPage;
class TaskItem;

// The risk administration window: an ordinary top-level window that frees itself when closed.
// A task panel on the left chooses one of five pages: frequency bands, the topic counts of every
// department, the global topics, the access rights of staff and the overview of every
// department's reports. Only the roles "RM" and "IT"
// open it; for anyone else it says so and goes away without showing.
class TfrmRiskMange : public QWidget {
    Q_OBJECT
public:
    explicit TfrmRiskMange(QWidget* parent = nullptr);

    void setVisible(bool visible) override;

    void FormShow();
    void W7TaskItem1Click();
    void W7TaskItem3Click();
    void W7TaskItem2Click();
    void btnAddClick();
    void btnOverviewClick();

    // The overview page, built the first time it is asked for.
    OverviewPage* overviewPage();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildTaskPanel();

    QWidget* Panel1;
    QWidget* Panel4;
    TaskItem* W7TaskItem1;
    TaskItem* W7TaskItem3;
    TaskItem* W7TaskItem2;
    TaskItem* btnAdd;
    TaskItem* btnOverview;
    QWidget* Panel2;
    QStackedWidget* JvPageList1;
    AccessPage* accessPage;
    GlobalRiskPage* globalRiskPage;
    RiskTopicPage* riskTopicPage;
    FreqPage* freqPage;
    OverviewPage* m_overviewPage = nullptr;

    bool m_shown = false;
    bool m_refused = false;
};
