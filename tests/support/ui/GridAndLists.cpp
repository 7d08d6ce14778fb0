#include "GridAndLists.h"

#include "widgets/DataGrid.h"

#include <QComboBox>
#include <QTest>

QStringList columnTexts(const DataGrid* grid, const QString& columnName)
{
    QStringList texts;
    for (int r = 0; r < grid->rowCount(); ++r)
        texts << grid->cellText(r, columnName);
    return texts;
}

void chooseText(QComboBox* box, const QString& text)
{
    const int index = box->findText(text);
    QVERIFY2(index >= 0, qPrintable(text + " not offered in " + box->objectName()));
    box->setCurrentIndex(index);
    emit box->activated(index);
}
