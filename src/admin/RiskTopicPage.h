#pragma once

#include <QWidget>

class DataGrid;
class Query;

// For every department code that owns topics, how many are private and how many public; a click
// on a department lists its topics.
class RiskTopicPage : public QWidget {
    Q_OBJECT
public:
    explicit RiskTopicPage(QWidget* parent);

    // Reads the counts again (each time the task item is used); the topic list stays.
    void pageShown();

    void cxGridDBTableView2CellClick();

private:
    Query* QTopic;
    Query* QTopicDetail;

    DataGrid* cxGrid4;
    DataGrid* cxGrid3;
};
