/*
 * Records the coup held in Frm_Main's Coup and Plein in two grids: its number and codes go into
 * PermanenzGrid, its sorted outcome into ChanceGrid, laid out by the chosen family and display
 * mode. Both fields must be set before AddCoup, since the row and the number are read from there.
 * RecalculatePermanenz later refills the chance rows from the numbers stored in PermanenzGrid,
 * stepping the same fields through the same sorting.
 */
#include "evaluation/M_Permanenz.h"

#include "evaluation/Allgemein.h"
#include "mainwindow/Frm_Main.h"
#include "mainwindow/Frm_Progressbar.h"
#include "platform/Numbers.h"

#include <algorithm>

using ctl::numText;

namespace {

const QString Z = QStringLiteral("Z");

} // namespace

void AddCoup()
{
    // The row comes first, because sorting writes into row Coup of the chance view.
    AppendCoupRow();
    SortCoupIntoColumns();
}

void AppendCoupRow()
{
    Frm_Main& fm = Frm_Main::instance();
    // Coup must already include this coup: rows count from 1, so r is the row appended below.
    const int r = fm.Coup;
    const int n = fm.Plein;
    ctl::Grid& chance = fm.ChanceGrid();
    ctl::Grid& permanenz = fm.PermanenzGrid();
    ctl::GridRow codes = fm.NumberTable().Row(n + 1);

    chance.AddRow(numText(r));
    permanenz.AddRow(numText(r));
    ctl::GridRow row = permanenz.Row(r);
    row.setCellText(2, NumberText(n));
    // Column 1 holds the coup number, so table columns shift by one: ColNR (2) lands in 3, ColTVP1
    // (9) in 10.
    for (int k = 3; k <= 10; ++k)
        row.setCellText(k, codes.CellText(k - 1));

    const QString nr = codes.CellText(ColNR);
    const QColor colour = nr == u"R" ? RougeColor : nr == u"Z" ? ZeroColor : QColor();
    // A black number leaves the colour invalid, and its rows keep the grid's own colours.
    if (colour.isValid()) {
        ctl::GridRow view = chance.Row(r);
        for (int c = 2; c <= 16; ++c)
            view.setCellColor(c, colour);
        row.setRowColor(colour);
    }
    permanenz.Refresh();
    chance.Refresh();
}

// Writes matching cells and clears none, so the outcome cells of row Coup must be empty
// beforehand.
void SortCoupIntoColumns()
{
    Frm_Main& fm = Frm_Main::instance();
    const int family = fm.xpCombo[0]->ListIndex();
    if (family < FamilyNoirRouge || family > FamilyTransversalenPlein)
        return;
    const bool codeMode = fm.Check[0]->Value() != 0;
    const int n = fm.Plein;
    const QString& number = NumberText(n);
    // The table does not change while a coup is sorted, so its row is read once.
    ctl::GridRow codes = fm.NumberTable().Row(n + 1);
    ctl::GridRow row = fm.ChanceGrid().Row(fm.Coup);
    auto write = [&](int column, const QString& code) { row.setCellText(column, codeMode ? code : number); };

    switch (family) {
    case FamilyNoirRouge:
    case FamilyPairImpair:
    case FamilyPasseManque: {
        static const QString tests[3][3] = {{"N", "Z", "R"}, {"P", "Z", "I"}, {"Ps", "Z", "M"}};
        // The first three families follow the column order: Pair/Impair (1) reads ColPI (3). Zero
        // matches the middle test and lands in column 3.
        const QString code = codes.CellText(ColNR + family);
        for (int t = 0; t < 3; ++t) {
            if (code == tests[family][t])
                write(2 + t, code);
        }
        break;
    }
    case FamilyKolonnen:
    case FamilyDutzende: {
        const QString code = codes.CellText(family == FamilyKolonnen ? ColK : ColD);
        for (int k = 1; k <= 3; ++k) {
            if (code == NumberText(k))
                write(k + 1, code);
        }
        if (code == Z) {
            for (int c = 2; c <= 4; ++c)
                write(c, Z);
        }
        break;
    }
    case FamilyTransversalenSimple: {
        const QString first = codes.CellText(ColTVS1);
        const QString second = codes.CellText(ColTVS2);
        for (int k = 1; k <= 6; ++k) {
            if (first == NumberText(k))
                write(k + 1, first);
        }
        // Codes 1 to 6 fill columns 2 to 7, codes 7 to 11 columns 9 to 13. Number 8 has codes 2
        // and 7, hence columns 3 and 9.
        for (int k = 7; k <= 11; ++k) {
            if (second == NumberText(k))
                write(k + 2, second);
        }
        if (first == Z) {
            for (int c = 2; c <= 13; ++c)
                write(c, Z);
        }
        break;
    }
    case FamilyTransversalenPlein: {
        // Zero's "Z" matches no street here; its codes 13 and 14 place it in columns 15 and 16.
        const QString street = codes.CellText(ColTVP1);
        for (int k = 1; k <= 12; ++k) {
            if (street == NumberText(k))
                write(k + 1, street);
        }
        if (codes.CellText(ColTVP2) == NumberText(13))
            write(15, NumberText(13));
        if (codes.CellText(ColTVP3) == NumberText(14))
            write(16, NumberText(14));
        break;
    }
    }
}

void RecalculatePermanenz()
{
    Frm_Main& fm = Frm_Main::instance();
    if (!fm.Loaded())
        return;
    const int total = fm.PermanenzGrid().RowCount();
    // An unreadable row sorts nothing, and Plein keeps the newest coup's number meanwhile, so that
    // the coup state ends at the newest coup also when that row is the last.
    const int newest = fm.Plein;
    ProgressRun run(total, false);
    // The main window is gone only if the program was closed while the progress window was shown.
    if (!fm.Loaded())
        return;
    ctl::Grid& chance = fm.ChanceGrid();
    // The cap keeps the cast to the 16-bit Coup from wrapping.
    const int rows = std::min(chance.RowCount(), MaxCoups);
    for (int i = 1; i <= rows; ++i) {
        ctl::GridRow row = chance.Row(i);
        // Without this, a switch to a family with fewer columns would leave old outcomes standing.
        for (int c = 2; c <= 16; ++c)
            row.setCellText(c, QString());
        fm.Coup = int16_t(i);
        int n = 0;
        if (PleinOfRow(i, n)) {
            fm.Plein = n;
            SortCoupIntoColumns();
        } else {
            fm.Plein = newest;
        }
        chance.Refresh();
        run.Report(i, i);
    }
}

bool PleinOfRow(int r, int& n)
{
    const QString text = Frm_Main::instance().PermanenzGrid().Row(r).CellText(2);
    const int value = ctl::toInt32(ctl::Val(text));
    // The range check must precede NumberText, which indexes an array. Comparing the text back
    // rejects "07" and an empty cell; n is then left untouched.
    if (value < 0 || value > 36 || QStringView(text).trimmed() != NumberText(value))
        return false;
    n = value;
    return true;
}
