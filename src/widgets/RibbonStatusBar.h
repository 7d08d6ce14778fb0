#pragma once

#include <QList>
#include <QStatusBar>

class QLabel;

// A status bar of fixed text panels counted from 0. Panel 0 shows the keyboard state (CAPS,
// NUM, SCRL, INS/OVR) as far as the platform lets the program know it.
class RibbonStatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit RibbonStatusBar(int panelCount, QWidget* parent = nullptr);

    int panelCount() const { return int(m_panels.size()); }
    QString panelText(int panel) const;
    void setPanelText(int panel, const QString& text);
    // width 0: as wide as its text. A set width grows for a text that would not fit in it.
    void setPanelWidth(int panel, int width, int minWidth);
    QLabel* panel(int panel) const { return m_panels.at(panel); }

    // Insert toggles between insert and overwrite for the whole program.
    bool overwriteMode() const { return m_overwrite; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateKeyboardPanel();
    void learnNum(bool on);
    void fitPanel(int panel);

    QList<QLabel*> m_panels;
    QList<QPair<int, int>> m_widths; // set width and minimum width per panel
    bool m_overwrite = false;
    bool m_caps = false;
    bool m_num = false;
    bool m_scroll = false;
    // A lock state is shown only once a key event has proved it.
    bool m_capsKnown = false;
    bool m_numKnown = false;
};
