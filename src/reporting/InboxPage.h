#pragma once

#include <QWidget>

class DataGrid;
class QPushButton;
class Query;

// Reports addressed to the user's department and not yet acknowledged, newest first. The writer's
// name and citizen id are not shown: the loop must not discourage reporting.
class InboxPage : public QWidget {
    Q_OBJECT
public:
    explicit InboxPage(QWidget* parent);

    // Whether the logged-in account is a department's (its role is a department code).
    bool isDepartmentAccount();
    // Reads the waiting reports afresh; the number of them.
    int load();

    void btnAcknowledgeClick();

signals:
    // The number of waiting reports after each read.
    void waitingChanged(int count);

private:
    DataGrid* cxGridInbox;
    QPushButton* btnAcknowledge;
    Query* QInbox;
    Query* UAcknowledge;
    Query* QIsDepartment;
};
