#pragma once

#include <QList>
#include <QWidget>

class QTabBar;
class QStackedWidget;
class QToolButton;
class QHBoxLayout;
class QFrame;

// Tabs with groups of large buttons (picture above caption). Minimized, it shows only the tab
// captions.
class Ribbon : public QWidget {
    Q_OBJECT
public:
    explicit Ribbon(QWidget* parent = nullptr);

    // Returns the tab's index. The objectName is set on the tab's page.
    int addTab(const QString& objectName, const QString& caption);
    // A group is a captioned frame on a tab; returns the group widget (objectName set).
    QWidget* addGroup(int tab, const QString& objectName, const QString& caption);
    // A large button in a group (objectName set, caption kept with its blanks, hint = caption).
    QToolButton* addLargeButton(
        QWidget* group, const QString& objectName, const QString& caption, const QIcon& icon);

    int tabCount() const;
    QString tabCaption(int tab) const;
    QString groupCaption(QWidget* group) const;
    int currentTab() const;
    void setCurrentTab(int tab);

    void setMinimized(bool minimized);
    bool isMinimized() const { return m_minimized; }

private:
    QTabBar* m_tabs;
    QStackedWidget* m_pages;
    bool m_minimized = false;
    // Minimized: a click on a tab shows its groups in this drop-down.
    QFrame* m_popup = nullptr;
    void showPopup(int tab);
};
