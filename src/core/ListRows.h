#pragma once

#include <QString>
#include <QVariant>

class Query;

// Keeping the user's place in a list that is read again.
namespace ListRows {

// Makes the row whose key field holds the key current. False (current row unchanged) when no
// row has it, or the key is null.
bool selectKey(Query* query, const QString& keyField, const QVariant& key);

// Reads a list again with the same parameters and puts the current row back on the row with the
// same key (when it is still there): the user keeps his place after a save.
void refreshKeepingRow(Query* query, const QString& keyField);

} // namespace ListRows
