#include "PageParts.h"

#include "core/Globals.h"
#include "data/Query.h"
#include "data/Values.h"
#include "data/frm_DataModule.h"

namespace PageParts {

Connection* connection() { return frmDataModule ? frmDataModule->TavrikConnect : nullptr; }

Query* makeQuery(const char* name, const QString& sql, QObject* owner)
{
    return windowQuery(name, sql, owner);
}

GridColumn textColumn(const QString& name, const QString& field, const QString& caption, int width)
{
    return GridColumn::text(name, field, width, caption);
}

GridColumn checkColumn(const QString& name, const QString& field, const QString& caption, int width)
{
    GridColumn c = textColumn(name, field, caption, width);
    c.kind = GridColumn::Check;
    return c;
}

GridColumn rowNumberColumn(const QString& name, const QString& caption, int width)
{
    GridColumn c = textColumn(name, QString(), caption, width);
    c.kind = GridColumn::RowNumber;
    return c;
}

QString topicListSql(const QString& where)
{
    return QStringLiteral(
               "SELECT "
               "DISTINCT(risk_second_choice.risk_second_choice_id),risk_second_choice.detail,"
               "risk_second_choice.clinic,risk_second_choice.risk_department,"
               "risk_second_choice.time_event,risk_main_choice.detail,risk_effect.detail,\n"
               "main_id,risk_main_choice,risk_effect_id,risk_second_choice_id,need_hn,need_des,"
               "public_topic,public_dep,risk_clinic \n"
               "FROM risk_second_choice \n"
               "LEFT JOIN risk_main_choice on risk_second_choice.risk_main_choice  = "
               "risk_main_choice.main_id\n"
               "LEFT JOIN risk_effect on risk_second_choice.risk_effect_id = "
               "risk_effect.effect_id\n")
        + where;
}

void addTopicColumns(DataGrid* grid, const QStringList& n)
{
    Q_ASSERT(n.size() == 11);
    grid->addColumn(rowNumberColumn(n[0], QStringLiteral("[ID]"), 40));
    grid->addColumn(textColumn(n[1], QStringLiteral("detail"), QString(), 279));
    // Wider than the old screens' widths: the headers and "NON CLINIC" show whole in the
    // program's font.
    grid->addColumn(textColumn(n[2], QStringLiteral("clinic"), QString(), 90));
    grid->addColumn(checkColumn(n[3], QStringLiteral("need_hn"), QStringLiteral("HN"), 33));
    grid->addColumn(checkColumn(n[4], QStringLiteral("need_des"), QStringLiteral("DES"), 37));
    if (!n[5].isEmpty())
        grid->addColumn(checkColumn(n[5], QStringLiteral("public_topic"), QString(), 85));
    grid->addColumn(textColumn(n[6], QStringLiteral("time_event")));
    grid->addColumn(textColumn(n[7], QStringLiteral("detail_1"), QString(), 210));
    grid->addColumn(textColumn(n[8], QStringLiteral("detail_2"), QString(), 170));
    grid->addColumn(textColumn(n[9], QStringLiteral("public_dep")));
    grid->addColumn(textColumn(n[10], QStringLiteral("risk_clinic"), QString(), 151));
}

void refreshKeepingRow(Query* query, const QString& keyField)
{
    QVariant key;
    if (query->isOpen() && query->currentRow() >= 0)
        key = query->field(keyField);
    query->refresh();
    if (key.isNull())
        return;
    for (int row = 0; row < query->recordCount(); ++row) {
        if (Values::sameKey(query->value(row, keyField), key)) {
            query->setCurrentRow(row);
            return;
        }
    }
}

} // namespace PageParts
