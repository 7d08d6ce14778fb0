#include "PickDialog.h"

#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

PickDialog::PickDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
    , m_list(new QListWidget(this))
{
    setModal(true);
    setFixedSize(280, 270);
    setSizeGripEnabled(false);

    m_list->setObjectName(QStringLiteral("list"));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setSortingEnabled(false);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A double-click (or activation) of a line must not end the dialog: nothing is connected.

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    QPushButton* cancel
        = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    ok->setObjectName(QStringLiteral("btnOK"));
    cancel->setObjectName(QStringLiteral("btnCancel"));
    // Enter anywhere in the dialog (the list included) means OK; Esc is QDialog's reject.
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(m_list, 1);
    layout->addWidget(buttons);
}

QString PickDialog::title() const { return windowTitle(); }

void PickDialog::setTitle(const QString& title) { setWindowTitle(title); }

QStringList PickDialog::items() const
{
    QStringList lines;
    lines.reserve(m_list->count());
    for (int i = 0; i < m_list->count(); ++i)
        lines << m_list->item(i)->text();
    return lines;
}

void PickDialog::setItems(const QStringList& items)
{
    m_list->clear();
    m_list->addItems(items);
    // 280 x 270 as drawn, but wide enough that a long topic name is read whole before saving.
    int widest = 0;
    for (const QString& line : items)
        widest = qMax(widest, m_list->fontMetrics().horizontalAdvance(line));
    setFixedSize(qBound(280, widest + 48, 900), 270);
}

void PickDialog::clearItems() { m_list->clear(); }

void PickDialog::addItem(const QString& item) { m_list->addItem(item); }
