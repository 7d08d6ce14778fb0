#include "DataGrid.h"

#include <QKeyEvent>

#include "Dialogs.h"
#include "Handlers.h"
#include "data/Query.h"
#include "data/Values.h"

#include <QAbstractTableModel>
#include <QBrush>
#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int SortRole = Qt::UserRole + 1;

} // namespace

// The declared columns over the query's columns, by field name. Only the roles a cell uses are
// answered, so painting and filtering stay cheap with many rows.
GridColumn GridColumn::text(
    const QString& name, const QString& field, int width, const QString& caption)
{
    GridColumn c;
    c.name = name;
    c.field = field;
    c.width = width;
    c.caption = caption;
    return c;
}

GridColumn GridColumn::picture(
    const QString& name, const QString& field, int width, const QString& caption)
{
    GridColumn c = text(name, field, width, caption);
    c.kind = PictureText;
    return c;
}

GridColumn GridColumn::rowNumber(const QString& name, const QString& caption, int width)
{
    GridColumn c;
    c.name = name;
    c.caption = caption;
    c.width = width;
    c.kind = RowNumber;
    return c;
}

// The declared columns over the query's rows. Rows that the grid reads on in the background are
// shown in one step, not page by page: rows added below the screen make the view lay out and
// paint every visible row again, which for a long list cost more than reading it.
class GridModel : public QAbstractTableModel {
public:
    GridModel(const QList<GridColumn>* columns, QObject* parent)
        : QAbstractTableModel(parent)
        , m_columns(columns)
    {
    }

    void setQuery(Query* query)
    {
        beginResetModel();
        if (m_query)
            disconnect(m_query, nullptr, this, nullptr);
        m_query = query;
        if (m_query) {
            connect(m_query, &QAbstractItemModel::modelAboutToBeReset, this,
                [this] { beginResetModel(); });
            connect(m_query, &QAbstractItemModel::modelReset, this, [this] {
                m_shown = m_query->rowCount();
                m_sinceShown.start();
                resolveFields();
                endResetModel();
            });
            // Rows a window read for itself are shown at once, with any read ahead before them.
            connect(m_query, &QAbstractItemModel::rowsInserted, this, [this] {
                if (!m_readingAhead)
                    showAll();
            });
            connect(m_query, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex& from, const QModelIndex& to) {
                    const int last = qMin(to.row(), m_shown - 1);
                    if (columnCount() > 0 && from.row() <= last)
                        emit dataChanged(index(from.row(), 0), index(last, columnCount() - 1));
                });
            connect(m_query, &QObject::destroyed, this, [this] {
                beginResetModel();
                m_fields.clear();
                m_shown = 0;
                endResetModel();
            });
        }
        m_shown = m_query ? m_query->rowCount() : 0;
        m_sinceShown.start();
        resolveFields();
        endResetModel();
    }

    // Reads the next page of the query without showing it yet: it is shown with the others once
    // every row is there, when the view or a caller needs it, and on a very long list every so
    // often, so that the scroll bar follows.
    void readAhead()
    {
        if (!m_query)
            return;
        if (m_query->canFetchMore({})) {
            m_readingAhead = true;
            m_query->fetchMore({});
            m_readingAhead = false;
        }
        if (m_query && (!m_query->canFetchMore({}) || m_sinceShown.hasExpired(showEveryMs)))
            showAll();
    }

    // Every row the query has read.
    void showAll()
    {
        if (!m_query || m_shown >= m_query->rowCount())
            return;
        m_sinceShown.start();
        beginInsertRows({}, m_shown, m_query->rowCount() - 1);
        m_shown = m_query->rowCount();
        endInsertRows();
    }

    // A view reads on (it shows the last row): what was read ahead, else the next page at once.
    bool canFetchMore(const QModelIndex& parent) const override
    {
        return !parent.isValid() && m_query
            && (m_shown < m_query->rowCount() || m_query->canFetchMore(parent));
    }
    void fetchMore(const QModelIndex& parent) override
    {
        if (parent.isValid() || !m_query)
            return;
        if (m_shown < m_query->rowCount())
            showAll();
        else
            m_query->fetchMore(parent);
    }

    // The declared columns changed.
    void columnsChanged()
    {
        beginResetModel();
        resolveFields();
        endResetModel();
    }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : m_shown;
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_columns->size());
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        if (!index.isValid())
            return Qt::NoItemFlags;
        // Read-only: a check column shows its mark but cannot be ticked.
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0
            && section < m_columns->size()) {
            const GridColumn& c = m_columns->at(section);
            return c.caption.isEmpty() ? c.field : c.caption;
        }
        return QAbstractTableModel::headerData(section, orientation, role);
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole && role != Qt::DecorationRole && role != Qt::CheckStateRole
            && role != SortRole && role != Qt::TextAlignmentRole && role != Qt::BackgroundRole)
            return {};
        if (!index.isValid() || !m_query)
            return {};
        const int column = index.column();
        const GridColumn& c = m_columns->at(column);
        switch (c.kind) {
        case GridColumn::Text:
            if (role == Qt::DisplayRole)
                return Values::text(raw(index.row(), column));
            if (role == SortRole) {
                const QVariant v = raw(index.row(), column);
                return v.isNull() ? QVariant() : v;
            }
            if (role == Qt::BackgroundRole && c.background) {
                const QColor colour = c.background(raw(index.row(), column));
                return colour.isValid() ? QVariant(QBrush(colour)) : QVariant();
            }
            return {};
        case GridColumn::Check:
            if (role == Qt::CheckStateRole)
                return Values::toBool(raw(index.row(), column)) ? Qt::Checked : Qt::Unchecked;
            if (role == SortRole)
                return int(Values::toBool(raw(index.row(), column)));
            return {};
        case GridColumn::RowNumber:
            // The number itself is the position in the display order: the proxy gives it.
            if (role == SortRole)
                return index.row();
            if (role == Qt::TextAlignmentRole)
                return int(Qt::AlignRight | Qt::AlignVCenter);
            return {};
        case GridColumn::PictureText: {
            if (role == Qt::TextAlignmentRole || role == Qt::CheckStateRole)
                return {};
            const QString value = raw(index.row(), column).toString();
            const auto it = c.pictures.constFind(value);
            if (it == c.pictures.constEnd()) {
                if (c.unmappedAsText && role != Qt::DecorationRole)
                    return value;
                return role == SortRole ? QVariant(QString()) : QVariant(); // sorts as shown
            }
            if (role == Qt::DecorationRole)
                return it->first;
            return it->second;
        }
        }
        return {};
    }

    // What a cell shows as text (empty for check and row-number columns).
    QString shownText(int row, int column) const
    {
        const GridColumn& c = m_columns->at(column);
        if (c.kind == GridColumn::Text)
            return Values::text(raw(row, column));
        if (c.kind == GridColumn::PictureText) {
            const QString value = raw(row, column).toString();
            const auto it = c.pictures.constFind(value);
            if (it == c.pictures.constEnd())
                return c.unmappedAsText ? value : QString();
            return it->second;
        }
        return QString();
    }

private:
    QVariant raw(int row, int column) const
    {
        const int field = column < m_fields.size() ? m_fields.at(column) : -1;
        if (field < 0)
            return {};
        return m_query->index(row, field).data(Qt::DisplayRole);
    }

    void resolveFields()
    {
        m_fields.clear();
        for (const GridColumn& c : *m_columns)
            m_fields << (m_query && !c.field.isEmpty() ? m_query->fieldIndex(c.field) : -1);
    }

    static constexpr qint64 showEveryMs = 500;

    const QList<GridColumn>* m_columns;
    QPointer<Query> m_query;
    QList<int> m_fields; // query column of each declared column, -1 for none
    int m_shown = 0; // the query's first rows, those the view knows of
    bool m_readingAhead = false;
    QElapsedTimer m_sinceShown;
};

namespace {

// Sorting by header and narrowing by the search text; numbers the displayed rows.
class GridProxy : public QSortFilterProxyModel {
public:
    GridProxy(GridModel* model, const QList<GridColumn>* columns, QObject* parent)
        : QSortFilterProxyModel(parent)
        , m_model(model)
        , m_columns(columns)
    {
        setSourceModel(model);
        setSortRole(SortRole);
        setSortCaseSensitivity(Qt::CaseInsensitive);
        setSortLocaleAware(true);
    }

    void setSearchText(const QString& text)
    {
        if (text == m_search)
            return;
        m_search = text;
        invalidateFilter();
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::DisplayRole && index.isValid()
            && m_columns->at(index.column()).kind == GridColumn::RowNumber)
            return QString::number(index.row() + 1);
        return QSortFilterProxyModel::data(index, role);
    }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override
    {
        if (m_search.isEmpty() || sourceParent.isValid())
            return true;
        for (int column = 0; column < m_columns->size(); ++column) {
            if (m_model->shownText(sourceRow, column).contains(m_search, Qt::CaseInsensitive))
                return true;
        }
        return false;
    }

private:
    GridModel* m_model;
    const QList<GridColumn>* m_columns;
    QString m_search;
};

} // namespace

DataGrid::DataGrid(QWidget* parent)
    : QWidget(parent)
    , m_search(new QLineEdit(this))
    , m_view(new QTableView(this))
    , m_model(new GridModel(&m_columns, this))
    , m_proxy(new GridProxy(m_model, &m_columns, this))
{
    m_search->setObjectName(QStringLiteral("searchBox"));
    m_search->setClearButtonEnabled(true);
    m_search->setVisible(false);

    m_view->setObjectName(QStringLiteral("view"));
    m_view->setModel(m_proxy);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setWordWrap(false);
    m_view->verticalHeader()->hide();
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->horizontalHeader()->setHighlightSections(false);
    // Rows come in the query's order until a header is clicked (a third click restores it).
    m_view->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_view->horizontalHeader()->setSortIndicatorClearable(true);
    m_view->setSortingEnabled(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_search);
    layout->addWidget(m_view, 1);

    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this](const QModelIndex& current) { followView(current); });
    connect(m_view, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        if (!m_query || !index.isValid())
            return;
        // Moving there may have failed (an edited row that could not be posted; already
        // reported): then the handlers must not see another row as current.
        if (m_query->currentRow() != m_proxy->mapToSource(index).row())
            return;
        emit cellClicked(index.row(), m_columns.at(index.column()).name);
    });
    m_view->installEventFilter(this);
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        static_cast<GridProxy*>(m_proxy)->setSearchText(text);
        followQuery();
        // The current row was narrowed away: the first row shown takes its place.
        if (!m_view->currentIndex().isValid() && m_proxy->rowCount() > 0)
            m_view->selectionModel()->setCurrentIndex(m_proxy->index(0, 0),
                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    });
    // Declaring a column resets the model and the header falls back to default widths: after
    // every reset the declared widths (or the user's, once he drags a border) are applied.
    connect(m_proxy, &QAbstractItemModel::modelAboutToBeReset, this,
        [this] { m_applyingWidths = true; });
    connect(m_proxy, &QAbstractItemModel::modelReset, this, [this] { applyWidths(); });
    connect(m_view->horizontalHeader(), &QHeaderView::sectionResized, this,
        [this](int section, int, int size) {
            if (!m_applyingWidths && section >= 0 && section < m_columns.size())
                m_columns[section].width = size;
        });
}

DataGrid::~DataGrid()
{
    // The view and the models read m_columns: they must go before it does, not later with the
    // other children.
    delete m_view;
    delete m_proxy;
    delete m_model;
}

void DataGrid::setViewName(const QString& name) { m_view->setObjectName(name); }

void DataGrid::setQuery(Query* query)
{
    if (m_query)
        disconnect(m_query, nullptr, this, nullptr);
    m_query = query;
    m_model->setQuery(query);
    if (m_query) {
        connect(m_query, &Query::currentRowChanged, this, [this] { followQuery(); });
        connect(m_query, &Query::reset, this, [this] {
            followQuery();
            readOnLater();
        });
        // Shown once the read that failed is over; the query has emptied the list. Any read of
        // this list counts, the view's own when the user scrolls to the end included.
        connect(
            m_query, &Query::readFailed, this,
            [](const QString& message) { Dialogs::error(message); }, Qt::QueuedConnection);
    }
    followQuery();
    readOnLater();
}

void DataGrid::readOnLater()
{
    // A paged query shows its first page at once; the grid reads the others in turn, one page
    // per pass of the event loop, so the window answers the user in between and every row is
    // there soon after. The rows read are shown together (see GridModel), so the rows on screen
    // are not laid out and painted again for every page.
    if (m_readScheduled || !m_query)
        return;
    if (!m_query->canFetchMore({})) {
        m_model->showAll(); // a window's own read may have taken the last page
        return;
    }
    m_readScheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_readScheduled = false;
            // A statement is under way (its progress box up): the next page waits for it.
            if (Connection::isWaiting()) {
                m_readScheduled = true;
                QTimer::singleShot(100, this, [this] {
                    m_readScheduled = false;
                    readOnLater();
                });
                return;
            }
            m_model->readAhead();
            readOnLater();
        },
        Qt::QueuedConnection);
}

void DataGrid::addColumn(const GridColumn& column)
{
    m_columns.append(column);
    m_model->columnsChanged();
    followQuery();
}

int DataGrid::columnCount() const { return int(m_columns.size()); }

int DataGrid::columnIndex(const QString& name) const
{
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns.at(i).name == name)
            return i;
    }
    // Failing a column of that name, the column bound to that field.
    for (int i = 0; i < m_columns.size(); ++i) {
        if (!m_columns.at(i).field.isEmpty()
            && m_columns.at(i).field.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

const GridColumn& DataGrid::column(int index) const { return m_columns.at(index); }

void DataGrid::setSearchBoxVisible(bool visible)
{
    if (!visible)
        m_search->clear();
    m_search->setVisible(visible);
}

void DataGrid::showReadRows() const { m_model->showAll(); }

int DataGrid::rowCount() const
{
    showReadRows();
    return m_proxy->rowCount();
}

QString DataGrid::cellText(int row, const QString& columnName) const
{
    showReadRows();
    const int column = columnIndex(columnName);
    if (column < 0)
        return QString();
    return m_proxy->index(row, column).data(Qt::DisplayRole).toString();
}

bool DataGrid::cellHasPicture(int row, const QString& columnName) const
{
    showReadRows();
    const int column = columnIndex(columnName);
    if (column < 0)
        return false;
    const QVariant v = m_proxy->index(row, column).data(Qt::DecorationRole);
    return v.isValid() && !v.value<QIcon>().isNull();
}

int DataGrid::sourceRow(int row) const
{
    showReadRows();
    if (row < 0 || row >= m_proxy->rowCount() || m_columns.isEmpty())
        return -1;
    return m_proxy->mapToSource(m_proxy->index(row, 0)).row();
}

int DataGrid::displayRow(int sourceRow) const
{
    showReadRows();
    if (sourceRow < 0 || sourceRow >= m_model->rowCount() || m_columns.isEmpty())
        return -1;
    return m_proxy->mapFromSource(m_model->index(sourceRow, 0)).row();
}

void DataGrid::clickCell(int row, const QString& columnName)
{
    showReadRows();
    if (!m_query || row < 0 || row >= m_proxy->rowCount() || m_columns.isEmpty())
        return;
    const int column = qMax(0, columnIndex(columnName));
    const QModelIndex index = m_proxy->index(row, column);
    const QModelIndex current = m_view->currentIndex();
    const bool sameRow = current.isValid() && current.row() == row;
    m_view->selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (sameRow)
        followView(index); // the row did not change, so no signal did it
    if (m_query->currentRow() != sourceRow(row))
        return;
    const int named = columnIndex(columnName);
    emit cellClicked(row, named >= 0 ? m_columns.at(named).name : columnName);
}

void DataGrid::followView(const QModelIndex& current)
{
    if (!m_query || !current.isValid())
        return;
    const int row = m_proxy->mapToSource(current).row();
    if (row < 0 || row == m_query->currentRow())
        return;
    // Moving off an edited row posts it; when that fails the view goes back to the query's row
    // once the click or key that moved it is over.
    if (!guarded([&] { m_query->setCurrentRow(row); }))
        QMetaObject::invokeMethod(
            this, [this] { followQuery(); }, Qt::QueuedConnection);
}

void DataGrid::followQuery()
{
    QItemSelectionModel* selection = m_view->selectionModel();
    const QModelIndex current = m_view->currentIndex();
    const int row = m_query ? m_query->currentRow() : -1;
    if (row >= m_model->rowCount())
        m_model->showAll();
    QModelIndex target;
    if (row >= 0 && row < m_model->rowCount() && !m_columns.isEmpty()) {
        const int column = current.isValid() ? current.column() : 0;
        target = m_proxy->mapFromSource(m_model->index(row, column));
    }
    if (!target.isValid()) {
        // No row, or the query's row is not shown (narrowed away).
        if (current.isValid() || selection->hasSelection())
            selection->clear();
        return;
    }
    if (current.isValid() && current.row() == target.row()) {
        if (!selection->isRowSelected(target.row(), QModelIndex()))
            selection->select(
                target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        return;
    }
    selection->setCurrentIndex(
        target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_view->scrollTo(target);
}

void DataGrid::applyWidths()
{
    m_applyingWidths = true;
    for (int i = 0; i < m_columns.size(); ++i)
        m_view->setColumnWidth(i, m_columns.at(i).width);
    m_applyingWidths = false;
}

bool DataGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const QModelIndex current = m_view->currentIndex();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)
            && current.isValid() && m_query
            && m_query->currentRow() == m_proxy->mapToSource(current).row()) {
            emit cellClicked(current.row(), m_columns.at(current.column()).name);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
