#pragma once

// QPointer<Query> needs the whole class wherever this header is read.
#include "data/Query.h"

#include <QComboBox>
#include <QPointer>
#include <QVariant>

// A drop-down list over a Query: shows one column, holds the key of another. Its value is a
// key that may match no row (then itemIndex() is -1 and nothing is shown). When the list
// source is executed or closed again, the list is rebuilt and the value kept.
class LookupComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit LookupComboBox(QWidget* parent = nullptr);

    void setListSource(Query* source, const QString& keyField, const QString& listField);
    Query* listSource() const { return m_source; }

    QVariant value() const { return m_value; }
    // Keys compare as text without regard to case, as the database does.
    void setValue(const QVariant& key);

    // -1 when the value matches no row.
    int itemIndex() const { return currentIndex(); }
    // Chooses the row (its key becomes the value); -1 clears the choice (value null).
    void setItemIndex(int index);

    // The shown column of the chosen row, or empty.
    QString displayText() const;

signals:
    void valueChanged(const QVariant& value);

private:
    void rebuild();
    void selectValue();

    QPointer<Query> m_source;
    QString m_keyField;
    QString m_listField;
    QVariant m_value;
    bool m_rebuilding = false;
};
