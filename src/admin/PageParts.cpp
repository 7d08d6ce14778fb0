#include "PageParts.h"

#include "core/Globals.h"
#include "data/Query.h"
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
    return GridColumn::rowNumber(name, caption, width);
}

} // namespace PageParts
