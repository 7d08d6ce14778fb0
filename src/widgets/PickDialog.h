#pragma once

#include <QDialog>
#include <QStringList>

class QListWidget;

// A modal list with OK and Cancel under it. Only the button matters to the caller: a selected
// line has no effect and a double-click does not close the dialog. Shown through
// Dialogs::pick(), so tests can answer it.
class PickDialog : public QDialog {
    Q_OBJECT
public:
    explicit PickDialog(QWidget* parent = nullptr);

    QString title() const;
    void setTitle(const QString& title);

    QStringList items() const;
    void setItems(const QStringList& items);
    void clearItems();
    void addItem(const QString& item);

    QListWidget* list() const { return m_list; }

private:
    QListWidget* m_list;
};
