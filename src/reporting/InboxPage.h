#pragma once

#include "data/WriteOnce.h"

#include <QWidget>

class DataGrid;
class QPlainTextEdit;
class QPushButton;
class Query;

// Reports addressed to the user's department and not yet acknowledged, newest first, with the
// focused one's full texts beside the list: a department acknowledges only what it could read.
// The writer's name and citizen id are not shown: the loop must not discourage reporting.
class InboxPage : public QWidget {
    Q_OBJECT
public:
    explicit InboxPage(QWidget* parent);

    // Whether the logged-in account is a department's (its role is a department code, exactly).
    bool isDepartmentAccount();
    // Reads the waiting reports afresh; the number of them.
    int load();
    // Reads only the number of waiting reports, for the task item, leaving the list as it is.
    // Silent: it runs whenever the window comes to the front, and an error box there would come
    // back at every activation. A count that cannot be read is reported as unknown.
    void refreshCount();

    void btnAcknowledgeClick();

signals:
    // The number of waiting reports after each read; -1 when it could not be read.
    void waitingChanged(int count);

private:
    // The focused report's texts in the reading pane; empty, and nothing to acknowledge,
    // without one.
    void showFocused();
    // Whether the report is acknowledged for this department.
    bool acknowledged(int id, const QString& department);

    DataGrid* cxGridInbox;
    QPlainTextEdit* mmInboxEvent;
    QPlainTextEdit* mmInboxProblem_solving;
    QPushButton* btnAcknowledge;
    Query* QInbox;
    Query* QInboxCount;
    Query* UAcknowledge;
    Query* QAcknowledged;
    Query* QIsDepartment;
    // An acknowledgement whose reply was lost is looked up before the user is told.
    WriteOnce m_acknowledge;
};
