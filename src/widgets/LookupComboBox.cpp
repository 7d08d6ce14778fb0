#include "LookupComboBox.h"

#include "data/Query.h"
#include "data/Values.h"

#include <QStandardItemModel>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <cmath>

LookupComboBox::LookupComboBox(QWidget* parent)
    : QComboBox(parent)
{
    setEditable(false);
    setInsertPolicy(QComboBox::NoInsert);
    // Sized by a text length, not by measuring every item: a list of 20,000 Thai topic names
    // would otherwise be shaped in full each time the box is laid out (see sizeHint()). Not
    // through QComboBox's size policy: choosing one builds the drop-down list with its view
    // at once, which every box of a window paid for as the window opened.
    setMinimumContentsLength(24);
    // The drop-down list is built with the box, while its window is being built and its rows
    // are still on the way, rather than when they arrive (choosing the shown column builds it),
    // when the user is waiting for the window.
    view();
    // A choice made by the user (popup or keyboard) becomes the value. Without a source (it was
    // destroyed) there is nothing to choose: the box only lets go of the rows.
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (m_rebuilding || !m_source)
            return;
        const QVariant key = keyAt(index);
        if (Values::sameKey(key, m_value))
            return;
        m_value = key;
        emit valueChanged(m_value);
    });
}

void LookupComboBox::setListSource(Query* source, const QString& keyField, const QString& listField)
{
    for (const QMetaObject::Connection& c : std::as_const(m_watch))
        disconnect(c);
    m_watch.clear();
    m_source = source;
    m_keyField = keyField;
    m_listField = listField;
    m_rebuilding = true;
    // The box's own models have the box as parent: QComboBox deletes them when replaced.
    setModel(source ? static_cast<QAbstractItemModel*>(source) : new QStandardItemModel(this));
    watchSource();
    showSource();
}

void LookupComboBox::watchSource()
{
    for (const QMetaObject::Connection& c : std::as_const(m_watch))
        disconnect(c);
    m_watch.clear();
    Query* source = m_source.data();
    if (!source)
        return;
    auto hold = [this] { m_rebuilding = true; };
    m_watch << connect(source, &QAbstractItemModel::modelAboutToBeReset, this, hold)
            << connect(source, &QAbstractItemModel::rowsAboutToBeInserted, this, hold)
            << connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this, hold)
            << connect(source, &QAbstractItemModel::modelReset, this, &LookupComboBox::showSource)
            << connect(
                   source, &QAbstractItemModel::rowsInserted, this, &LookupComboBox::selectValue)
            << connect(source, &QAbstractItemModel::rowsRemoved, this, &LookupComboBox::selectValue)
            // An edited row of the list source may change its key.
            << connect(
                   source, &QAbstractItemModel::dataChanged, this, &LookupComboBox::selectValue);
}

bool LookupComboBox::showsSource() const { return m_source && model() == m_source.data(); }

void LookupComboBox::showSource()
{
    Query* source = m_source.data();
    if (!source) {
        selectValue();
        return;
    }
    const int keyColumn = source->fieldIndex(m_keyField);
    const int listColumn = source->fieldIndex(m_listField);
    // A closed source lists no rows; an open one without the two columns lists none either.
    const bool listed = !source->isOpen() || (keyColumn >= 0 && listColumn >= 0);
    m_rebuilding = true;
    if (listed && !showsSource()) {
        setModel(source);
        watchSource();
    } else if (!listed && showsSource()) {
        setModel(new QStandardItemModel(this));
    }
    if (listed && listColumn >= 0 && listColumn != modelColumn())
        setModelColumn(listColumn);
    selectValue();
}

QVariant LookupComboBox::keyAt(int row) const
{
    if (row < 0 || row >= count() || !showsSource())
        return {};
    const int keyColumn = m_source->fieldIndex(m_keyField);
    return keyColumn >= 0 ? m_source->index(row, keyColumn).data() : QVariant();
}

void LookupComboBox::selectValue()
{
    int found = -1;
    if (!m_value.isNull() && showsSource()) {
        const int keyColumn = m_source->fieldIndex(m_keyField);
        const int rows = keyColumn >= 0 ? count() : 0;
        for (int row = 0; row < rows; ++row) {
            if (Values::sameKey(m_source->index(row, keyColumn).data(), m_value)) {
                found = row;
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
    const QVariant key = keyAt(index);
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
    if (index < 0 || !showsSource())
        return {};
    return Values::text(m_source->index(index, modelColumn()).data());
}

QSize LookupComboBox::sizeHint() const
{
    // As QComboBox sizes itself for AdjustToMinimumContentsLengthWithIcon.
    const QFontMetrics& fm = fontMetrics();
    const QSize icon = iconSize();
    QSize contents(
        minimumContentsLength() * fm.horizontalAdvance(QLatin1Char('X')) + icon.width() + 4,
        qMax(qMax(int(std::ceil(QFontMetricsF(fm).height())), 14) + 2, icon.height() + 2));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    return style()->sizeFromContents(QStyle::CT_ComboBox, &option, contents, this);
}

QSize LookupComboBox::minimumSizeHint() const { return sizeHint(); }
