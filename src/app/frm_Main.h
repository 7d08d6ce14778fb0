#pragma once

#include <QMainWindow>

#include <functional>

class QMdiArea;
class QTimer;
class QToolButton;
class Ribbon;
class RibbonStatusBar;

// The frame of the program: ribbon, document area for the risk reporting windows, status bar
// with the login state, and the one-shot login gate.
class TfrmMainfrom : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmMainfrom(QWidget* parent = nullptr);

    Ribbon* dxRibbon1;
    QWidget* dxRibbon1Tab1;
    QWidget* dxRibbon1Tab2;
    QWidget* dxRibbon1Tab3;
    QWidget* dxBarManager1Bar1;
    QWidget* dxBarManager1Bar2;
    QWidget* dxBarManager1Bar3;
    QWidget* dxBarManager1Bar4;
    QToolButton* dxBarLargeButton2;
    QToolButton* dxBarLargeButton3;
    QToolButton* dxBarLargeButton4;
    QToolButton* dxBarLargeButton5;
    RibbonStatusBar* dxRibbonStatusBar1;
    QTimer* Timer1;
    QMdiArea* mdiArea;

    // Status bar panel texts (counted from 0): 1 citizen ID, 2 full name, 3 position, 4 role.
    QString panelText(int panel) const;
    void setPanelText(int panel, const QString& text);

    // Writes the logged-in user into the status bar and enables what the role may use.
    void showSession();

    void Timer1Timer();
    void dxBarLargeButton3Click();
    void dxBarLargeButton4Click();
    // The About box: version, libraries, licence, settings file. Needs no login.
    void dxBarLargeButton5Click();

    // Shows the login window modally and returns its result (QDialog::Accepted after a login).
    // Tests put a stand-in here so the gate runs without a modal loop.
    std::function<int()> loginRunner;

    // Names, locale and font of the program: main() and the screenshot tool start alike.
    static void prepareApplication();

protected:
    void showEvent(QShowEvent* event) override;
    // Each open report window may refuse (it holds an unsaved report): then the program stays.
    void closeEvent(QCloseEvent* event) override;

private:
    bool m_gateArmed = false;
};
