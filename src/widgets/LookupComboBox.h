#pragma once

// QPointer<Query> needs the whole class wherever this header is read.
#include "data/Query.h"

#include <QComboBox>
#include <QList>
#include <QPointer>
#include <QVariant>

// A drop-down list over a Query: shows one column, holds the key of another. Its value is a
// key that may match no row (then itemIndex() is -1 and nothing is shown). The list is the
// statement's own rows (the query is the box's model), never a copy: a list of 20,000 topics
// costs nothing to show. When the list source is executed or closed again, the value is kept
// and shown at its new row, if any.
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

    // Wide enough for a text of minimumContentsLength() characters and an icon, however long
    // the rows are; none of them is measured.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void valueChanged(const QVariant& value);

private:
    // The source's rows after a reset: its columns may have moved, the value's row too.
    void showSource();
    // (Re)connects to the source's changes; always after setModel(), so that these run after
    // QComboBox's own handling of the same signals.
    void watchSource();
    void selectValue();
    // The key of a row of the shown model; null for none.
    QVariant keyAt(int row) const;
    bool showsSource() const;

    QPointer<Query> m_source;
    QString m_keyField;
    QString m_listField;
    QVariant m_value;
    QList<QMetaObject::Connection> m_watch;
    // Set while the rows change under the box: QComboBox moves its current row then, which is
    // not a choice of the user.
    bool m_rebuilding = false;
};
