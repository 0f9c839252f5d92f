/*
 * Holds a table of text cells that the program changes at once, while the view follows later. Text
 * and colours sit in flat row-major vectors; the model answers the view from them, for the rows
 * published so far. A change updates the vectors, widens one rectangle of changed cells and
 * schedules a paint; applyPaced() then tells the view of rows dropped at the end, changed cells,
 * new rows and the current row, in that order. Clear(), and RemoveRow() for a published row above
 * the last, tell the view at once. Rows and columns count from 1 here, from 0 in Qt's indexes.
 */
#include "platform/Grid.h"

#include "platform/Fonts.h"
#include "platform/Numbers.h"

#include <QBrush>
#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace ctl {

// The view's window on the grid's storage: the first m_published rows. Rows appended since the
// last frame stay out of it until applyPaced() inserts them in one go.
class GridModel : public QAbstractTableModel
{
public:
    explicit GridModel(Grid* grid) : QAbstractTableModel(grid), m_grid(grid) {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : m_published;
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : m_grid->ColumnCount();
    }

    // A row that is still published but already gone from the storage passes checkIndex(). text()
    // and CellColor() then find it out of range, so it shows as an empty cell without colour.
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
            return {};
        const int row = index.row() + 1, column = index.column() + 1;
        switch (role) {
        case Qt::DisplayRole:
            return m_grid->text(row, column);
        case Qt::BackgroundRole: {
            const QColor color = m_grid->CellColor(row, column);
            return color.isValid() ? QVariant(QBrush(color)) : QVariant();
        }
        case Qt::TextAlignmentRole:
            // Handed over as a plain int because GridDelegate reads it back with toInt().
            return int(alignmentFlag(m_grid->ColumnAlignment(column)) | Qt::AlignVCenter);
        default:
            return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return m_grid->ColumnCaption(section + 1);
        return QAbstractTableModel::headerData(section, orientation, role);
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        if (!index.isValid())
            return Qt::NoItemFlags;
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    }

    static Qt::Alignment alignmentFlag(int code)
    {
        switch (code) {
        case 1:
            return Qt::AlignRight;
        case 2:
            return Qt::AlignHCenter;
        default:
            return Qt::AlignLeft;
        }
    }

private:
    friend class Grid;
    Grid* m_grid;
    // Rows the view knows of. It differs from Grid::m_rowCount between frames: lower after
    // AddRow(), higher after the last row was removed. It may change only between the model's
    // begin and end calls, or the view's own row count goes wrong.
    int m_published = 0;
};

// Paints a cell with its colour, the selection and its text, without the style's item painting,
// which would cost most of a frame while thousands of rows stream in.
class GridDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The selection hides the cell's own colour, so the background is asked for only when the row
    // isn't selected. The text keeps 2 pixels free at the left and right.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette::ColorGroup group = option.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive;
        if (selected) {
            painter->fillRect(option.rect, option.palette.brush(group, QPalette::Highlight));
        } else {
            const QVariant background = index.data(Qt::BackgroundRole);
            if (background.isValid())
                painter->fillRect(option.rect, background.value<QBrush>());
        }
        const QString text = index.data(Qt::DisplayRole).toString();
        if (text.isEmpty())
            return;
        painter->setPen(option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
        const auto alignment = Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt());
        painter->drawText(option.rect.adjusted(2, 0, -2, 0), int(alignment) | Qt::TextSingleLine, text);
    }
};

// The view lays out new rows on a timer of its own; a frame does it at once instead, so that the
// cost shows in the frame's and the pacer can space the frames by it.
class GridView : public QTableView
{
public:
    using QTableView::QTableView;
    // executeDelayedItemsLayout() is protected in Qt, hence this subclass. applyPaced() casts
    // m_view to it without a check, which holds because the constructor creates the view as a
    // GridView.
    void layoutNow() { executeDelayedItemsLayout(); }
};

// The handle stores a row number, not the row itself: after row 2 is removed, a handle for row 5
// reads what was row 6. A number out of range reads as an empty text.
QString GridRow::CellText(int column) const
{
    return m_grid->text(m_row, column);
}

void GridRow::setCellText(int column, const QString& text)
{
    m_grid->setText(m_row, column, text);
}

void GridRow::setCellColor(int column, QColor color)
{
    m_grid->setColor(m_row, column, color);
}

void GridRow::setRowColor(QColor color)
{
    for (int column = 1; column <= m_grid->ColumnCount(); ++column)
        m_grid->setColor(m_row, column, color);
}

void GridColumn::setColumnCaption(const QString& caption)
{
    if (m_column < 1 || m_column > m_grid->ColumnCount())
        return;
    m_grid->m_columns[m_column - 1].caption = caption;
    // Captions don't wait for the frame: the header is told at once.
    emit m_grid->m_model->headerDataChanged(Qt::Horizontal, m_column - 1, m_column - 1);
}

void GridColumn::setColumnWidth(int twipsWidth)
{
    if (m_column < 1 || m_column > m_grid->ColumnCount())
        return;
    m_grid->m_columns[m_column - 1].twipsWidth = twipsWidth;
    m_grid->applyColumn(m_column);
}

Grid::Grid(QWidget* parent) : QWidget(parent)
{
    setFont(layoutFont(8.25));
    m_model = new GridModel(this);
    m_view = new GridView(this);
    // setModel() gives the view its selection model, so it must come before the connection to
    // selectionModel() below.
    m_view->setModel(m_model);
    m_view->setItemDelegate(new GridDelegate(m_view));
    m_view->setShowGrid(false);
    m_view->setWordWrap(false);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);

    QHeaderView* rows = m_view->verticalHeader();
    rows->hide();
    // One fixed height serves all rows, so no row is measured by its content.
    rows->setSectionResizeMode(QHeaderView::Fixed);
    const int rowHeight = QFontMetrics(font()).height() + 4;
    rows->setMinimumSectionSize(rowHeight);
    rows->setDefaultSectionSize(rowHeight);

    QHeaderView* columns = m_view->horizontalHeader();
    // Fixed stops the user from dragging the widths; resizeSection() in applyColumn() still works.
    columns->setSectionResizeMode(QHeaderView::Fixed);
    columns->setMinimumSectionSize(0);
    columns->setHighlightSections(false);
    columns->setStretchLastSection(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);

    // A row the user picks becomes the current row, unless the program has just asked for another.
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (!m_currentRowPending)
                    m_currentRow = current.isValid() ? current.row() + 1 : 0;
            });
}

Grid::~Grid()
{
    // The view still asks the model while QWidget's destructor hides it, after the storage is gone.
    delete m_view;
    m_view = nullptr;
}

QAbstractItemModel* Grid::model() const
{
    return m_model;
}

// Columns are appended at the right. With rows present the vectors are rebuilt, because the column
// count is the stride of index(): going from 2 to 3 columns moves cell (2, 1) from position 2 to
// position 3.
void Grid::AddColumn(const QString& key, const QString& caption, int twipsWidth, int alignment)
{
    (void)key;
    const std::size_t oldColumns = m_columns.size();
    const int column = int(oldColumns) + 1;
    m_model->beginInsertColumns(QModelIndex(), column - 1, column - 1);
    if (m_rowCount > 0) {
        // Rare: widen every stored row by one cell.
        const std::size_t newColumns = oldColumns + 1;
        std::vector<QString> cells(std::size_t(m_rowCount) * newColumns);
        std::vector<QRgb> colors(cells.size(), 0);
        for (std::size_t row = 0; row < std::size_t(m_rowCount); ++row) {
            for (std::size_t c = 0; c < oldColumns; ++c) {
                cells[row * newColumns + c] = std::move(m_cells[row * oldColumns + c]);
                colors[row * newColumns + c] = m_colors[row * oldColumns + c];
            }
        }
        m_cells.swap(cells);
        m_colors.swap(colors);
    }
    // The count grows only after the cells were moved, and before endInsertColumns(), when the
    // view may ask for the new column. An alignment outside 0 to 2 becomes 0, left.
    m_columns.push_back({caption, twipsWidth, (alignment >= 0 && alignment <= 2) ? alignment : 0});
    m_model->endInsertColumns();
    // The header has a section for this column only once the insertion has ended.
    applyColumn(column);
}

// Appends a row whose other cells are empty. Without columns the row is merely counted;
// AddColumn() gives it a cell later.
void Grid::AddRow(const QString& firstCell)
{
    const std::size_t columns = m_columns.size();
    ++m_rowCount;
    m_cells.resize(m_cells.size() + columns);
    m_colors.resize(m_colors.size() + columns, 0);
    if (columns > 0)
        m_cells[index(m_rowCount, 1)] = firstCell;
    // The row takes the place of a removed one that the view still shows: all its cells are new.
    if (m_rowCount <= m_model->m_published && columns > 0) {
        // Marking the first and the last cell stretches the changed rectangle over the whole row.
        // With 5 rows published, removing row 5 and adding another leaves the counts equal, so
        // applyPaced() sees neither a removal nor an insertion and needs this mark to refresh the
        // row.
        cellChanged(m_rowCount, 1);
        cellChanged(m_rowCount, int(columns));
    }
    schedulePaint();
}

// Drops the rows and keeps the columns. A waiting request for a current row goes too, since its
// row no longer exists. With no row published the view has nothing to forget, so the reset is
// skipped.
void Grid::Clear()
{
    const bool published = m_model->m_published > 0;
    if (published)
        m_model->beginResetModel();
    m_cells.clear();
    m_colors.clear();
    m_rowCount = 0;
    m_model->m_published = 0;
    m_dirtyTop = m_dirtyBottom = m_dirtyLeft = m_dirtyRight = 0;
    m_currentRow = 0;
    m_currentRowPending = false;
    if (published)
        m_model->endResetModel();
}

void Grid::RemoveRow(int row)
{
    if (row < 1 || row > m_rowCount)
        return;
    // The last row leaves the view with the next frame: telling the view at once costs it a walk over
    // all its rows, for every row removed. Until then the view shows that row empty.
    const bool published = row <= m_model->m_published && row < m_rowCount;
    // The changed rectangle must not reach past the stored rows, as applyPaced() makes model
    // indexes from it after trimming the view. Changed rows 3 to 5 become 3 to 4 when the last
    // row, 5, goes; with 5 alone the bottom falls below the top and the rectangle is emptied.
    if (row == m_rowCount && m_dirtyBottom >= row) {
        m_dirtyBottom = row - 1;
        if (m_dirtyBottom < m_dirtyTop)
            m_dirtyTop = m_dirtyBottom = m_dirtyLeft = m_dirtyRight = 0;
    }
    if (published)
        m_model->beginRemoveRows(QModelIndex(), row - 1, row - 1);
    // The row's cells lie side by side: with 4 columns, row 3 occupies positions 8 to 11, and last
    // is 12, one past the end.
    const auto first = std::ptrdiff_t(std::size_t(row - 1) * m_columns.size());
    const auto last = first + std::ptrdiff_t(m_columns.size());
    m_cells.erase(m_cells.begin() + first, m_cells.begin() + last);
    m_colors.erase(m_colors.begin() + first, m_colors.begin() + last);
    --m_rowCount;
    if (published) {
        --m_model->m_published;
        // The changed rows below the removed one move up with it.
        if (m_dirtyTop != 0) {
            // Changed rows 4 to 6 become 3 to 5 when row 2 goes, and 4 to 5 when row 5 goes. For a
            // row not yet published none of this is needed: the rectangle covers published rows
            // only and so lies above it.
            if (row < m_dirtyTop) {
                --m_dirtyTop;
                --m_dirtyBottom;
            } else if (row <= m_dirtyBottom) {
                --m_dirtyBottom;
            }
            if (m_dirtyBottom < m_dirtyTop)
                m_dirtyTop = m_dirtyBottom = m_dirtyLeft = m_dirtyRight = 0;
        }
    }
    // m_rowCount is already the new count here. Current row 5 of 5 becomes 4 when row 5 goes, and
    // 1 of 1 becomes 0, no current row.
    if (row < m_currentRow || m_currentRow > m_rowCount)
        --m_currentRow;
    // The view may read the model again from here on, so the storage, the counts and the current
    // row have to be settled by now.
    if (published)
        m_model->endRemoveRows();
    else if (row <= m_model->m_published)
        schedulePaint();
}

void Grid::Refresh()
{
    schedulePaint();
}

void Grid::showEvent(QShowEvent* event)
{
    schedulePaint();
    QWidget::showEvent(event);
}

void Grid::setGridlines(int value)
{
    m_gridlines = value;
    m_view->setShowGrid(value != 0);
}

// 0 means no current row; a number out of range is ignored. CurrentRow() gives the new value at
// once, while the view follows with the next frame.
void Grid::setCurrentRow(int row)
{
    if (row < 0 || row > m_rowCount)
        return;
    m_currentRow = row;
    m_currentRowPending = true;
    schedulePaint();
}

void Grid::setWidth(int twipsWidth)
{
    resize(twips(twipsWidth), height());
}

QString Grid::ColumnCaption(int column) const
{
    return (column >= 1 && column <= ColumnCount()) ? m_columns[column - 1].caption : QString();
}

int Grid::ColumnWidthTwips(int column) const
{
    return (column >= 1 && column <= ColumnCount()) ? m_columns[column - 1].twipsWidth : 0;
}

int Grid::ColumnAlignment(int column) const
{
    return (column >= 1 && column <= ColumnCount()) ? m_columns[column - 1].alignment : 0;
}

// The stored value 0 stands for no colour, so a fully transparent black can't be told from it and
// comes back as an invalid colour.
QColor Grid::CellColor(int row, int column) const
{
    if (!validCell(row, column))
        return {};
    const QRgb rgba = m_colors[index(row, column)];
    return rgba != 0 ? QColor::fromRgba(rgba) : QColor();
}

bool Grid::validCell(int row, int column) const
{
    return row >= 1 && row <= m_rowCount && column >= 1 && column <= ColumnCount();
}

void Grid::setText(int row, int column, const QString& text)
{
    if (!validCell(row, column))
        return;
    QString& cell = m_cells[index(row, column)];
    // An unchanged text marks nothing, so a program may set the same values again and again
    // without causing repaints.
    if (cell == text)
        return;
    cell = text;
    cellChanged(row, column);
}

QString Grid::text(int row, int column) const
{
    return validCell(row, column) ? m_cells[index(row, column)] : QString();
}

void Grid::setColor(int row, int column, QColor color)
{
    if (!validCell(row, column))
        return;
    // An invalid colour takes the cell's own colour away.
    const QRgb rgba = color.isValid() ? color.rgba() : 0;
    QRgb& cell = m_colors[index(row, column)];
    if (cell == rgba)
        return;
    cell = rgba;
    cellChanged(row, column);
}

// Keeps one rectangle around all changes since the last frame rather than a list. Changes at (2,
// 3) and (5, 1) give rows 2 to 5 and columns 1 to 3, unchanged cells included. A top of 0 means
// empty, which works because rows count from 1.
void Grid::cellChanged(int row, int column)
{
    // A row the view hasn't seen yet arrives with all its cells when it is published.
    if (row <= m_model->m_published) {
        if (m_dirtyTop == 0) {
            m_dirtyTop = m_dirtyBottom = row;
            m_dirtyLeft = m_dirtyRight = column;
        } else {
            m_dirtyTop = std::min(m_dirtyTop, row);
            m_dirtyBottom = std::max(m_dirtyBottom, row);
            m_dirtyLeft = std::min(m_dirtyLeft, column);
            m_dirtyRight = std::max(m_dirtyRight, column);
        }
    }
    schedulePaint();
}

// The width is stored in twips, but the header takes pixels.
void Grid::applyColumn(int column)
{
    m_view->horizontalHeader()->resizeSection(column - 1, twips(m_columns[column - 1].twipsWidth));
}

// Brings the view up to date with the storage. Qt also marks a widget that was never shown as
// hidden, so the test asks for an explicit hide as well. Nothing is lost by returning early: the
// counts, the rectangle and the pending row stay, and showEvent() schedules another pass.
void Grid::applyPaced()
{
    // A grid that is kept hidden holds its rows for the program alone: no view needs them.
    if (testAttribute(Qt::WA_WState_ExplicitShowHide) && testAttribute(Qt::WA_WState_Hidden))
        return;
    // Trimming comes first, so that what follows works on rows that exist in both the storage and
    // the view. With 10 published and 8 stored, the indexes 8 and 9 go.
    if (m_model->m_published > m_rowCount) {
        m_model->beginRemoveRows(QModelIndex(), m_rowCount, m_model->m_published - 1);
        m_model->m_published = m_rowCount;
        m_model->endRemoveRows();
    }
    if (m_dirtyTop != 0) {
        emit m_model->dataChanged(m_model->index(m_dirtyTop - 1, m_dirtyLeft - 1),
                                  m_model->index(m_dirtyBottom - 1, m_dirtyRight - 1));
        m_dirtyTop = m_dirtyBottom = m_dirtyLeft = m_dirtyRight = 0;
    }
    if (m_rowCount > m_model->m_published) {
        // With 100 rows published and 350 stored, the indexes 100 to 349 arrive as one insertion.
        m_model->beginInsertRows(QModelIndex(), m_model->m_published, m_rowCount - 1);
        m_model->m_published = m_rowCount;
        m_model->endInsertRows();
        static_cast<GridView*>(m_view)->layoutNow();
    }
    // This comes last because the row asked for may have been published just above. Until then the
    // pending flag keeps current-row signals set off by the earlier steps from overwriting the
    // program's choice.
    if (m_currentRowPending) {
        m_currentRowPending = false;
        if (m_currentRow == 0) {
            m_view->setCurrentIndex(QModelIndex());
            m_view->clearSelection();
        } else if (ColumnCount() > 0) {
            // Keep the column the user is on, so that the view doesn't scroll sideways.
            const int column = std::max(0, m_view->currentIndex().column());
            const QModelIndex current = m_model->index(m_currentRow - 1, column);
            m_view->setCurrentIndex(current);
            m_view->scrollTo(current);
        }
    }
}

} // namespace ctl
