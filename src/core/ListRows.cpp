#include "ListRows.h"

#include "data/Query.h"
#include "data/Values.h"

namespace ListRows {

bool selectKey(Query* query, const QString& keyField, const QVariant& key)
{
    if (key.isNull())
        return false;
    for (int row = 0; row < query->recordCount(); ++row) {
        if (Values::sameKey(query->value(row, keyField), key)) {
            query->setCurrentRow(row);
            return true;
        }
    }
    return false;
}

void refreshKeepingRow(Query* query, const QString& keyField)
{
    QVariant key;
    if (query->isOpen() && query->currentRow() >= 0)
        key = query->field(keyField);
    query->refresh();
    selectKey(query, keyField, key);
}

} // namespace ListRows
