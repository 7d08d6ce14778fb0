#include "LookupComboBox.h"

#include "data/Query.h"
#include "data/Values.h"

#include <QDate>
#include <QStandardItemModel>

LookupComboBox::LookupComboBox(QWidget* parent)
    : QComboBox(parent)
{
    setEditable(false);
    setInsertPolicy(QComboBox::NoInsert);
    // Sized by a text length, not by measuring every item: a list of 20,000 Thai topic names
    // would otherwise be shaped in full each time the box is laid out.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(24);
    // A choice made by the user (popup or keyboard) becomes the value.
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (m_rebuilding)
            return;
        const QVariant key = index >= 0 ? itemData(index) : QVariant();
        if (Values::sameKey(key, m_value))
            return;
        m_value = key;
        emit valueChanged(m_value);
    });
}

void LookupComboBox::setListSource(Query* source, const QString& keyField, const QString& listField)
{
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    m_keyField = keyField;
    m_listField = listField;
    if (m_source) {
        connect(m_source, &Query::reset, this, &LookupComboBox::rebuild);
        // An edited row of the list source may change a shown text.
        connect(m_source, &QAbstractItemModel::dataChanged, this, &LookupComboBox::rebuild);
        connect(m_source, &QObject::destroyed, this, &LookupComboBox::rebuild);
    }
    rebuild();
}

void LookupComboBox::rebuild()
{
    m_rebuilding = true;
    clear();
    Query* source = m_source.data();
    const int keyColumn = source ? source->fieldIndex(m_keyField) : -1;
    const int listColumn = source ? source->fieldIndex(m_listField) : -1;
    if (source && source->isOpen() && keyColumn >= 0 && listColumn >= 0) {
        // All rows in one insertion, not one model change per row.
        const int rows = source->recordCount();
        QList<QStandardItem*> items;
        items.reserve(rows);
        for (int row = 0; row < rows; ++row) {
            auto* item = new QStandardItem(Values::text(source->index(row, listColumn).data()));
            item->setData(source->index(row, keyColumn).data(), Qt::UserRole);
            items << item;
        }
        if (auto* list = qobject_cast<QStandardItemModel*>(model()))
            list->invisibleRootItem()->appendRows(items);
    }
    m_rebuilding = false;
    selectValue();
}

void LookupComboBox::selectValue()
{
    int found = -1;
    if (!m_value.isNull()) {
        for (int i = 0; i < count(); ++i) {
            if (Values::sameKey(itemData(i), m_value)) {
                found = i;
                break;
            }
        }
    }
    // Showing the value is not a choice of the user: the value stays as it was set.
    m_rebuilding = true;
    setCurrentIndex(found);
    m_rebuilding = false;
}

void LookupComboBox::setValue(const QVariant& key)
{
    const bool changed = !Values::sameKey(key, m_value);
    m_value = key;
    selectValue();
    if (changed)
        emit valueChanged(m_value);
}

void LookupComboBox::setItemIndex(int index)
{
    if (index < 0 || index >= count())
        index = -1;
    const QVariant key = index >= 0 ? itemData(index) : QVariant();
    const bool changed = !Values::sameKey(key, m_value);
    m_value = key;
    m_rebuilding = true;
    setCurrentIndex(index);
    m_rebuilding = false;
    if (changed)
        emit valueChanged(m_value);
}

QString LookupComboBox::displayText() const
{
    const int index = currentIndex();
    return index >= 0 ? itemText(index) : QString();
}
