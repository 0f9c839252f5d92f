#pragma once

#include "platform/Pacer.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QString>
#include <QWidget>
#include <vector>

class QTableView;

namespace ctl {

class Grid;
class GridModel;

// One row of a grid, rows counted from 1. A light handle: valid while the row exists.
class GridRow
{
public:
    QString CellText(int column) const;
    void setCellText(int column, const QString& text);
    void setCellColor(int column, QColor color);
    void setRowColor(QColor color);

private:
    friend class Grid;
    GridRow(Grid* grid, int row) : m_grid(grid), m_row(row) {}
    Grid* m_grid;
    int m_row;
};

// One column of a grid, columns counted from 1.
class GridColumn
{
public:
    void setColumnCaption(const QString& caption);
    void setColumnWidth(int twipsWidth);

private:
    friend class Grid;
    GridColumn(Grid* grid, int column) : m_grid(grid), m_column(column) {}
    Grid* m_grid;
    int m_column;
};

// A grid of text cells on Qt's model/view. Appending and removing the last row cost O(1); the view
// learns of new and removed last rows, cell changes and the current row once a frame, so a run of
// thousands of rows costs no repaint per row. A grid that is hidden tells its view nothing. Colours given to cells and
// rows are background colours; the text stays in the window text colour, readable on every colour the program uses.
class Grid : public QWidget, private Paced
{
    Q_OBJECT
public:
    explicit Grid(QWidget* parent = nullptr);
    ~Grid() override;

    // alignment: 0 left, 1 right, 2 centred. The key is accepted and not used.
    void AddColumn(const QString& key, const QString& caption, int twipsWidth, int alignment);
    void AddRow(const QString& firstCell);
    GridRow Row(int row) { return GridRow(this, row); }
    GridColumn Column(int column) { return GridColumn(this, column); }
    int RowCount() const { return m_rowCount; }
    int ColumnCount() const { return int(m_columns.size()); }
    void Clear();
    void RemoveRow(int row);
    void Refresh();

    int gridlines() const { return m_gridlines; }
    void setGridlines(int value);
    void setMustupdate(bool value) { m_mustupdate = value; }
    void setSetupMode(int value) { m_setupMode = value; }
    int CurrentRow() const { return m_currentRow; }
    void setCurrentRow(int row);
    void setWidth(int twipsWidth);

    // What the view would show: used by tests and the accessibility layer.
    QString ColumnCaption(int column) const;
    int ColumnWidthTwips(int column) const;
    int ColumnAlignment(int column) const;
    QColor CellColor(int row, int column) const; // invalid when the cell has no colour of its own
    QTableView* view() const { return m_view; }
    QAbstractItemModel* model() const;

private:
    friend class GridRow;
    friend class GridColumn;
    friend class GridModel;
    struct ColumnData
    {
        QString caption;
        int twipsWidth = 0;
        int alignment = 0;
    };

    bool validCell(int row, int column) const;
    std::size_t index(int row, int column) const { return std::size_t(row - 1) * m_columns.size() + (column - 1); }
    void setText(int row, int column, const QString& text);
    QString text(int row, int column) const;
    void setColor(int row, int column, QColor color);
    void cellChanged(int row, int column);
    void applyColumn(int column);
    void applyPaced() override;
    void showEvent(QShowEvent* event) override;

    std::vector<ColumnData> m_columns;
    std::vector<QString> m_cells; // row-major, RowCount() x ColumnCount()
    std::vector<QRgb> m_colors;   // row-major; 0 (alpha 0) is "no colour of its own"
    int m_rowCount = 0;
    int m_gridlines = 0;
    bool m_mustupdate = true;
    int m_setupMode = 0;
    int m_currentRow = 0;
    bool m_currentRowPending = false;
    int m_dirtyTop = 0, m_dirtyBottom = 0, m_dirtyLeft = 0, m_dirtyRight = 0; // 0: nothing changed
    GridModel* m_model = nullptr;
    QTableView* m_view = nullptr;
};

} // namespace ctl
