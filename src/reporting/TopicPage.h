#pragma once

#include "RiskLookups.h"

#include <QWidget>

class DataGrid;
class QTabWidget;
class Query;
class TopicAddForm;
class TopicBandsTab;
class TopicEditGroup;

// The department's risk topics: its own list with an add group and an edit group, the overview
// of other departments' public topics and the global ones, and the likelihood bands.
// The department is the logged-in user's risk role.
class TopicPage : public QWidget {
    Q_OBJECT
public:
    TopicPage(const RiskLookups& lookups, QWidget* parent);

    // Run when the window is shown: whether the user's department may keep its own topics.
    // Only then is the page offered.
    static bool departmentKeepsTopics();
    // Reads the department's topics again; the current row goes to the given topic when it is
    // listed. Run when the page is first shown, and after each change.
    void loadTopics(const QVariant& currentTopic = QVariant());

    void scPageControl1Change();
    void btnAddTopicClick();
    void cxButton2Click();
    // Shared by the grids of this page and of the matrix page: keeps the edit group's type in
    // step with the current topic.
    void cxGrid1DBTableView1CellClick();

private:
    QWidget* buildTopicTab();
    QWidget* buildOverviewTab();

    RiskLookups m_lookups;

    QTabWidget* scPageControl1;
    QWidget* scTabSheet1;
    QWidget* scTabSheet2;
    TopicBandsTab* scTabSheet3;

    DataGrid* cxGrid1;
    TopicAddForm* scGroupBox10;
    TopicEditGroup* scGroupBox11;
    DataGrid* cxGrid3;

    Query* QRiskTOPIC;
    Query* TopicPost;
    Query* QRiskGlobal;
    // The tab in front before the last change of tab.
    QWidget* m_shownTab = nullptr;
};
