/*
 * Sets up the main window's grids, family list and coup state. The number table gets one row of
 * codes for each number from 0 to 36, and recording and counting look the codes up there instead
 * of deriving them again. Column positions and code texts must therefore stay in step with those
 * readers.
 */
#include "evaluation/M_ProgrammLaden.h"

#include "evaluation/Allgemein.h"
#include "mainwindow/Frm_Main.h"
#include "platform/Numbers.h"

#include <QStringList>

using ctl::numText;

namespace {

void prepare(ctl::Grid& grid)
{
    grid.setSetupMode(1);
    grid.setGridlines(0);
    grid.setMustupdate(false);
}

void addColumns(ctl::Grid& grid, const QString& first, int firstWidth, const QStringList& others, int width)
{
    grid.AddColumn(QString(), first, firstWidth, 0);
    for (const QString& caption : others)
        grid.AddColumn(QString(), caption, width, 2);
}

// The attribute codes of number n, ColNR to ColTVP3; an empty text is a cell left unwritten.
QStringList numberCodes(int n)
{
    // Zero belongs to no ordinary class, yet carries 13 and 14, so it is sorted and counted under
    // those two.
    if (n == 0)
        return {"Z", "Z", "Z", "Z", "Z", "Z", "Z", "Z", "13", "14"};
    // The overlapping six-lines start at 4: 4 to 9 give 7, 28 to 33 give 11. Number 20 gives 7 +
    // 16 / 6 = 9.
    const QString tvs2 = (n >= 4 && n <= 33) ? numText(7 + (n - 4) / 6) : QString();
    return {IsRouge(n) ? "R" : "N",
            n % 2 == 0 ? "P" : "I",
            n <= 18 ? "M" : "Ps",
            numText((n - 1) % 3 + 1),
            numText((n - 1) / 12 + 1),
            numText((n - 1) / 6 + 1),
            tvs2,
            numText((n - 1) / 3 + 1),
            (n == 1 || n == 2) ? "13" : "",
            (n == 2 || n == 3) ? "14" : ""};
}

void colourCells(ctl::GridRow row, QColor color)
{
    for (int c = 1; c <= 9; ++c)
        row.setCellColor(c, color);
}

} // namespace

void InitMainWindow()
{
    InitGrids();
    InitChanceCombo();
    InitCoupState();
}

void InitGrids()
{
    Frm_Main& fm = Frm_Main::instance();

    ctl::Grid& chance = fm.ChanceGrid();
    prepare(chance);
    // The first column and 15 untitled ones make 16, the last column that sorting writes.
    addColumns(chance, "Cp / NR", 800, QStringList(15, QString()), 300);
    chance.Refresh();

    ctl::Grid& permanenz = fm.PermanenzGrid();
    prepare(permanenz);
    addColumns(permanenz, "Coups", 600, {"Plein", "N/R", "P/I", "Ps/M", "K", "D", "TVS", "TVS", "TVP"}, 500);
    permanenz.Refresh();

    ctl::Grid& table = fm.NumberTable();
    prepare(table);
    addColumns(table, "Plein", 600, {"N/R", "P/I", "Ps/M", "K", "D", "TVS", "TVS", "TVP", "TVP", "TVP"}, 500);
    for (int n = 0; n <= 36; ++n) {
        table.AddRow(numText(n));
        // Row n + 1 holds number n; readers of the table rely on this offset.
        ctl::GridRow row = table.Row(n + 1);
        const QStringList codes = numberCodes(n);
        for (int c = ColNR; c <= ColTVP3; ++c) {
            if (!codes[c - ColNR].isEmpty())
                row.setCellText(c, codes[c - ColNR]);
        }
        if (row.CellText(ColNR) == u"Z")
            colourCells(row, ZeroColor);
        if (row.CellText(ColNR) == u"R")
            colourCells(row, RougeColor);
    }
    table.Refresh();
}

void InitChanceCombo()
{
    ctl::XPCombo& combo = *Frm_Main::instance().xpCombo[0];
    // The order must match ChanceFamily, because the list index is used as its value.
    for (const char* family : {"Noir/Rouge", "Pair/Impair", "Passe/Manque", "Kolonnen", "Dutzende",
                               "Transversalen Simple", "Transversalen Plein"})
        combo.AddItem(QString::fromUtf8(family));
    combo.setListIndex(0);
}

void InitCoupState()
{
    Frm_Main& fm = Frm_Main::instance();
    fm.Coup = 0;
    // 37 is no number of the wheel; Plein must be set before a coup is recorded, or lookups would
    // run past the 37 entries.
    fm.Plein = 37;
}

const QString& NumberText(int n)
{
    static const QString texts[37] = {"0",  "1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "10", "11", "12",
                                      "13", "14", "15", "16", "17", "18", "19", "20", "21", "22", "23", "24", "25",
                                      "26", "27", "28", "29", "30", "31", "32", "33", "34", "35", "36"};
    // There is no range check: callers must keep n within 0 to 36. The reference stays valid
    // because the array is static.
    return texts[n];
}
