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
// Built when first shown; the number waiting on its task item is the window's to read.
class InboxPage : public QWidget {
    Q_OBJECT
public:
    explicit InboxPage(QWidget* parent);

    // Reads the waiting reports afresh; the number of them.
    int load();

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
    Query* UAcknowledge;
    Query* QAcknowledged;
    // An acknowledgement whose reply was lost is looked up before the user is told.
    WriteOnce m_acknowledge;
};
