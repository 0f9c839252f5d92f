/*
 * Plays roulette numbers into the main window and checks what they leave in its grids, tallies,
 * captions and colours. The expected values are mostly worked out or written down here, and the
 * helpers above the test class turn label colours into words or freeze the display for a
 * before-and-after comparison. The tests act on the single Frm_Main instance and the global
 * ChanceTallies, which init prepares before a test starts. Numbers arrive by direct recording, by
 * mouse or through accessibility. Tests that depend on a family, code display or threshold set it
 * before they record.
 */
#include "evaluation/Allgemein.h"
#include "evaluation/M_Chancen.h"
#include "evaluation/M_Permanenz.h"
#include "evaluation/M_Tableau.h"
#include "mainwindow/M_Eingabe.h"
#include "platform/Numbers.h"
#include "platform/Pacer.h"
#include "tests/TestSupport.h"

#include <QAccessible>
#include <QMainWindow>
#include <QMenuBar>
#include <QTableView>
#include <QTest>
#include <cstring>
#include <map>
#include <tuple>

namespace {

using TestSupport::FullPermanenz;
using TestSupport::isRed;
using TestSupport::numberColour;

// The outcome cells that number n fills in a family: column -> code.
std::map<int, QString> expectedCells(int family, int n)
{
    // A column missing from the map means an empty cell. Column 1 is never entered, since it
    // carries the coup number.
    std::map<int, QString> cells;
    auto num = [](int v) { return QString::number(v); };
    switch (family) {
    case 0:
        // Zero has to be tested first in these three cases: 0 % 2 is 0 and 0 <= 18 holds, so it
        // would otherwise count as even and low. It takes the middle column 3, between the two
        // chances.
        if (n == 0)
            cells[3] = "Z";
        else
            cells[isRed(n) ? 4 : 2] = isRed(n) ? "R" : "N";
        break;
    case 1:
        if (n == 0)
            cells[3] = "Z";
        else
            cells[n % 2 ? 4 : 2] = n % 2 ? "I" : "P";
        break;
    case 2:
        if (n == 0)
            cells[3] = "Z";
        else
            cells[n <= 18 ? 4 : 2] = n <= 18 ? "M" : "Ps";
        break;
    case 3:
    case 4:
        // Zero belongs to no column or dozen, so it is written across all three cells instead of
        // one.
        if (n == 0) {
            for (int c = 2; c <= 4; ++c)
                cells[c] = "Z";
        } else {
            // k counts from 0. For 34 the column is 33 % 3 = 0, giving cell 2 with code 1, and the
            // dozen is 33 / 12 = 2, giving cell 4 with code 3.
            const int k = family == 3 ? (n - 1) % 3 : (n - 1) / 12;
            cells[k + 2] = num(k + 1);
        }
        break;
    case 5:
        if (n == 0) {
            // Codes 1 to 6 stand in columns 2 to 7 and codes 7 to 11 in columns 9 to 13. Column 8
            // is the gap between the two groups, and zero is the one number that fills it.
            for (int c = 2; c <= 13; ++c)
                cells[c] = "Z";
        } else {
            cells[(n - 1) / 6 + 2] = num((n - 1) / 6 + 1);
            // The second group of six-lines is shifted by one row of three, so 1 to 3 and 34 to 36
            // have no place in it. Number 4 gives column 2 with code 1 and column 9 with code 7;
            // 33 gives column 7 with code 6 and column 13 with code 11.
            if (n >= 4 && n <= 33)
                cells[(n - 4) / 6 + 9] = num((n - 4) / 6 + 7);
        }
        break;
    case 6:
        // Without this test zero would land in column 2, because (0 - 1) / 3 truncates to 0.
        if (n != 0)
            cells[(n - 1) / 3 + 2] = num((n - 1) / 3 + 1);
        // These two conditions are independent of the one above and of each other. Number 2 meets
        // all three and fills columns 2, 15 and 16, while 0 fills just 15 and 16. Column 14 stays
        // empty for each number.
        if (n <= 2)
            cells[15] = "13";
        if (n == 0 || n == 2 || n == 3)
            cells[16] = "14";
        break;
    }
    // A family outside 0 to 6 yields an empty map, which the sorting test rejects before it
    // compares anything.
    return cells;
}

// Everything a coup could change: the coup state, the rows, every label's text and colours, the tallies.
struct Snapshot
{
    // currentRow is that of the chance view; a moved current row in the Permanenz view would go
    // unnoticed.
    int coup, plein, chanceRows, permanenzRows, currentRow;
    QStringList texts;
    QList<QRgb> colours;
    ChanceTalliesData tallies;
    bool operator==(const Snapshot& other) const
    {
        // A new member of Snapshot must be added to both ties to be compared. The tallies are
        // compared byte by byte, so a new counter is covered at once, but this works only while
        // the struct holds plain values and no strings or containers.
        return std::tie(coup, plein, chanceRows, permanenzRows, currentRow, texts, colours) ==
                   std::tie(other.coup, other.plein, other.chanceRows, other.permanenzRows, other.currentRow,
                            other.texts, other.colours) &&
               std::memcmp(&tallies, &other.tallies, sizeof tallies) == 0;
    }
};

Snapshot snapshot(Frm_Main& fm)
{
    Snapshot s{
        fm.Coup, fm.Plein, fm.ChanceGrid().RowCount(), fm.PermanenzGrid().RowCount(), fm.ChanceGrid().CurrentRow(), {},
        {},      {}};
    // Labels are matched by their position in the lists, not by name. Two snapshots therefore
    // compare properly only if no label is created, destroyed or moved in the object tree between
    // them.
    for (auto* l : fm.form()->findChildren<ctl::XPLabel*>()) {
        s.texts << l->Caption();
        s.colours << l->forecolor().rgb() << l->backcolor().rgb() << l->forecolordis().rgb() << l->backcolordis().rgb();
    }
    s.texts << fm.Label[4]->Caption();
    // Samples rows 1, 1001, 2001 and so on to keep a full Permanenz cheap to compare; the row
    // counts above catch added or removed rows. The chance view is read at the same row numbers,
    // so it must have at least as many rows. With no rows nothing is added.
    for (int r = 1; r <= fm.PermanenzGrid().RowCount(); r += 1000)
        s.texts << fm.PermanenzGrid().Row(r).CellText(2) << fm.ChanceGrid().Row(r).CellText(2);
    s.tallies = ChanceTallies;
    return s;
}

const QString Marked = QStringLiteral("marked"), Plain = QStringLiteral("plain");

// How number n looks on the drawn table: Marked (white on its colour), Plain (its colour on the
// cloth), or else its colours.
QString look(Frm_Main& fm, int n)
{
    const ctl::XPLabel& l = *fm.XPLabel_Tableauzahl[n];
    // The disabled colours must agree with the enabled ones, so that a label counts as marked or
    // plain only if it looks so in both states.
    const auto is = [&l](QColor fore, QColor back) {
        return l.forecolor() == fore && l.backcolor() == back && l.forecolordis() == fore && l.backcolordis() == back;
    };
    if (is(WhiteColor, numberColour(n)))
        return Marked;
    if (is(numberColour(n), FeltColor))
        return Plain;
    // Returning the colours instead of a fixed word lets a failed comparison show what the label
    // really had.
    return QString("%1 on %2, disabled %3 on %4")
        .arg(l.forecolor().name(), l.backcolor().name(), l.forecolordis().name(), l.backcolordis().name());
}

// The looks of the numbers 0 to 36.
QStringList looks(Frm_Main& fm)
{
    QStringList list;
    for (int n = 0; n <= 36; ++n)
        list << look(fm, n);
    return list;
}

// Tests the keypad labels in xpLabel_Tableau, not the drawn table in XPLabel_Tableauzahl that
// look() reads. A key with mixed colours is neither highlighted nor plain, so the tests assert the
// state they want and do not negate the other one.
bool highlighted(Frm_Main& fm, int n)
{
    const ctl::XPLabel& key = *fm.xpLabel_Tableau[n];
    return key.forecolor() == WhiteColor && key.backcolor() == numberColour(n) && key.forecolordis() == WhiteColor &&
           key.backcolordis() == numberColour(n);
}

bool plainKey(Frm_Main& fm, int n)
{
    const ctl::XPLabel& key = *fm.xpLabel_Tableau[n];
    return key.forecolor() == numberColour(n) && key.backcolor() == FeltColor &&
           key.forecolordis() == numberColour(n) && key.backcolordis() == FeltColor;
}

// Chooses an item of the "Datei" menu with the mouse.
void chooseFromDatei(QAction* item)
{
    Frm_Main& fm = Frm_Main::instance();
    QMenuBar* bar = static_cast<QMainWindow*>(fm.form())->menuBar();
    // actionGeometry is relative to the bar, which is why the click goes to the bar and not to the
    // window. The same holds for the menu below.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(fm.M_Datei).center());
    QMenu* menu = fm.M_Datei->menu();
    // The item's position is used only once the menu is on screen. QFAIL leaves just this helper:
    // the test is recorded as failed, yet its caller goes on with the next statement.
    if (!QTest::qWaitForWindowExposed(menu))
        QFAIL("the menu did not open");
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data is not a test itself but fills
// the table for the slot it is named after, so the two names must change together.
class TestCoups : public QObject
{
    Q_OBJECT
private slots:
    // Runs before each test function and again before each row of a data table, so no row relies
    // on what an earlier one recorded.
    void init() { TestSupport::openMainWindow(); }
    void permanenzRows();
    void sorting_data();
    void sorting();
    void sortingOutsideTheFamilies();
    void firstCoupZero();
    void lineTallies_data();
    void lineTallies();
    void hitCountsAndFallenNumbers();
    void marking_data();
    void marking();
    void highlightMoves();
    void keypadClicks();
    void keypadThroughAccessibility();
    void fullPermanenzRefusesClick();
    void reset_data();
    void reset();
    void resetKeepsViewOptions_data();
    void resetKeepsViewOptions();
    void screenshot();
};

void TestCoups::permanenzRows()
{
    Frm_Main& fm = Frm_Main::instance();
    TestSupport::recordCoups({0, 1, 2, 34, 2});
    ctl::Grid& perm = fm.PermanenzGrid();
    const QStringList expected[] = {{"1", "0", "Z", "Z", "Z", "Z", "Z", "Z", "Z", "Z"},
                                    {"2", "1", "R", "I", "M", "1", "1", "1", "", "1"},
                                    {"3", "2", "N", "P", "M", "2", "1", "1", "", "1"},
                                    {"4", "34", "R", "P", "Ps", "1", "3", "6", "", "12"},
                                    {"5", "2", "N", "P", "M", "2", "1", "1", "", "1"}};
    QCOMPARE(perm.RowCount(), 5);
    QCOMPARE(perm.ColumnCount(), 10);
    for (int r = 1; r <= 5; ++r) {
        for (int c = 1; c <= 10; ++c)
            QCOMPARE(perm.Row(r).CellText(c), expected[r - 1][c - 1]);
        QCOMPARE(fm.ChanceGrid().Row(r).CellText(1), QString::number(r));
    }
    // An invalid QColor stands for a cell without a colour of its own, which is what the black
    // number 2 leaves behind.
    const QColor rowColour[] = {ZeroColor, RougeColor, QColor(), RougeColor, QColor()};
    for (int r = 1; r <= 5; ++r) {
        for (int c = 1; c <= 16; ++c) {
            // The chance view keeps its coup number in column 1 uncoloured, whereas the Permanenz
            // view colours column 1 as well. That view ends at column 10, hence the limit below.
            QCOMPARE(fm.ChanceGrid().CellColor(r, c), c == 1 ? QColor() : rowColour[r - 1]);
            if (c <= 10)
                QCOMPARE(perm.CellColor(r, c), rowColour[r - 1]);
        }
    }
}

void TestCoups::sorting_data()
{
    QTest::addColumn<int>("family");
    QTest::addColumn<bool>("codes");
    // The position of a name is both the list index of the family and the case number in
    // expectedCells, so the order must stay in step with both.
    const char* names[] = {"Noir/Rouge", "Pair/Impair", "Passe/Manque", "Kolonnen", "Dutzende", "TVS", "TVP"};
    for (int family = 0; family <= 6; ++family) {
        QTest::addRow("%s numbers", names[family]) << family << false;
        QTest::addRow("%s codes", names[family]) << family << true;
    }
}

void TestCoups::sorting()
{
    QFETCH(int, family);
    QFETCH(bool, codes);
    Frm_Main& fm = Frm_Main::instance();
    // Family and code display are chosen before the first coup, so the rows are sorted under them
    // as they are recorded.
    fm.xpCombo[0]->setListIndex(family);
    fm.Check[0]->setValue(codes ? 1 : 0);
    for (int n = 0; n <= 36; ++n) {
        QVERIFY(RecordCoup(n));
        const std::map<int, QString> expected = expectedCells(family, n);
        // These two checks guard the expectation itself: each number must fill something, and
        // neither the coup column nor the unused column 14 may be expected.
        QVERIFY(!expected.empty());
        QVERIFY(!expected.count(1) && !expected.count(14));
        for (int c = 2; c <= 16; ++c) {
            const auto it = expected.find(c);
            // With codes on, number 4 in family 5 wants 1 in column 2 and 7 in column 9; with
            // codes off both cells want 4. Columns without an entry must be empty, so a stray cell
            // fails as well.
            const QString want = it == expected.end() ? QString() : codes ? it->second : QString::number(n);
            if (fm.ChanceGrid().Row(fm.Coup).CellText(c) != want)
                QFAIL(qPrintable(QString("number %1, column %2: '%3' instead of '%4'")
                                     .arg(n)
                                     .arg(c)
                                     .arg(fm.ChanceGrid().Row(fm.Coup).CellText(c), want)));
        }
    }
}

void TestCoups::sortingOutsideTheFamilies()
{
    Frm_Main& fm = Frm_Main::instance();
    // The seven families take indexes 0 to 6, so an extra item is needed for index 7 to be
    // selectable. Index -1 means that nothing is selected.
    fm.xpCombo[0]->AddItem("beyond the families");
    for (int index : {-1, 7}) {
        fm.xpCombo[0]->setListIndex(index);
        QCOMPARE(fm.xpCombo[0]->ListIndex(), index);
        // The coup still has to be accepted; just its chance cells stay blank.
        QVERIFY(RecordCoup(2));
        for (int c = 2; c <= 16; ++c)
            QCOMPARE(fm.ChanceGrid().Row(fm.Coup).CellText(c), QString());
    }
}

void TestCoups::firstCoupZero()
{
    Frm_Main& fm = Frm_Main::instance();
    TestSupport::recordCoups({0});
    const ChanceTalliesData& t = ChanceTallies;
    QCOMPARE(t.PleinCount[0], 1);
    QCOMPARE(t.TVPCount[13], 1);
    QCOMPARE(t.TVPCount[14], 1);
    QCOMPARE(t.FallenPleins, 1);
    // Adds up the chances a zero must leave alone. The TVP stop at 12 because 13 and 14 do count a
    // zero and were checked above.
    int sum = t.NoirCount + t.RougeCount + t.PairCount + t.ImpairCount + t.PasseCount + t.ManqueCount;
    for (int k = 1; k <= 3; ++k)
        sum += t.KolonneCount[k] + t.DutzendCount[k];
    for (int k = 1; k <= 11; ++k)
        sum += t.TVSCount[k];
    for (int k = 1; k <= 12; ++k)
        sum += t.TVPCount[k];
    QCOMPARE(sum, 0);

    // Every counter label is rewritten, in its exact text.
    QStringList expected = TestSupport::zeroCounterTexts();
    // Relies on the counters of the 13th and 14th TVP being the last two texts of the list.
    expected.replace(expected.size() - 2, " 13.TVP= 1");
    expected.replace(expected.size() - 1, " 14.TVP= 1");
    QCOMPARE(TestSupport::counterTexts(fm), expected);
    QCOMPARE(fm.XPLabel_Plein[0]->Caption(), "1");
    QCOMPARE(fm.XPLabel_Plein[0]->forecolordis(), WhiteColor);
    QCOMPARE(fm.Label[4]->Caption(), "gefallene Pleins: 1 / 37 ");
}

void TestCoups::lineTallies_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QList<int>>("tvs");
    QTest::addColumn<QList<int>>("tvp");
    QTest::addColumn<QStringList>("labels");
    QTest::newRow("1") << 1 << QList<int>{1} << QList<int>{1, 13}
                       << QStringList{" Rouge= 1", " Impair= 1", " Manque= 1", " 1.K= 1", " 1.D= 1"};
    QTest::newRow("2") << 2 << QList<int>{1} << QList<int>{1, 13, 14}
                       << QStringList{" Noir= 1", " Pair= 1", " Manque= 1", " 2.K= 1", " 1.D= 1"};
    QTest::newRow("3") << 3 << QList<int>{1} << QList<int>{1, 14}
                       << QStringList{" Rouge= 1", " Impair= 1", " Manque= 1", " 3.K= 1", " 1.D= 1"};
    QTest::newRow("4") << 4 << QList<int>{1, 7} << QList<int>{2}
                       << QStringList{" Noir= 1", " Pair= 1", " Manque= 1", " 1.K= 1", " 1.D= 1"};
    // 33 is the last number with a second six-line: 32 / 6 + 1 = 6, 29 / 6 + 7 = 11, and its
    // three-line is 32 / 3 + 1 = 11. Its neighbours in the table, 4 and 36, are the first number
    // with two six-lines and one beyond the range.
    QTest::newRow("33") << 33 << QList<int>{6, 11} << QList<int>{11}
                        << QStringList{" Noir= 1", " Impair= 1", " Passe= 1", " 3.K= 1", " 3.D= 1"};
    QTest::newRow("36") << 36 << QList<int>{6} << QList<int>{12}
                        << QStringList{" Rouge= 1", " Pair= 1", " Passe= 1", " 3.K= 1", " 3.D= 1"};
}

void TestCoups::lineTallies()
{
    QFETCH(int, n);
    QFETCH(QList<int>, tvs);
    QFETCH(QList<int>, tvp);
    QFETCH(QStringList, labels);
    Frm_Main& fm = Frm_Main::instance();
    TestSupport::recordCoups({n});
    for (int k = 1; k <= 11; ++k) {
        QCOMPARE(ChanceTallies.TVSCount[k], tvs.contains(k) ? 1 : 0);
        QCOMPARE(fm.XPLabel_TVS[k]->Caption(), QString(" %1.TVS= %2").arg(k).arg(tvs.contains(k) ? 1 : 0));
    }
    for (int k = 1; k <= 14; ++k)
        QCOMPARE(ChanceTallies.TVPCount[k], tvp.contains(k) ? 1 : 0);
    QStringList all;
    // After a single coup a counter can stand only at 0 or 1, so the ending "= 1" picks out the
    // chances that were hit. Both lists are sorted below because the order of the labels does not
    // matter.
    for (auto* l :
         {fm.XPLabel_N, fm.XPLabel_R, fm.XPLabel_P, fm.XPLabel_I, fm.XPLabel_Ps, fm.XPLabel_M, fm.XPLabel_K[1],
          fm.XPLabel_K[2], fm.XPLabel_K[3], fm.XPLabel_D[1], fm.XPLabel_D[2], fm.XPLabel_D[3]})
        if (l->Caption().endsWith("= 1"))
            all << l->Caption();
    std::sort(all.begin(), all.end());
    std::sort(labels.begin(), labels.end());
    QCOMPARE(all, labels);
}

void TestCoups::hitCountsAndFallenNumbers()
{
    Frm_Main& fm = Frm_Main::instance();
    TestSupport::recordCoups({17});
    QCOMPARE(fm.XPLabel_Plein[17]->Caption(), "1");
    QCOMPARE(fm.XPLabel_Plein[17]->forecolordis(), WhiteColor);
    QCOMPARE(fm.XPLabel_Plein[16]->forecolordis(), GrayTextColor());
    QCOMPARE(fm.Label[4]->Caption(), "gefallene Pleins: 1 / 37 ");
    // A repeated number raises its own count but not the number of different numbers that have
    // fallen.
    TestSupport::recordCoups({17});
    QCOMPARE(fm.XPLabel_Plein[17]->Caption(), "2");
    QCOMPARE(fm.XPLabel_Plein[17]->forecolordis(), WhiteColor);
    QCOMPARE(ChanceTallies.FallenPleins, 1);
    QCOMPARE(fm.Label[4]->Caption(), "gefallene Pleins: 1 / 37 ");
    // One pass over all 37 numbers completes the fallen ones and brings 17 from 2 hits to 3.
    for (int n = 0; n <= 36; ++n)
        TestSupport::recordCoups({n});
    QCOMPARE(ChanceTallies.FallenPleins, 37);
    QCOMPARE(fm.Label[4]->Caption(), "gefallene Pleins: 37 / 37 ");
    QCOMPARE(fm.XPLabel_Plein[17]->Caption(), "3");
}

void TestCoups::marking_data()
{
    QTest::addColumn<QString>("exact");
    QTest::addColumn<QString>("atLeast");
    QTest::addColumn<QList<int>>("coups");
    QTest::addColumn<QList<int>>("expected"); // -1: every number
    // Gives each count from 1 to 4 exactly one number: 5 once, 7 twice, 9 three times and 11 four
    // times. The other 33 numbers stay at 0 and form notHit.
    const QList<int> coups{5, 7, 7, 9, 9, 9, 11, 11, 11, 11};
    QList<int> notHit;
    for (int n = 0; n <= 36; ++n)
        if (n != 5 && n != 7 && n != 9 && n != 11)
            notHit << n;
    // An empty field sets no condition at all. That differs from a field of blanks, which a later
    // row expects to act as 0.
    QTest::newRow("none set") << ""
                              << "" << coups << QList<int>{};
    QTest::newRow("exact 0, no coups") << "0"
                                       << "" << QList<int>{} << QList<int>{-1};
    QTest::newRow("exact 0") << "0"
                             << "" << coups << notHit;
    QTest::newRow("at least 0") << ""
                                << "0" << coups << QList<int>{-1};
    // The two conditions add up: 5 is marked by the exact count, 9 and 11 by the minimum, and 7
    // with its two hits meets neither.
    QTest::newRow("exact 1, at least 3") << "1"
                                         << "3" << coups << QList<int>{5, 9, 11};
    QTest::newRow("exact fraction") << "1.5"
                                    << "" << coups << QList<int>{};
    // The fraction is not rounded or cut off. A minimum of 2.5 leaves out the count 2 and takes in
    // 3 and 4, just as an exact 1.5 above matches no whole count.
    QTest::newRow("at least fraction") << ""
                                       << "2.5" << coups << QList<int>{9, 11};
    QTest::newRow("above every count") << "5"
                                       << "5" << coups << QList<int>{};
    QTest::newRow("no number acts as 0") << "abc"
                                         << "" << coups << notHit;
    QTest::newRow("blanks only act as 0") << ""
                                          << "   " << coups << QList<int>{-1};
    // The leading digits count and the rest is ignored, so this reads as 2 and marks 7.
    QTest::newRow("number with text") << "2x"
                                      << "" << coups << QList<int>{7};
}

void TestCoups::marking()
{
    QFETCH(QString, exact);
    QFETCH(QString, atLeast);
    QFETCH(QList<int>, coups);
    QFETCH(QList<int>, expected);
    Frm_Main& fm = Frm_Main::instance();
    fm.Text[1]->setText(exact);
    fm.Text[2]->setText(atLeast);
    for (int n : coups)
        QVERIFY(RecordCoup(n));
    // With no coup recorded nothing has applied the new thresholds to the table, so the update is
    // called directly.
    if (coups.isEmpty())
        UpdateTableau();
    QStringList expectedLooks;
    for (int n = 0; n <= 36; ++n) {
        expectedLooks << (expected == QList<int>{-1} || expected.contains(n) ? Marked : Plain);
        // The keypad shows no marks: only its newest key differs from the plain look.
        const bool newest = !coups.isEmpty() && n == coups.last();
        QVERIFY(newest ? highlighted(fm, n) : plainKey(fm, n));
    }
    QCOMPARE(looks(fm), expectedLooks);
}

void TestCoups::highlightMoves()
{
    Frm_Main& fm = Frm_Main::instance();
    TestSupport::recordCoups({5});
    QVERIFY(highlighted(fm, 5));
    TestSupport::recordCoups({7});
    QVERIFY(plainKey(fm, 5));
    QVERIFY(highlighted(fm, 7));
    // On a repeat the old and the new key are the same. Restoring the old key after lighting the
    // new one would leave it plain, so the order of those two steps matters.
    TestSupport::recordCoups({7});
    QVERIFY(highlighted(fm, 7));
    QCOMPARE(looks(fm), QStringList(37, Plain)); // the drawn table never shows the highlight
}

void TestCoups::keypadClicks()
{
    Frm_Main& fm = Frm_Main::instance();
    QVERIFY(QTest::qWaitForWindowExposed(fm.form()));
    QTest::mouseClick(fm.xpLabel_Tableau[17], Qt::LeftButton);
    // The cast gives both sides of the comparison the type of Coup.
    QCOMPARE(fm.Coup, int16_t(1));
    QCOMPARE(fm.Plein, 17);
    QCOMPARE(fm.ChanceGrid().Row(1).CellText(1), "1");
    QCOMPARE(fm.PermanenzGrid().Row(1).CellText(1), "1");
    QCOMPARE(fm.PermanenzGrid().Row(1).CellText(2), "17");
    QCOMPARE(fm.ChanceGrid().Row(1).CellText(2), "17"); // Noir
    QCOMPARE(fm.ChanceGrid().CurrentRow(), 1);

    QTest::mouseClick(fm.xpLabel_Tableau[0], Qt::LeftButton);
    QCOMPARE(fm.Coup, int16_t(2));
    // Zero goes to the middle column 3 of the first family, yet its row colour reaches the empty
    // cell 2 too.
    QCOMPARE(fm.ChanceGrid().Row(2).CellText(3), "0");
    QCOMPARE(fm.ChanceGrid().CellColor(2, 2), ZeroColor);
    QCOMPARE(fm.PermanenzGrid().CellColor(2, 1), ZeroColor);
    QCOMPARE(fm.XPLabel_TVP[13]->Caption(), " 13.TVP= 1");
    QVERIFY(highlighted(fm, 0));
    QVERIFY(plainKey(fm, 17));

    QTest::mouseClick(fm.xpLabel_Tableau[0], Qt::LeftButton);
    QCOMPARE(fm.Coup, int16_t(3));
    QCOMPARE(fm.PermanenzGrid().Row(3).CellText(2), "0");
    QCOMPARE(fm.XPLabel_Plein[0]->Caption(), "2");
    QCOMPARE(fm.ChanceGrid().CurrentRow(), 3);

    // The view shows the newest row as its current row once the frame is painted.
    ctl::Pacer::flush();
    // The Qt view counts rows from 0, the grid from 1, so index 2 is the third coup.
    QCOMPARE(fm.ChanceGrid().view()->currentIndex().row(), 2);
    QCOMPARE(fm.ChanceGrid().model()->rowCount(), 3);
}

void TestCoups::keypadThroughAccessibility()
{
    Frm_Main& fm = Frm_Main::instance();
    QAccessibleInterface* key = QAccessible::queryAccessibleInterface(fm.xpLabel_Tableau[23]);
    QVERIFY(key && key->actionInterface());
    QCOMPARE(key->text(QAccessible::Name), "23");
    QCOMPARE(key->role(), QAccessible::Button);
    key->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(fm.Coup, int16_t(1));
    QCOMPARE(fm.Plein, 23);
    QAccessibleInterface* counter = QAccessible::queryAccessibleInterface(fm.XPLabel_R);
    QCOMPARE(counter->text(QAccessible::Name), " Rouge= 1");
    QAccessibleInterface* button = QAccessible::queryAccessibleInterface(fm.xpButton[1]);
    QVERIFY(button->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // Waits for the reset, because the press action need not have taken effect when doAction
    // returns.
    QTRY_COMPARE(fm.Coup, int16_t(0)); // "&Reset"
}

void TestCoups::fullPermanenzRefusesClick()
{
    Frm_Main& fm = Frm_Main::instance();
    for (int i = 0; i < FullPermanenz; ++i)
        QVERIFY(RecordCoup(i % 37));
    // A recorded click leaves the newest row current, as keypadClicks checks. Setting it by hand
    // gives the snapshot the same starting point after direct recording.
    fm.ChanceGrid().setCurrentRow(fm.Coup);
    QCOMPARE(fm.Coup, int16_t(FullPermanenz));
    // Zero falls at i = 0, 37, 74 and so on: 100 coups would hold 100 / 37 + 1 = 3 of them. The
    // formula holds as long as FullPermanenz is not a multiple of 37.
    QCOMPARE(fm.XPLabel_Plein[0]->Caption(), QString::number(FullPermanenz / 37 + 1));
    const Snapshot before = snapshot(fm);
    QVERIFY(QTest::qWaitForWindowExposed(fm.form()));
    QTest::mouseClick(fm.xpLabel_Tableau[17], Qt::LeftButton);
    QVERIFY(snapshot(fm) == before);
    QVERIFY(fm.Lbl_Hinweis->isVisible() && fm.Lbl_Hinweis->Caption().contains("Permanenz ist voll"));
    TestSupport::saveScreenshot(fm.form(), "screenshot-full.png");
    // The notice asks for nothing: the next click is refused just as quietly.
    QTest::mouseClick(fm.xpLabel_Tableau[3], Qt::LeftButton);
    QVERIFY(snapshot(fm) == before);
}

void TestCoups::reset_data()
{
    QTest::addColumn<bool>("byMenu");
    QTest::newRow("menu") << true;
    QTest::newRow("button") << false;
}

// A reset shows the empty Permanenz: zero counts, no marks of the coups it took away, no newest key;
// the display equals the one after every coup has been undone.
void TestCoups::reset()
{
    QFETCH(bool, byMenu);
    Frm_Main& fm = Frm_Main::instance();
    const QList<int> coups{17, 17, 5, 19, 17};
    fm.xpCombo[0]->setListIndex(3);
    fm.Check[0]->setValue(1);
    // 17 falls three times in the list, so this threshold marks it and gives the reset a mark to
    // remove.
    fm.Text[1]->setText("3");
    for (int n : coups)
        QVERIFY(RecordCoup(n));
    // Undoes the coups one at a time to obtain the reference display, then the same coups are
    // played again for the reset.
    for (int i = 0; i < coups.size(); ++i)
        fm.xpButton_Click(0); // "&Rückgängig"
    const Snapshot undone = snapshot(fm);
    for (int n : coups)
        QVERIFY(RecordCoup(n));
    // Proves that the mark exists before the reset; otherwise the plain looks expected later would
    // show nothing.
    QCOMPARE(look(fm, 17), Marked);
    if (byMenu)
        fm.M_Reset->trigger();
    else
        fm.xpButton_Click(1);

    QCOMPARE(fm.Coup, int16_t(0));
    QCOMPARE(fm.Plein, 17); // kept
    QCOMPARE(fm.ChanceGrid().RowCount(), 0);
    QCOMPARE(fm.PermanenzGrid().RowCount(), 0);
    QCOMPARE(fm.ChanceGrid().ColumnCount(), 16);
    QCOMPARE(fm.ChanceGrid().ColumnCaption(1), "Cp / K"); // the family's headers stay
    for (int n = 0; n <= 36; ++n) {
        QCOMPARE(ChanceTallies.PleinCount[n], 0);
        QCOMPARE(fm.XPLabel_Plein[n]->Caption(), "0");
        QCOMPARE(fm.XPLabel_Plein[n]->forecolordis(), GrayTextColor());
        QVERIFY2(plainKey(fm, n), qPrintable(QString::number(n)));
    }
    QCOMPARE(looks(fm), QStringList(37, Plain));
    QCOMPARE(ChanceTallies.FallenPleins, 0);
    QCOMPARE(fm.Label[4]->Caption(), "gefallene Pleins: 0 / 37 ");
    QCOMPARE(TestSupport::counterTexts(fm), TestSupport::zeroCounterTexts());
    // The snapshot includes Plein, so undoing the last coup must keep the 17 just as the reset
    // does.
    QVERIFY(snapshot(fm) == undone);
    QCOMPARE(fm.xpCombo[0]->ListIndex(), 3);
    QCOMPARE(fm.Check[0]->Value(), 1);
    QCOMPARE(fm.Text[1]->text(), "3");

    // The next coup shows that counting starts again at 1 under the kept options: 3 lies in column
    // (3 - 1) % 3 = 2, which is cell 4 with code 3.
    TestSupport::recordCoups({3});
    QCOMPARE(fm.ChanceGrid().Row(1).CellText(1), "1");
    QCOMPARE(fm.ChanceGrid().Row(1).CellText(4), "3"); // code of the third column
    QCOMPARE(fm.XPLabel_R->Caption(), " Rouge= 1");
    QCOMPARE(fm.XPLabel_N->Caption(), " Noir= 0");
    QCOMPARE(fm.Label[4]->Caption(), "gefallene Pleins: 1 / 37 ");
    QVERIFY(highlighted(fm, 3) && plainKey(fm, 17));
}

void TestCoups::resetKeepsViewOptions_data()
{
    QTest::addColumn<bool>("byMenu");
    QTest::addColumn<int>("family");
    QTest::addColumn<int>("width");       // of the chance view with grid lines, in twips
    QTest::addColumn<int>("coup");        // the first coup after the reset
    QTest::addColumn<QStringList>("row"); // its row of the chance view, as codes
    QStringList sixLines(16), threeLines(16);
    sixLines[0] = sixLines[1] = "1";
    sixLines[8] = "7";
    threeLines[0] = threeLines[1] = "1";
    threeLines[14] = "13";
    threeLines[15] = "14";
    QTest::newRow("button, Transversalen Simple") << false << 5 << 4910 << 4 << sixLines;
    QTest::newRow("menu, Transversalen Plein") << true << 6 << 5870 << 2 << threeLines;
}

// Chosen by the user, the family, the codes and the grid lines outlast a reset: the next coup is
// sorted as before it.
void TestCoups::resetKeepsViewOptions()
{
    QFETCH(bool, byMenu);
    QFETCH(int, family);
    QFETCH(int, width);
    QFETCH(int, coup);
    QFETCH(QStringList, row);
    Frm_Main& fm = Frm_Main::instance();
    QVERIFY(QTest::qWaitForWindowExposed(fm.form()));
    TestSupport::chooseFamily(family);
    TestSupport::clickCheckBox(fm.Check[0]); // "einfache Sortierung"
    TestSupport::clickCheckBox(fm.Check[1]); // "Gitter an"
    for (int n : {5, 17, 0})
        QTest::mouseClick(fm.xpLabel_Tableau[n], Qt::LeftButton);
    ctl::Grid& view = fm.ChanceGrid();
    // Joins caption and width so that one comparison covers both. The grid is captured by
    // reference, so calling it again after the reset reads the current columns.
    const auto columns = [&view] {
        QStringList list;
        for (int c = 1; c <= view.ColumnCount(); ++c)
            list << view.ColumnCaption(c) + " " + QString::number(view.ColumnWidthTwips(c));
        return list;
    };
    const QStringList before = columns();
    QCOMPARE(fm.Coup, int16_t(3));
    QCOMPARE(view.width(), ctl::twips(width));

    if (byMenu)
        chooseFromDatei(fm.M_Reset);
    else
        QTest::mouseClick(fm.xpButton[1], Qt::LeftButton);
    // The reset is awaited before the checks that follow, which would otherwise see the three old
    // rows.
    QTRY_COMPARE(fm.Coup, int16_t(0));
    QCOMPARE(view.RowCount(), 0);
    QCOMPARE(fm.xpCombo[0]->ListIndex(), family);
    QCOMPARE(fm.Check[0]->Value(), 1);
    QCOMPARE(fm.Check[1]->Value(), 1);
    QCOMPARE(view.gridlines(), 3);
    QCOMPARE(view.width(), ctl::twips(width));
    QCOMPARE(columns(), before);

    QTest::mouseClick(fm.xpLabel_Tableau[coup], Qt::LeftButton);
    QCOMPARE(view.RowCount(), 1);
    QStringList cells;
    for (int c = 1; c <= 16; ++c)
        cells << view.Row(1).CellText(c);
    QCOMPARE(cells, row);
}

// The picture shows the marks of both thresholds, the newest key, the fallen numbers and the rows of
// the chance view in the colours of their numbers.
void TestCoups::screenshot()
{
    Frm_Main& fm = Frm_Main::instance();
    fm.xpCombo[0]->setListIndex(6);
    fm.Text[1]->setText("1");
    fm.Text[2]->setText("3");
    const QList<int> coups{17, 0, 5, 5, 5, 32, 17, 36, 2, 19, 21, 5};
    for (int n : coups)
        QVERIFY(RecordCoup(n));
    // Direct recording is followed by an explicit choice of the newest row, since the picture is
    // expected to show it in the selection colour.
    fm.ChanceGrid().setCurrentRow(fm.Coup);
    QVERIFY(QTest::qWaitForWindowExposed(fm.form()));
    const QImage shot = TestSupport::saveScreenshot(fm.form(), "screenshot-coups.png");
    // Hit once: 0, 2, 19, 21, 32, 36; at least three times: 5; twice: 17.
    QCOMPARE(TestSupport::shownNumbers(shot, fm.XPLabel_Tableauzahl),
             TestSupport::numberLooks({0, 2, 5, 19, 21, 32, 36}));
    QCOMPARE(TestSupport::shownNumbers(shot, fm.xpLabel_Tableau), TestSupport::numberLooks({5}));
    // Twelve coups with eight different numbers: 5 falls four times, 17 twice and the other six
    // once each.
    QCOMPARE(fm.Label[4]->Caption(), "gefallene Pleins: 8 / 37 ");
    QCOMPARE(fm.XPLabel_Plein[5]->Caption(), "4");
    // The rows of the chance view, the newest one current.
    const QPalette palette = fm.ChanceGrid().view()->palette();
    QStringList rows, expectedRows;
    for (int r = 1; r <= coups.size(); ++r) {
        const int n = coups[r - 1];
        rows << TestSupport::shownCell(shot, fm.ChanceGrid(), r, 16).name();
        // The selection colour is tested first because it covers the row's own colour: the last
        // coup, 5, is red but must appear highlighted. Black numbers have no row colour and show
        // the base colour of the view.
        expectedRows << (r == fm.Coup         ? palette.color(QPalette::Highlight)
                         : n == 0 || isRed(n) ? numberColour(n)
                                              : palette.color(QPalette::Base))
                            .name();
    }
    QCOMPARE(rows, expectedRows);
}

// Supplies main() for this test program. The moc output is included below because the class with
// Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(TestCoups)
#include "tst_coups.moc"
