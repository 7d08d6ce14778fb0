#pragma once

#include <QWidget>

class DataGrid;
class LookupComboBox;
class Query;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The frequency bands of a department's topics: for each likelihood level the range of report
// counts that gives it, at most four bands per topic and department. The risk matrix reads them.
class FreqPage : public QWidget {
    Q_OBJECT
public:
    explicit FreqPage(QWidget* parent);

    // Reads the department list again (each time the task item is used).
    void pageShown();

    void cxButton4Click();
    void cxGridDBTableView4CellClick();
    void btnAddFreqClick();

private:
    QWidget* buildAddGroup();
    // The bands of the focused topic in the department the topic list was read for.
    void bandReload();
    // The focused topic's name and bands, or none.
    void showCurrentTopic();

    Query* QDepartment;
    Query* QRiskTOPIC2;
    Query* RecFreq;
    Query* InFreq;
    // The department whose topics the list shows (the one the department box shows): bands are
    // read and written for it.
    QString m_topicDepartment;

    QWidget* Panel5;
    LookupComboBox* clcDepartment2;
    QPushButton* cxButton4;
    QGroupBox* scGroupBox3;
    DataGrid* cxGrid5;
    QGroupBox* scGroupBox4;
    DataGrid* cxGrid6;
    QGroupBox* GroupBox1;
    QLineEdit* DBEdit1;
    QLineEdit* edtMin;
    QLabel* Label1;
    QLineEdit* edtMax;
    QComboBox* cbPattern;
    QComboBox* cbScore;
    QPushButton* btnAddFreq;
};
