#pragma once

#include <QStringList>

class DataGrid;
class QComboBox;

// The texts a grid's column shows, top to bottom, as the user sees them.
QStringList columnTexts(const DataGrid* grid, const QString& columnName);

// Chooses the entry showing the text, as the user would from the list (the box's activated
// signal included). A text the list does not offer fails the test.
void chooseText(QComboBox* box, const QString& text);
