#pragma once

#include "RiskLookups.h"

#include <QWidget>

class DataGrid;
class LookupComboBox;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class Query;
class TopicBandsTab;

// The department's risk topics: its own list with an add group and an edit group, the overview
// of other departments' public topics and the global ones, and the likelihood bands.
// The department is the logged-in user's risk role.
class TopicPage : public QWidget {
    Q_OBJECT
public:
    TopicPage(const RiskLookups& lookups, QWidget* parent);

    // Run when the window is shown: whether the user's department may keep its own topics.
    // When it may, its topic list is loaded. Only then is the page offered.
    bool checkAccessAddTopic();

    void scPageControl1Change();
    void btnAddTopicClick();
    void cbNeedDesClick();
    void cbPublicTopicClick();
    void cxButton2Click();
    // Shared by the grids of this page and of the matrix page: keeps the edit group's type in
    // step with the current topic.
    void cxGrid1DBTableView1CellClick();

private:
    QWidget* buildTopicTab();
    QWidget* buildAddGroup(QWidget* parent);
    QWidget* buildEditGroup(QWidget* parent);
    QWidget* buildOverviewTab();

    // TopicPageEdit.cpp
    bool checkNewTopic();
    void insertTopic();
    void resetAddGroup();
    // Reads the department's topics again; the current row stays on the given topic when it is
    // still listed.
    void loadTopics(int keepTopicId = -1);
    void bindEditGroup();
    void showCurrentTopic();
    void setTopicField(const QString& name, const QVariant& value);
    void showTopicType();

    RiskLookups m_lookups;
    bool m_showingTopic = false;

    QTabWidget* scPageControl1;
    QWidget* scTabSheet1;
    QWidget* scTabSheet2;
    TopicBandsTab* scTabSheet3;

    DataGrid* cxGrid1;

    QLineEdit* edtTopic;
    LookupComboBox* clcRisk_main_choice;
    QLineEdit* edtRisk_Clinic;
    QComboBox* cbClinic;
    LookupComboBox* clcEffect;
    QCheckBox* cbNeedHN;
    QCheckBox* cbNeedDes;
    QCheckBox* cbPublicTopic;
    QPushButton* btnAddTopic;
    QCheckBox* cbNotChange;

    QWidget* scGroupBox11;
    QLineEdit* edtDBTopic;
    LookupComboBox* cDBlcRisk_main_choice;
    QLineEdit* cxDBTextEdit1;
    QComboBox* cbDBClinic;
    LookupComboBox* cDBlcEffect;
    QPushButton* cxButton2;
    QCheckBox* cxDBCheckBox1;
    QCheckBox* cxDBCheckBox2;
    QCheckBox* cxDBCheckBox3;

    DataGrid* cxGrid3;

    Query* QRiskTOPIC;
    Query* TopicPost;
    Query* QPostClinic;
    Query* QRiskGlobal;
};
