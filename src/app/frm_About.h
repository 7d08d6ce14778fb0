#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The program's name and version, the Qt and Connector/C libraries it runs with, its licence
// and where its settings file is: what IT staff are asked for when something goes wrong.
// Frees itself when closed.
class TfrmAbout : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAbout(QWidget* parent = nullptr);

    QLabel* lblProgram;
    QLabel* lblVersion;
    QLabel* lblQt;
    QLabel* lblConnector;
    QLabel* lblLicence;
    QLabel* lblSettings;
    QPushButton* btnOK;
};
