#pragma once

#include <QWidget>

class DataGrid;
class Query;
class QGroupBox;
class TopicAddForm;
class TopicEditGroup;

// The global topics, which every department is offered: their list, adding one and editing the
// focused one.
class GlobalRiskPage : public QWidget {
    Q_OBJECT
public:
    explicit GlobalRiskPage(QWidget* parent);

    // Reads the list and the programme and effect lists again (each time the task item is used),
    // once a change waiting in the edit group is written.
    void pageShown();

    void cxButton1Click();
    void cxButton3Click();

private:
    Query* QRiskTOPIC;
    Query* QRisk_main_choice;
    Query* QRisk_Effect;
    Query* TopicPost;

    QGroupBox* scGroupBox9;
    DataGrid* cxGrid2;
    TopicAddForm* scGroupBox2;
    TopicEditGroup* scGroupBox11;
};
