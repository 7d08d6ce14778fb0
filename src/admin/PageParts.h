#pragma once

#include "core/ListRows.h"
#include "core/Topics.h"
#include "widgets/DataGrid.h"

#include <QString>
#include <QStringList>

class Connection;
class Query;
class QObject;

// Small pieces the pages of the administration window share.
namespace PageParts {

// The connection every statement of the window runs on.
Connection* connection();

// A statement owned by a page, named as the window names it.
Query* makeQuery(const char* name, const QString& sql, QObject* owner);

GridColumn textColumn(
    const QString& name, const QString& field, const QString& caption = {}, int width = 100);
GridColumn checkColumn(
    const QString& name, const QString& field, const QString& caption, int width);
GridColumn rowNumberColumn(const QString& name, const QString& caption, int width);

// The topic lists and keeping one's place in a list are shared with the risk reporting window.
inline QString topicListSql(const QString& where) { return Topics::listSql(where); }
inline void addTopicColumns(DataGrid* grid, const QStringList& names)
{
    Topics::addListColumns(grid, names);
}
using ListRows::refreshKeepingRow;

} // namespace PageParts
