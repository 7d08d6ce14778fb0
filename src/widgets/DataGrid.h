#pragma once

// QPointer<Query> needs the whole class wherever this header is read.
#include "data/Query.h"

#include <QColor>
#include <QHash>
#include <QIcon>
#include <QPointer>
#include <QWidget>

#include <functional>

class QLineEdit;
class QModelIndex;
class QTableView;
class QSortFilterProxyModel;

// One declared column of a DataGrid.
struct GridColumn {
    enum Kind { Text, Check, RowNumber, PictureText };
    QString name; // objectName-like name of the column, e.g. "cxGrid1DBTableView1detail"
    QString caption; // header; empty shows the field name
    QString field; // bound field of the query; empty for a row number
    int width = 100;
    Kind kind = Text;
    // PictureText: value -> picture and text; a value not in the map shows neither, unless
    // unmappedAsText is set: then it shows its own text without a picture.
    QHash<QString, QPair<QIcon, QString>> pictures;
    bool unmappedAsText = false;
    // Text: the cell's background from its value; an invalid colour leaves the cell plain.
    std::function<QColor(const QVariant&)> background;

    // A text column bound to a field; an empty caption shows the field's name.
    static GridColumn text(
        const QString& name, const QString& field, int width, const QString& caption = {});
    // A picture-and-text column; add its pictures to `pictures`.
    static GridColumn picture(
        const QString& name, const QString& field, int width, const QString& caption = {});
    // The "[ID]" column: the row's position in the display order.
    static GridColumn rowNumber(const QString& name, const QString& caption, int width);
};

// A read-only table over a Query with declared columns, sortable by header. A row-number
// column shows the position in the current display order, from 1. The focused row is kept as
// the query's current row. An optional search box narrows the rows to those containing the text.
// A paged query is read on by the grid itself until every row is there; a read that fails shows
// the error box and leaves the list empty.
class DataGrid : public QWidget {
    Q_OBJECT
public:
    explicit DataGrid(QWidget* parent = nullptr);
    ~DataGrid() override;

    void setQuery(Query* query);
    Query* query() const { return m_query; }

    void addColumn(const GridColumn& column);
    int columnCount() const;
    int columnIndex(const QString& name) const;
    const GridColumn& column(int index) const;

    // The table view's objectName (a grid's view is named after it: "cxGrid1DBTableView1").
    void setViewName(const QString& name);

    void setSearchBoxVisible(bool visible);
    QLineEdit* searchBox() const { return m_search; }
    QTableView* view() const { return m_view; }

    // Rows as shown (after sorting and narrowing).
    int rowCount() const;
    // The text shown in a cell of a displayed row, by column name.
    QString cellText(int row, const QString& columnName) const;
    // Whether a cell shows a picture.
    bool cellHasPicture(int row, const QString& columnName) const;
    // The query row behind a displayed row.
    int sourceRow(int row) const;
    // The displayed row of a query row; -1 when it is not shown (narrowed away).
    int displayRow(int sourceRow) const;
    // Makes a displayed row current, as a click would (also sets the query's current row),
    // and emits cellClicked.
    void clickCell(int row, const QString& columnName);

protected:
    // Enter or Space on the focused row counts as a click on it, for keyboard users.
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // A cell was clicked; the query's current row is already that row.
    void cellClicked(int row, const QString& columnName);

private:
    // The view's current row follows the query's current row, and the other way round.
    void followQuery();
    void followView(const QModelIndex& current);
    void applyWidths();
    // Reads the next page of a paged query once the event loop is free.
    void readOnLater();
    // The rows read ahead, before anything is said about the rows shown.
    void showReadRows() const;

    QPointer<Query> m_query;
    QList<GridColumn> m_columns;
    QLineEdit* m_search;
    QTableView* m_view;
    class GridModel* m_model;
    QSortFilterProxyModel* m_proxy;
    bool m_applyingWidths = false;
    bool m_readScheduled = false;
};
