#pragma once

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

// The topic lists (global, one department's, the frequency page's) select the same columns:
// detail is the topic, detail_1 the programme and detail_2 the effect. The caller adds its WHERE.
QString topicListSql(const QString& where);

// Declares the columns of a topic list. Names, in order: row number, detail, clinic, HN, DES,
// public_topic (empty: no such column), time_event, detail_1, detail_2, public_dep, risk_clinic.
void addTopicColumns(DataGrid* grid, const QStringList& names);

// Reads a list again and puts the current row back on the row with the same key (when it is
// still there): the user keeps his place after a save.
void refreshKeepingRow(Query* query, const QString& keyField);

} // namespace PageParts
