/*
 * Exercises the grid control through two sides that may differ for a while: its own row storage,
 * counted from 1 and readable as soon as it is written, and the Qt model behind its QTableView,
 * counted from 0. Added rows, cell changes and the current row reach the model and view with
 * ctl::Pacer::flush(), which stands for a frame here, whereas captions, widths and Clear act at
 * once. So a typical test writes to the grid, checks the storage, flushes, then checks what the
 * view shows. Column widths go in as twips, 15 to a pixel, and come out as header sections in
 * pixels.
 */
#include "platform/Grid.h"
#include "platform/Numbers.h"
#include "platform/Pacer.h"

#include <QAbstractItemModelTester>
#include <QBrush>
#include <QFontMetrics>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QtTest>
#include <algorithm>
#include <memory>

using ctl::Grid;

namespace {

// A grid with the three columns the program's lists use most.
std::unique_ptr<Grid> makeGrid()
{
    // Widths are in twips, so the header sections come out 40, 60 and 100 pixels wide. The last
    // argument is the alignment code: 1 is right, 2 centred, 0 left.
    auto grid = std::make_unique<Grid>();
    grid->AddColumn("a", "Coup", 600, 1);
    grid->AddColumn("b", "Number", 900, 2);
    grid->AddColumn("c", "Remark", 1500, 0);
    return grid;
}

// Appends rows whose first cell is their own number and whose second is "n" plus that number, so a
// test can tell after a removal which row a text came from. On a grid of 10 rows the next one gets
// "11" and "n11".
void addRows(Grid& grid, int count)
{
    for (int i = 0; i < count; ++i) {
        // RowCount() is read before the row exists, hence the + 1; on the next line the row has
        // been added and RowCount() is already its number.
        grid.AddRow(ctl::numText(grid.RowCount() + 1));
        grid.Row(grid.RowCount()).setCellText(2, QStringLiteral("n%1").arg(grid.RowCount()));
    }
}

// Reads the text through the model, as the view does, so it lags behind CellText() until a flush.
// Row and column count from 1 like the grid's. A row the model doesn't have yet gives an invalid
// index and therefore an empty string.
QString shown(const Grid& grid, int row, int column)
{
    return grid.model()->index(row - 1, column - 1).data(Qt::DisplayRole).toString();
}

// Counterpart of shown() for backgrounds. A cell without a colour yields an invalid QColor, the
// same value CellColor() returns for it, so both can be compared with one expected value.
QColor shownBackground(const Grid& grid, int row, int column)
{
    const QVariant value = grid.model()->index(row - 1, column - 1).data(Qt::BackgroundRole);
    return value.isValid() ? value.value<QBrush>().color() : QColor();
}

} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data fills a table first, and the
// test of the same name then runs once per table row with a new grid, reading its values with
// QFETCH.
class TestGrid : public QObject
{
    Q_OBJECT
private slots:
    void viewSetup();
    void columns_data();
    void columns();
    void columnChangesAndCaptions();
    void cells_data();
    void cells();
    void colors();
    void emptyGridIsHarmless();
    void addColumnKeepsCells_data();
    void addColumnKeepsCells();
    void clearThenAddRow_data();
    void clearThenAddRow();
    void removeRow_data();
    void removeRow();
    void hiddenGridTellsItsViewNothing();
    void viewLearnsOncePerFrame();
    void currentRow();
    void modelTester();
    void manyRows();
};

void TestGrid::viewSetup()
{
    auto grid = makeGrid();
    QTableView* view = grid->view();
    QCOMPARE(view->model(), grid->model());
    QVERIFY(!view->showGrid());
    QCOMPARE(grid->gridlines(), 0);
    // The number itself is kept and read back, while the view only knows lines on or off: 3 turns
    // them on, 0 turns them off again.
    grid->setGridlines(3);
    QVERIFY(view->showGrid());
    QCOMPARE(grid->gridlines(), 3);
    grid->setGridlines(0);
    QVERIFY(!view->showGrid());

    QVERIFY(view->verticalHeader()->isHidden());
    QVERIFY(!view->horizontalHeader()->isHidden());
    // Rows are as high as a line of the view's font plus 4 pixels, so this expectation follows the
    // font of the machine running the test.
    QCOMPARE(view->verticalHeader()->defaultSectionSize(), QFontMetrics(view->font()).height() + 4);
    QCOMPARE(view->verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    QCOMPARE(view->editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(view->selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(view->selectionBehavior(), QAbstractItemView::SelectRows);

    grid->resize(100, 80);
    // setWidth() takes twips while resize() takes pixels: 4500 / 15 = 300 pixels wide, and the
    // height of 80 stays.
    grid->setWidth(4500);
    QCOMPARE(grid->size(), QSize(300, 80));
    grid->show();
    // Qt delivers the resize of a hidden widget when it is shown, so the view's geometry is
    // compared only once the window is exposed.
    QVERIFY(QTest::qWaitForWindowExposed(grid.get()));
    QCOMPARE(view->geometry(), grid->rect());
}

// The stored code is listed apart from the one passed in because a code outside the known ones
// isn't kept: 5 reads back as 0 and aligns left. A width of 0 is allowed and gives a section of 0
// pixels.
void TestGrid::columns_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("twipsWidth");
    QTest::addColumn<int>("storedCode");
    QTest::addColumn<int>("flag");

    QTest::newRow("left") << 0 << 1200 << 0 << int(Qt::AlignLeft);
    QTest::newRow("right") << 1 << 300 << 1 << int(Qt::AlignRight);
    QTest::newRow("centred") << 2 << 2000 << 2 << int(Qt::AlignHCenter);
    QTest::newRow("unknown code reads as left") << 5 << 15 << 0 << int(Qt::AlignLeft);
    QTest::newRow("zero width") << 1 << 0 << 1 << int(Qt::AlignRight);
}

void TestGrid::columns()
{
    QFETCH(int, code);
    QFETCH(int, twipsWidth);
    QFETCH(int, storedCode);
    QFETCH(int, flag);

    Grid grid;
    // A first column of fixed width shows that adding the second leaves its neighbour alone: 900 /
    // 15 = 60 pixels.
    grid.AddColumn("first", "First", 900, 0);
    grid.AddColumn("key", "Caption", twipsWidth, code);
    QCOMPARE(grid.ColumnCount(), 2);
    QCOMPARE(grid.ColumnCaption(2), QStringLiteral("Caption"));
    QCOMPARE(grid.ColumnWidthTwips(2), twipsWidth);
    QCOMPARE(grid.ColumnAlignment(2), storedCode);
    QCOMPARE(grid.view()->horizontalHeader()->sectionSize(1), ctl::twips(twipsWidth));
    QCOMPARE(grid.view()->horizontalHeader()->sectionSize(0), 60);

    // Alignment is asked of a cell, and the model has no cell until a row has reached it, so a row
    // is added and flushed first.
    grid.AddRow("x");
    ctl::Pacer::flush();
    // The code sets only the horizontal part; text is centred vertically whatever the code.
    QCOMPARE(grid.model()->index(0, 1).data(Qt::TextAlignmentRole).toInt(), flag | int(Qt::AlignVCenter));
}

void TestGrid::columnChangesAndCaptions()
{
    auto grid = makeGrid();
    QHeaderView* header = grid->view()->horizontalHeader();
    QCOMPARE(grid->model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Number"));

    // The spy has to exist before the changes. It ends at one signal although two columns change,
    // because a new caption goes through the model and a new width goes straight to the header.
    QSignalSpy headerChanged(grid->model(), &QAbstractItemModel::headerDataChanged);
    grid->Column(2).setColumnCaption("Zahl");
    grid->Column(3).setColumnWidth(3000);
    // Both show at once, without waiting for a frame.
    QCOMPARE(headerChanged.count(), 1);
    QCOMPARE(grid->model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Zahl"));
    QCOMPARE(grid->ColumnCaption(2), QStringLiteral("Zahl"));
    QCOMPARE(grid->ColumnWidthTwips(3), 3000);
    QCOMPARE(header->sectionSize(2), 200);

    // Columns that don't exist are ignored.
    grid->Column(0).setColumnCaption("none");
    grid->Column(4).setColumnWidth(100);
    QCOMPARE(grid->ColumnCount(), 3);
    QCOMPARE(grid->ColumnCaption(4), QString());
    QCOMPARE(grid->ColumnWidthTwips(0), 0);
}

// Two rows and three columns make cells 1,1 to 2,3 valid. The other entries step just outside each
// edge, and one is negative in both directions.
void TestGrid::cells_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("valid");

    QTest::newRow("first cell") << 1 << 1 << true;
    QTest::newRow("last cell") << 2 << 3 << true;
    QTest::newRow("row 0") << 0 << 1 << false;
    QTest::newRow("row past end") << 3 << 1 << false;
    QTest::newRow("column 0") << 1 << 0 << false;
    QTest::newRow("column past end") << 1 << 4 << false;
    QTest::newRow("negative") << -1 << -1 << false;
}

void TestGrid::cells()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(bool, valid);

    auto grid = makeGrid();
    grid->AddRow("first");
    grid->AddRow("second");
    QCOMPARE(grid->Row(1).CellText(1), QStringLiteral("first"));
    QCOMPARE(grid->Row(2).CellText(1), QStringLiteral("second"));
    QVERIFY(grid->Row(1).CellText(2).isEmpty());
    QVERIFY(grid->Row(2).CellText(3).isEmpty());

    // Row() may be called with a number that doesn't exist; writing through the result is then
    // ignored, and reading gives an empty text or an invalid colour.
    grid->Row(row).setCellText(column, "text");
    grid->Row(row).setCellColor(column, Qt::red);
    QCOMPARE(grid->Row(row).CellText(column), valid ? QStringLiteral("text") : QString());
    QCOMPARE(grid->CellColor(row, column), valid ? QColor(Qt::red) : QColor());

    // The write touched that one cell only.
    int written = 0, colored = 0;
    // Looks at all six cells, so a bad position that landed in some other cell would be counted
    // too. A comparison adds 1 when true.
    for (int r = 1; r <= 2; ++r) {
        for (int c = 1; c <= 3; ++c) {
            written += grid->Row(r).CellText(c) == QStringLiteral("text");
            colored += grid->CellColor(r, c).isValid();
        }
    }
    QCOMPARE(written, valid ? 1 : 0);
    QCOMPARE(colored, valid ? 1 : 0);
    QCOMPARE(grid->RowCount(), 2);
}

void TestGrid::colors()
{
    auto grid = makeGrid();
    addRows(*grid, 3);
    // This flush shows rows 1 to 3, and row 4 is added after it, so the colours below go both to
    // rows the view has and to one it hasn't.
    ctl::Pacer::flush(); // rows 1 and 2 are already shown, row 3 comes later
    grid->AddRow("4");

    grid->Row(1).setCellColor(2, Qt::yellow);
    // A row colour replaces the colour of every cell in the row, and a cell colour set later wins
    // for its own cell. The order matters: row 2 ends green, green, blue.
    grid->Row(2).setRowColor(Qt::green);
    grid->Row(2).setCellColor(3, Qt::blue);
    grid->Row(4).setRowColor(QColor(10, 20, 30));
    grid->Row(3).setRowColor(Qt::cyan);
    // The row's cyan doesn't come back from underneath: cell 3,1 ends with no colour at all, while
    // 3,2 and 3,3 stay cyan.
    grid->Row(3).setCellColor(1, QColor()); // an invalid colour takes the cell's own colour away

    const QColor none;
    const QColor expected[4][3] = {{none, Qt::yellow, none},
                                   {Qt::green, Qt::green, Qt::blue},
                                   {none, Qt::cyan, Qt::cyan},
                                   {QColor(10, 20, 30), QColor(10, 20, 30), QColor(10, 20, 30)}};
    for (int r = 1; r <= 4; ++r) {
        for (int c = 1; c <= 3; ++c)
            QCOMPARE(grid->CellColor(r, c), expected[r - 1][c - 1]);
    }
    // The same table is checked twice, first against the storage and now against the model, which
    // has row 4 only after this flush.
    ctl::Pacer::flush();
    QCOMPARE(grid->model()->rowCount(), 4);
    for (int r = 1; r <= 4; ++r) {
        for (int c = 1; c <= 3; ++c)
            QCOMPARE(shownBackground(*grid, r, c), expected[r - 1][c - 1]);
    }
    // Colours are backgrounds: the text keeps the view's own colour.
    QVERIFY(!grid->model()->index(1, 0).data(Qt::ForegroundRole).isValid());
    QCOMPARE(shown(*grid, 2, 1), QStringLiteral("2"));
}

void TestGrid::emptyGridIsHarmless()
{
    Grid grid;
    // None of these calls has a row to work on. They must leave the counts at 0, and the current
    // row stays 0, which means none.
    grid.Clear();
    grid.RemoveRow(1);
    grid.Refresh();
    grid.setCurrentRow(1);
    ctl::Pacer::flush();
    QCOMPARE(grid.RowCount(), 0);
    QCOMPARE(grid.CurrentRow(), 0);

    // Rows without columns hold no cells, but count.
    grid.AddRow("lost");
    grid.AddRow("lost");
    QCOMPARE(grid.RowCount(), 2);
    QCOMPARE(grid.Row(1).CellText(1), QString());
    grid.Row(1).setRowColor(Qt::red);
    ctl::Pacer::flush();
    QCOMPARE(grid.model()->rowCount(), 2);
    QCOMPARE(grid.model()->columnCount(), 0);
    grid.RemoveRow(2);
    grid.Clear();
    grid.Clear();
    QCOMPARE(grid.RowCount(), 0);
    QCOMPARE(grid.model()->rowCount(), 0);

    auto columnsOnly = makeGrid();
    columnsOnly->Clear();
    QCOMPARE(columnsOnly->ColumnCount(), 3);
    columnsOnly->AddRow("1");
    QCOMPARE(columnsOnly->RowCount(), 1);
}

// Both cases matter because the new column arrives either while the model has no rows or while it
// already holds three that must gain a cell.
void TestGrid::addColumnKeepsCells_data()
{
    QTest::addColumn<bool>("shownBefore");
    QTest::newRow("rows not yet shown") << false;
    QTest::newRow("rows shown") << true;
}

void TestGrid::addColumnKeepsCells()
{
    QFETCH(bool, shownBefore);

    Grid grid;
    grid.AddColumn("a", "A", 600, 0);
    grid.AddColumn("b", "B", 600, 0);
    for (int r = 1; r <= 3; ++r) {
        grid.AddRow(QStringLiteral("a%1").arg(r));
        grid.Row(r).setCellText(2, QStringLiteral("b%1").arg(r));
        // Each row gets its own red value, 1 to 3, so cells that slipped to another row when the
        // column was added would be noticed.
        grid.Row(r).setCellColor(2, QColor(r, 0, 0));
    }
    if (shownBefore)
        ctl::Pacer::flush();

    grid.AddColumn("c", "C", 750, 2);
    QCOMPARE(grid.ColumnCount(), 3);
    // Writes to the new column before the view has had a frame, so the flush has to deliver the
    // column and this text together.
    grid.Row(2).setCellText(3, "c2");
    ctl::Pacer::flush();
    QCOMPARE(grid.model()->columnCount(), 3);
    QCOMPARE(grid.view()->horizontalHeader()->sectionSize(2), 50);
    for (int r = 1; r <= 3; ++r) {
        QCOMPARE(grid.Row(r).CellText(1), QStringLiteral("a%1").arg(r));
        QCOMPARE(grid.Row(r).CellText(2), QStringLiteral("b%1").arg(r));
        QCOMPARE(grid.CellColor(r, 2), QColor(r, 0, 0));
        QCOMPARE(grid.CellColor(r, 3), QColor());
        QCOMPARE(shown(grid, r, 2), QStringLiteral("b%1").arg(r));
    }
    QCOMPARE(grid.Row(1).CellText(3), QString());
    QCOMPARE(shown(grid, 2, 3), QStringLiteral("c2"));
    grid.AddRow("a4");
    QCOMPARE(grid.Row(4).CellText(1), QStringLiteral("a4"));
    QCOMPARE(grid.Row(4).CellText(3), QString());
}

void TestGrid::clearThenAddRow_data()
{
    QTest::addColumn<bool>("shownBefore");
    QTest::newRow("rows not yet shown") << false;
    QTest::newRow("rows shown") << true;
}

void TestGrid::clearThenAddRow()
{
    QFETCH(bool, shownBefore);

    auto grid = makeGrid();
    addRows(*grid, 5);
    grid->Row(1).setRowColor(Qt::red);
    grid->setCurrentRow(5);
    if (shownBefore)
        ctl::Pacer::flush();
    // Leaves a change waiting for row 2. Clear() must drop it along with the rows, since after the
    // next AddRow() there is only row 1.
    grid->Row(2).setCellText(3, "changed after the last frame");

    grid->Clear();
    QCOMPARE(grid->RowCount(), 0);
    QCOMPARE(grid->CurrentRow(), 0);
    // Unlike added rows, the clearing reaches the model at once. Otherwise the view could ask for
    // rows that are gone from the storage.
    QCOMPARE(grid->model()->rowCount(), 0); // nothing the storage no longer has
    QCOMPARE(grid->view()->verticalHeader()->count(), 0);
    QCOMPARE(grid->ColumnCount(), 3);
    QCOMPARE(grid->ColumnCaption(2), QStringLiteral("Number"));

    // The new row takes number 1, which was red and had text in its second cell before. Nothing of
    // that may show through.
    grid->AddRow("new");
    QCOMPARE(grid->RowCount(), 1);
    QCOMPARE(grid->Row(1).CellText(1), QStringLiteral("new"));
    QCOMPARE(grid->Row(1).CellText(2), QString());
    QCOMPARE(grid->CellColor(1, 1), QColor());
    QCOMPARE(grid->Row(2).CellText(1), QString());

    ctl::Pacer::flush();
    QCOMPARE(grid->model()->rowCount(), 1);
    QCOMPARE(grid->view()->verticalHeader()->count(), 1);
    QCOMPARE(grid->model()->columnCount(), 3);
    QCOMPARE(shown(*grid, 1, 1), QStringLiteral("new"));
    QCOMPARE(shownBackground(*grid, 1, 1), QColor());
    QCOMPARE(grid->model()->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Remark"));
    QHeaderView* header = grid->view()->horizontalHeader();
    QCOMPARE(header->sectionSize(0), 40);
    QCOMPARE(header->sectionSize(1), 60);
    QCOMPARE(header->sectionSize(2), 100);
    // Row 5 was made current before Clear(). That wish is forgotten too, so the frame after it
    // selects nothing.
    QVERIFY(!grid->view()->selectionModel()->hasSelection());
}

// There are always 4 rows, of which the first shownRows have been flushed. The cases differ in
// whether the removed row is the last one and whether the view has seen it, as these decide when
// the model is told.
void TestGrid::removeRow_data()
{
    QTest::addColumn<int>("shownRows"); // rows the view has seen before the removal
    QTest::addColumn<int>("removed");

    QTest::newRow("last, not yet shown") << 0 << 4;
    QTest::newRow("last, shown") << 4 << 4;
    QTest::newRow("last, others shown") << 3 << 4;
    QTest::newRow("middle, shown") << 4 << 2;
    QTest::newRow("first, shown") << 4 << 1;
    QTest::newRow("middle, partly shown") << 2 << 3;
}

void TestGrid::removeRow()
{
    QFETCH(int, shownRows);
    QFETCH(int, removed);

    auto grid = makeGrid();
    addRows(*grid, shownRows);
    ctl::Pacer::flush();
    addRows(*grid, 4 - shownRows);
    for (int r = 1; r <= 4; ++r)
        grid->Row(r).setCellColor(3, QColor(r, r, r));
    grid->Row(4).setCellText(3, "last"); // a change the view hasn't seen yet

    grid->RemoveRow(removed);
    // Three rows are left, so 0 and 4 are both out of range and these calls change nothing.
    grid->RemoveRow(0);
    grid->RemoveRow(4);
    QCOMPARE(grid->RowCount(), 3);
    // The view learns of a removed row at once, of a removed last row with the next frame; till then
    // it shows that row empty.
    const bool lastStays = removed == 4 && shownRows == 4;
    // With 4 shown and row 2 removed the model has 3 rows at once; with 4 shown and row 4 removed
    // it still has 4; with 2 shown and row 3 removed it stays at 2.
    QCOMPARE(grid->model()->rowCount(), std::min(shownRows, 3) + int(lastStays));
    QCOMPARE(grid->view()->verticalHeader()->count(), std::min(shownRows, 3) + int(lastStays));
    if (lastStays)
        QCOMPARE(shown(*grid, 4, 1), QString());

    QStringList expected = {"1", "2", "3", "4"};
    // The list counts from 0: removing row 2 leaves "1", "3", "4", so row 2 must now carry the
    // text, "n3" and grey level of the former row 3.
    expected.removeAt(removed - 1);
    auto check = [&] {
        for (int r = 1; r <= 3; ++r) {
            const int original = expected[r - 1].toInt();
            QCOMPARE(grid->Row(r).CellText(1), expected[r - 1]);
            QCOMPARE(grid->Row(r).CellText(2), QStringLiteral("n%1").arg(original));
            QCOMPARE(grid->CellColor(r, 3), QColor(original, original, original));
            QCOMPARE(shown(*grid, r, 1), expected[r - 1]);
            QCOMPARE(shown(*grid, r, 2), QStringLiteral("n%1").arg(original));
            QCOMPARE(shownBackground(*grid, r, 3), QColor(original, original, original));
            // The text "last" was set on row 4 just before the removal, so it has to move with
            // that row, and is gone if row 4 was the one removed.
            QCOMPARE(shown(*grid, r, 3), original == 4 ? QStringLiteral("last") : QString());
        }
    };
    ctl::Pacer::flush();
    QCOMPARE(grid->model()->rowCount(), 3);
    check();

    // The next row takes the number of the removed last one.
    grid->RemoveRow(3);
    expected.removeLast();
    grid->AddRow("again");
    QCOMPARE(grid->RowCount(), 3);
    QCOMPARE(grid->Row(3).CellText(1), QStringLiteral("again"));
    QCOMPARE(grid->Row(3).CellText(2), QString());
    QCOMPARE(grid->CellColor(3, 3), QColor());
    ctl::Pacer::flush();
    QCOMPARE(grid->model()->rowCount(), 3);
    QCOMPARE(shown(*grid, 3, 1), QStringLiteral("again"));
    QCOMPARE(shown(*grid, 3, 2), QString());
    QCOMPARE(shownBackground(*grid, 3, 3), QColor());
    QCOMPARE(shown(*grid, 2, 1), expected[1]);
}

void TestGrid::hiddenGridTellsItsViewNothing()
{
    QWidget window;
    auto* grid = new ctl::Grid(&window);
    grid->AddColumn("a", "Coup", 600, 1);
    // Hiding the child before its window is shown keeps it hidden when the window appears. The
    // window owns the grid and deletes it.
    grid->hide();
    window.show();
    // The grid has one column, so the text addRows() writes to column 2 is ignored.
    addRows(*grid, 5);
    grid->RemoveRow(5);
    ctl::Pacer::flush();
    // The storage goes on counting while the model stays empty. After show() one flush brings in
    // the 4 remaining rows, without the one that was removed meanwhile.
    QCOMPARE(grid->model()->rowCount(), 0);
    QCOMPARE(grid->RowCount(), 4);
    grid->show();
    ctl::Pacer::flush();
    QCOMPARE(grid->model()->rowCount(), 4);
    QCOMPARE(shown(*grid, 4, 1), QStringLiteral("4"));
}

void TestGrid::viewLearnsOncePerFrame()
{
    auto grid = makeGrid();
    addRows(*grid, 10);
    ctl::Pacer::flush();

    QSignalSpy inserted(grid->model(), &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(grid->model(), &QAbstractItemModel::dataChanged);
    QSignalSpy reset(grid->model(), &QAbstractItemModel::modelReset);
    for (int i = 0; i < 50; ++i) {
        addRows(*grid, 1);
        grid->Row(grid->RowCount()).setRowColor(Qt::red);
        // Neither Refresh() nor setCurrentRow() pushes anything to the view early: the model still
        // has 10 rows after 50 rounds.
        grid->Refresh();
        grid->setCurrentRow(grid->RowCount());
    }
    grid->Row(3).setCellText(2, "x");
    grid->Row(7).setCellColor(1, Qt::blue);
    grid->Row(7).setCellText(1, "7"); // unchanged text
    QCOMPARE(grid->model()->rowCount(), 10);
    QCOMPARE(inserted.count(), 0);
    QCOMPARE(changed.count(), 0);

    ctl::Pacer::flush();
    QCOMPARE(grid->model()->rowCount(), 60);
    // A single insertion carries all 50 rows. The signal's arguments are parent, first and last,
    // counted from 0, so rows 11 to 60 appear as 10 to 59.
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(inserted[0][1].toInt(), 10);
    QCOMPARE(inserted[0][2].toInt(), 59);
    // One change covering the shown rows' changed cells, none for the new rows.
    QCOMPARE(changed.count(), 1);
    // Cells 3,2 and 7,1 changed, and the signal covers the smallest rectangle around both: rows 3
    // to 7, columns 1 to 2, which is 2,0 to 6,1 in the model.
    QCOMPARE(changed[0][0].toModelIndex(), grid->model()->index(2, 0));
    QCOMPARE(changed[0][1].toModelIndex(), grid->model()->index(6, 1));
    QCOMPARE(reset.count(), 0);
    QCOMPARE(shown(*grid, 3, 2), QStringLiteral("x"));
    QCOMPARE(shown(*grid, 60, 2), QStringLiteral("n60"));

    // With nothing waiting, a further frame sends no signal.
    ctl::Pacer::flush();
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(changed.count(), 1);

    // A change waiting for the frame moves up with its row when a row above goes.
    grid->Row(40).setCellText(3, "y");
    grid->RemoveRow(2);
    ctl::Pacer::flush();
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed[1][0].toModelIndex(), grid->model()->index(38, 2));
    QCOMPARE(changed[1][1].toModelIndex(), grid->model()->index(38, 2));
}

void TestGrid::currentRow()
{
    auto grid = makeGrid();
    grid->resize(200, 150);
    grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(grid.get()));
    QTableView* view = grid->view();

    addRows(*grid, 500);
    grid->setCurrentRow(500);
    // The grid answers with the requested row straight away; the view's selection and scrolling
    // follow with the frame, once the model has the row.
    QCOMPARE(grid->CurrentRow(), 500);
    QVERIFY(!view->currentIndex().isValid()); // not before the next frame
    ctl::Pacer::flush();
    QCOMPARE(view->currentIndex().row(), 499);
    QCOMPARE(view->selectionModel()->selectedRows().size(), 1);
    QCOMPARE(view->selectionModel()->selectedRows().first().row(), 499);
    QVERIFY(view->viewport()->rect().contains(view->visualRect(view->currentIndex())));
    QCOMPARE(view->verticalScrollBar()->value(), view->verticalScrollBar()->maximum());

    grid->setCurrentRow(2);
    // A number past the end is ignored rather than clamped, so the earlier request for row 2
    // stands.
    grid->setCurrentRow(501); // no such row
    QCOMPARE(grid->CurrentRow(), 2);
    ctl::Pacer::flush();
    QCOMPARE(view->currentIndex().row(), 1);
    QVERIFY(view->viewport()->rect().contains(view->visualRect(view->currentIndex())));

    // A row the user picks is the current row.
    view->setCurrentIndex(grid->model()->index(9, 0));
    QCOMPARE(grid->CurrentRow(), 10);

    // Removing the current last row makes the row above current.
    grid->setCurrentRow(500);
    ctl::Pacer::flush();
    grid->RemoveRow(500);
    QCOMPARE(grid->CurrentRow(), 499);

    // Also when the view hasn't seen it yet.
    grid->AddRow("500");
    grid->setCurrentRow(500);
    grid->RemoveRow(500);
    QCOMPARE(grid->CurrentRow(), 499);
    // The current row is tied to the row, not the number: with row 1 gone, the former row 3 is now
    // row 2 and stays current.
    grid->setCurrentRow(3);
    grid->RemoveRow(1);
    QCOMPARE(grid->CurrentRow(), 2);
    ctl::Pacer::flush();
    QCOMPARE(view->currentIndex().row(), 1);

    // 0 means no current row, and the next frame clears the selection.
    grid->setCurrentRow(0);
    ctl::Pacer::flush();
    QVERIFY(!view->selectionModel()->hasSelection());
    QCOMPARE(grid->CurrentRow(), 0);
}

void TestGrid::modelTester()
{
    auto grid = makeGrid();
    // The tester listens to the model's signals and fails the test when they don't fit its
    // contents, so most checks here happen inside the calls that follow. Their order mixes shown,
    // unshown and waiting rows.
    QAbstractItemModelTester tester(grid->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);

    addRows(*grid, 20);
    grid->Row(5).setRowColor(Qt::red);
    grid->setCurrentRow(20);
    ctl::Pacer::flush();
    addRows(*grid, 5);
    grid->Row(20).setCellText(3, "x"); // the change moves up with its row
    grid->RemoveRow(25);               // not yet shown
    grid->RemoveRow(3);                // shown
    ctl::Pacer::flush();
    // The removed row is the last and already shown, so the model still holds it while a column is
    // added.
    grid->RemoveRow(grid->RowCount());
    grid->AddColumn("d", "D", 300, 1);
    ctl::Pacer::flush();
    grid->Clear();
    addRows(*grid, 3);
    grid->Clear(); // nothing shown yet
    addRows(*grid, 2);
    ctl::Pacer::flush();
    QCOMPARE(grid->model()->rowCount(), 2);
    QCOMPARE(grid->model()->columnCount(), 4);
}

void TestGrid::manyRows()
{
    auto grid = makeGrid();
    for (int i = 4; i <= 15; ++i)
        grid->AddColumn(QString(), QStringLiteral("C%1").arg(i), 450, 1);
    grid->resize(600, 300);
    grid->show();
    const QColor colors[] = {Qt::red, Qt::black, Qt::green};

    // Fills 15 columns in each of 32767 rows without a frame in between, so one flush has to
    // deliver everything, about 490,000 cells.
    for (int row = 1; row <= 32767; ++row) {
        grid->AddRow(ctl::numText(row));
        ctl::GridRow r = grid->Row(row);
        for (int c = 2; c <= 15; ++c)
            r.setCellText(c, ctl::numText(row % (c * 7)));
        r.setRowColor(colors[row % 3]);
        // Must come after setRowColor(), which would otherwise paint over the yellow.
        r.setCellColor(2, Qt::yellow);
        grid->Refresh();
        grid->setCurrentRow(row);
    }
    ctl::Pacer::flush();
    QCOMPARE(grid->model()->rowCount(), 32767);
    QCOMPARE(shown(*grid, 32767, 1), QStringLiteral("32767"));
    // Column 1 shows the row's colour: 32767 % 3 is 1, so black is expected.
    QCOMPARE(shownBackground(*grid, 32767, 1), colors[32767 % 3]);
    QCOMPARE(grid->view()->currentIndex().row(), 32766);
    QTest::qWait(20); // paint once
}

// Provides main() with the application object that widgets need. The .moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestGrid)
#include "tst_grid.moc"
