/*
 * Checks how the program's windows are built, what they show before the first coup, how the splash
 * gives way to the main window and how a shut-down clears up. The expected names, boxes, texts and
 * colours stand in tables, which the tests walk through and compare with the live controls. The
 * forms are single instances reached through instance(), so state left by one test would reach the
 * next; init() resets it first. Layout values are in twips, 15 to a pixel, while the widgets
 * report pixels. The splash tests depend on the order of show, ticks and unload.
 */
#include "evaluation/Allgemein.h"
#include "evaluation/M_Chancen.h"
#include "info/Frm_Info.h"
#include "mainwindow/Frm_Main.h"
#include "mainwindow/Frm_Progressbar.h"
#include "mainwindow/Frm_Start.h"
#include "platform/Numbers.h"
#include "tests/TestSupport.h"

#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <tuple>

namespace {

// Where the layout puts a control: its container and its box in twips; a size of 0 follows the text.
struct Place
{
    // Names the control in the message of a failed check.
    QString name;
    // May be null when the form has not made the control; layoutGeometry() reports that as missing
    // instead of reading its geometry.
    QWidget* control;
    // The expected parent. Positions are relative to it, so the same left and top under another
    // parent would be another place on the screen.
    QWidget* container;
    int left, top, width, height;
};

// Builds the expected places for a loaded main window. The form must be loaded first, because the
// table takes the control pointers from its members as they are at the time of the call.
QList<Place> layoutTable(Frm_Main& fm)
{
    // The outer frames are placed in the central widget, so the height of the menu bar does not
    // enter into their positions.
    QWidget* client = static_cast<QMainWindow*>(fm.form())->centralWidget();
    QWidget* input = fm.xpFrame[0];
    QWidget* keypad = fm.xpFrame[2];
    QWidget* perm = fm.xpFrame[1];
    QWidget* tab = fm.xpFrame[3];
    // Containers nest: xpFrame(2) lies in xpFrame(0), and the keys lie in xpFrame(2). A key's
    // position therefore counts from the corner of the keypad, not of the window.
    QList<Place> table = {
        {"xpFrame(0)", fm.xpFrame[0], client, 0, 0, 1695, 10335},
        {"xpFrame(1)", fm.xpFrame[1], client, 1680, 0, 6135, 10335},
        {"xpFrame(3)", fm.xpFrame[3], client, 7800, 0, 7275, 10335},

        {"Label(5)", fm.Label[5], input, 240, 480, 1215, 255},
        {"xpFrame(2)", fm.xpFrame[2], input, 240, 720, 1155, 4215},
        {"Label(6)", fm.Label[6], input, 240, 5040, 1215, 255},
        {"Text(0)", fm.Text[0], input, 240, 5280, 1155, 345},
        {"xpButton(2)", fm.xpButton[2], input, 240, 6120, 1215, 375},
        {"xpButton(0)", fm.xpButton[0], input, 240, 6600, 1215, 375},
        {"xpButton(1)", fm.xpButton[1], input, 240, 7080, 1215, 375},
        {"xpButton(3)", fm.xpButton[3], input, 240, 7560, 1215, 375},
        {"Image1", fm.Image1, input, 120, 8640, 1500, 1620},
        {"Label1", fm.Label1, input, 240, 9600, 1455, 615},

        {"xpCombo(0)", fm.xpCombo[0], perm, 120, 360, 2000, 315},
        // Laid out for the first family, which is selected at start-up.
        {"Grid(0)", fm.Grid[0], perm, 120, 720, 2010, 9255},
        {"Grid(1)", fm.Grid[1], perm, 2160, 720, 5595, 9255},
        {"Grid(3)", fm.Grid[3], perm, 2160, 1080, 5595, 9255},
        {"Grid(2)", fm.Grid[2], perm, 8640, 3360, 1335, 4215},
        {"Check(0)", fm.Check[0], perm, 120, 9960, 1815, 255},
        {"Check(1)", fm.Check[1], perm, 1920, 9960, 975, 255},

        {"Shape_Tableau(3)", fm.Shape_Tableau[3], tab, 1020, 840, 5895, 8355},
        {"Shape_Tableau(0)", fm.Shape_Tableau[0], tab, 3060, 1020, 1815, 7995},
        {"Shape_Tableau(1)", fm.Shape_Tableau[1], tab, 1320, 1680, 5295, 2235},
        {"Shape_Tableau(2)", fm.Shape_Tableau[2], tab, 1320, 3900, 5295, 2235},
        {"xpLabel_Tableau(0)", fm.xpLabel_Tableau[0], keypad, 420, 120, 315, 375},
        {"XPLabel_Tableauzahl(0)", fm.XPLabel_Tableauzahl[0], tab, 3180, 1140, 1575, 495},
        {"XPLabel_Plein(0)", fm.XPLabel_Plein[0], tab, 3720, 1140, 495, 495},
        {"XPLabel_TVP(13)", fm.XPLabel_TVP[13], tab, 2350, 1200, 1335, 495},
        {"XPLabel_TVP(14)", fm.XPLabel_TVP[14], tab, 4260, 1200, 1335, 495},
        {"XPLabel_Ps", fm.XPLabel_Ps, tab, 480, 2580, 1275, 435},
        {"XPLabel_P", fm.XPLabel_P, tab, 480, 4800, 1275, 435},
        {"XPLabel_N", fm.XPLabel_N, tab, 480, 6840, 1275, 435},
        {"XPLabel_M", fm.XPLabel_M, tab, 6180, 2580, 1275, 435},
        {"XPLabel_I", fm.XPLabel_I, tab, 6180, 4800, 1275, 435},
        {"XPLabel_R", fm.XPLabel_R, tab, 6180, 6780, 1275, 435},
        {"XPLabel_K(1)", fm.XPLabel_K[1], tab, 3180, 8400, 495, 495},
        {"XPLabel_K(2)", fm.XPLabel_K[2], tab, 3720, 8400, 495, 495},
        {"XPLabel_K(3)", fm.XPLabel_K[3], tab, 4260, 8400, 495, 495},
        {"XPLabel_D(1)", fm.XPLabel_D[1], tab, 6060, 8040, 495, 495},
        {"XPLabel_D(2)", fm.XPLabel_D[2], tab, 5460, 8220, 495, 495},
        {"XPLabel_D(3)", fm.XPLabel_D[3], tab, 4860, 8400, 495, 495},
        {"Label(4)", fm.Label[4], tab, 3240, 480, 0, 0},
        {"Label(0)", fm.Label[0], tab, 1080, 9360, 0, 0},
        {"Text(1)", fm.Text[1], tab, 3120, 9360, 795, 345},
        {"Label(2)", fm.Label[2], tab, 3960, 9360, 0, 0},
        {"xpButton(4)", fm.xpButton[4], tab, 5280, 9360, 735, 255},
        {"Label(1)", fm.Label[1], tab, 1080, 9720, 0, 0},
        {"Text(2)", fm.Text[2], tab, 3120, 9720, 795, 345},
        {"Label(3)", fm.Label[3], tab, 3960, 9720, 0, 0},
        {"xpButton(5)", fm.xpButton[5], tab, 5280, 9720, 735, 255},
    };
    // Numbers 1-36 lie in three columns and twelve rows, as on the roulette table.
    const int keyLeft[3] = {120, 420, 720};
    // The keys are 300 twips apart but 315 wide and high, so neighbours overlap by 15 twips, one
    // pixel.
    const int keyTop[12] = {480, 780, 1080, 1380, 1680, 1980, 2280, 2580, 2880, 3180, 3480, 3780};
    const int cellLeft[3] = {3180, 3720, 4260};
    // The step between rows is 540 twips, but 600 after the fourth and the eighth row (3360 to
    // 3960, 5580 to 6180), which sets the three dozens apart by 4 more pixels.
    const int cellTop[12] = {1740, 2280, 2820, 3360, 3960, 4500, 5040, 5580, 6180, 6720, 7260, 7800};
    for (int n = 1; n <= 36; ++n) {
        // Column and row both count from 0. Number 17 gives c = 16 % 3 = 1 and r = 16 / 3 = 5, so
        // its key is at 420, 1980 and its cell at 3720, 4500.
        const int c = (n - 1) % 3, r = (n - 1) / 3;
        const QString i = QString::number(n);
        table.append({"xpLabel_Tableau(" + i + ")", fm.xpLabel_Tableau[n], keypad, keyLeft[c], keyTop[r], 315, 315});
        table.append(
            {"XPLabel_Tableauzahl(" + i + ")", fm.XPLabel_Tableauzahl[n], tab, cellLeft[c], cellTop[r], 495, 495});
        // The count has the same box as the number cell above, since the two labels lie on top of
        // each other.
        table.append({"XPLabel_Plein(" + i + ")", fm.XPLabel_Plein[n], tab, cellLeft[c], cellTop[r], 495, 495});
    }
    // Labels 1 to 12 stand level with the twelve rows, label k with row k - 1. Labels 13 and 14
    // are in the fixed part of the table, beside the zero: by numberTable_data() they belong to 0,
    // 1, 2 and to 0, 2, 3.
    for (int k = 1; k <= 12; ++k)
        table.append(
            {"XPLabel_TVP(" + QString::number(k) + ")", fm.XPLabel_TVP[k], tab, 1800, cellTop[k - 1], 1335, 495});
    // Entry 0 only fills the place before label 1. Labels 1 to 6 belong to separate pairs of rows,
    // labels 7 to 11 to the pairs that overlap them: label 7 covers 4 to 9, so its top, 2520, lies
    // between 1980 and 3060.
    const int sixLineTop[12] = {0, 1980, 3060, 4200, 5280, 6420, 7500, 2520, 3660, 4740, 5880, 6960};
    for (int k = 1; k <= 11; ++k)
        table.append(
            {"XPLabel_TVS(" + QString::number(k) + ")", fm.XPLabel_TVS[k], tab, 4800, sixLineTop[k], 1335, 495});
    return table;
}

// Ink of a line widget, in its container's pixels: the pixels drawn in the window text colour.
QList<QPointF> lineInk(ctl::Line& line)
{
    // Grabbing renders the widget by itself, so neighbours that overlap the line in the frame
    // cannot hide its ink.
    const QImage image = line.grab().toImage();
    // The comparison below is exact: a pixel blended with the background at a smoothed edge does
    // not count as ink.
    const QColor ink = line.palette().color(QPalette::WindowText);
    // Each point is the centre of a pixel, hence the 0.5, moved by the widget's position so that
    // it can be compared with coordinates in the container. One image pixel is taken as one widget
    // pixel.
    QList<QPointF> points;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == ink)
                points << QPointF(line.x() + x + 0.5, line.y() + y + 0.5);
    // Empty when nothing was drawn in that colour; layoutLines() then fails on its untouched
    // extremes.
    return points;
}

} // namespace

// Qt Test runs the private slots in the order of their declaration, calling init() before each
// test function and each of its data rows. A slot ending in _data supplies the rows for the slot
// of the same name.
class TestStartup : public QObject
{
    Q_OBJECT
private slots:
    // The forms and the tallies outlive a single test, so without this reset a loaded window or a
    // recorded coup would change the start state that the next test expects.
    void init() { TestSupport::freshState(); }
    void numberTable_data();
    void numberTable();
    void startState();
    void layoutTexts();
    void layoutGeometry();
    void layoutLines();
    void numberColoursAtStart();
    void splashOpensMainOnThirdTick();
    void splashTimerOpensMainOnce();
    void closingSplashEarlyEndsWithoutMain();
    void windowLifeCycle();
    void shutDown_data();
    void shutDown();
    void screenshots();
};

// The 37 expected rows are written out in full instead of being computed, so that they do not
// share a mistake with the code under test.
void TestStartup::numberTable_data()
{
    // The number also fixes the table row to be read, n + 1.
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("cells");
    QTest::addColumn<QString>("colour");
    // ColPlein to ColTVP3, "-" for an empty cell, and the colour of cells 1-9.
    const char* rows[37][3] = {{"0", "0 Z Z Z Z Z Z Z Z 13 14", "zero"},   {"1", "1 R I M 1 1 1 - 1 13 -", "red"},
                               {"2", "2 N P M 2 1 1 - 1 13 14", ""},       {"3", "3 R I M 3 1 1 - 1 - 14", "red"},
                               {"4", "4 N P M 1 1 1 7 2 - -", ""},         {"5", "5 R I M 2 1 1 7 2 - -", "red"},
                               {"6", "6 N P M 3 1 1 7 2 - -", ""},         {"7", "7 R I M 1 1 2 7 3 - -", "red"},
                               {"8", "8 N P M 2 1 2 7 3 - -", ""},         {"9", "9 R I M 3 1 2 7 3 - -", "red"},
                               {"10", "10 N P M 1 1 2 8 4 - -", ""},       {"11", "11 N I M 2 1 2 8 4 - -", ""},
                               {"12", "12 R P M 3 1 2 8 4 - -", "red"},    {"13", "13 N I M 1 2 3 8 5 - -", ""},
                               {"14", "14 R P M 2 2 3 8 5 - -", "red"},    {"15", "15 N I M 3 2 3 8 5 - -", ""},
                               {"16", "16 R P M 1 2 3 9 6 - -", "red"},    {"17", "17 N I M 2 2 3 9 6 - -", ""},
                               {"18", "18 R P M 3 2 3 9 6 - -", "red"},    {"19", "19 R I Ps 1 2 4 9 7 - -", "red"},
                               {"20", "20 N P Ps 2 2 4 9 7 - -", ""},      {"21", "21 R I Ps 3 2 4 9 7 - -", "red"},
                               {"22", "22 N P Ps 1 2 4 10 8 - -", ""},     {"23", "23 R I Ps 2 2 4 10 8 - -", "red"},
                               {"24", "24 N P Ps 3 2 4 10 8 - -", ""},     {"25", "25 R I Ps 1 3 5 10 9 - -", "red"},
                               {"26", "26 N P Ps 2 3 5 10 9 - -", ""},     {"27", "27 R I Ps 3 3 5 10 9 - -", "red"},
                               {"28", "28 N P Ps 1 3 5 11 10 - -", ""},    {"29", "29 N I Ps 2 3 5 11 10 - -", ""},
                               {"30", "30 R P Ps 3 3 5 11 10 - -", "red"}, {"31", "31 N I Ps 1 3 6 11 11 - -", ""},
                               {"32", "32 R P Ps 2 3 6 11 11 - -", "red"}, {"33", "33 N I Ps 3 3 6 11 11 - -", ""},
                               {"34", "34 R P Ps 1 3 6 - 12 - -", "red"},  {"35", "35 N I Ps 2 3 6 - 12 - -", ""},
                               {"36", "36 R P Ps 3 3 6 - 12 - -", "red"}};
    // The number serves as the name of the data row too, so a failure says which one is wrong.
    for (const auto& row : rows)
        QTest::newRow(row[0]) << QString(row[0]).toInt() << QString(row[1]) << QString(row[2]);
}

void TestStartup::numberTable()
{
    // QFETCH finds the values by column name and type, so both must agree with addColumn() in
    // numberTable_data().
    QFETCH(int, n);
    QFETCH(QString, cells);
    QFETCH(QString, colour);
    Frm_Main& fm = TestSupport::openMainWindow();
    ctl::Grid& table = fm.NumberTable();
    QCOMPARE(table.RowCount(), 37);
    QCOMPARE(table.ColumnCount(), 11);
    // The dashes keep the split at eleven parts. For 34, "34 R P Ps 1 3 6 - 12 - -" leaves cells
    // 8, 10 and 11 empty and puts 12 into cell 9.
    const QStringList expected = cells.split(' ');
    // A number with neither mark expects a default QColor. That is an invalid colour and does not
    // equal a real black, so a cell painted black would fail.
    const QColor expectedColour = colour == "zero" ? ZeroColor : colour == "red" ? RougeColor : QColor();
    for (int c = 1; c <= 11; ++c) {
        const QString cell = expected[c - 1] == "-" ? QString() : expected[c - 1];
        // Grid rows and columns count from 1, and the zero takes the first row; number 36 is
        // therefore in row 37.
        QCOMPARE(table.Row(n + 1).CellText(c), cell);
        QCOMPARE(table.CellColor(n + 1, c), c <= 9 ? expectedColour : QColor());
    }
}

void TestStartup::startState()
{
    Frm_Main& fm = TestSupport::openMainWindow();
    QCOMPARE(fm.Coup, int16_t(0));
    // 37 stands for no number yet, as the real ones run from 0 to 36. A 0 here would look like a
    // fallen zero.
    QCOMPARE(fm.Plein, 37);

    // The expected column layout of the three grids. The first column has a width of its own; the
    // others share one, so two numbers describe all the columns.
    const struct
    {
        // Points at the grid in the loaded form; the table holds no copy of it.
        ctl::Grid* grid;
        QStringList captions;
        int firstWidth, width;
    } grids[] = {
        // Selecting the first family at start-up lays the chance view out for it.
        {&fm.ChanceGrid(), QStringList{"Cp / NR", "N", "Z", "R"} + QStringList(12, QString()), 800, 300},
        {&fm.PermanenzGrid(), {"Coups", "Plein", "N/R", "P/I", "Ps/M", "K", "D", "TVS", "TVS", "TVP"}, 600, 500},
        {&fm.NumberTable(), {"Plein", "N/R", "P/I", "Ps/M", "K", "D", "TVS", "TVS", "TVP", "TVP", "TVP"}, 600, 500},
    };
    for (const auto& g : grids) {
        // Compared before the loop, because the loop runs to the grid's own column count and
        // indexes the captions with it. The chance view has 4 named and 12 blank captions, 16
        // columns in all.
        QCOMPARE(g.grid->ColumnCount(), g.captions.size());
        for (int c = 1; c <= g.grid->ColumnCount(); ++c) {
            QCOMPARE(g.grid->ColumnCaption(c), g.captions[c - 1]);
            QCOMPARE(g.grid->ColumnWidthTwips(c), c == 1 ? g.firstWidth : g.width);
            QCOMPARE(g.grid->ColumnAlignment(c), c == 1 ? 0 : 2);
        }
        QCOMPARE(g.grid->gridlines(), 0);
    }
    // The layout gives twips and width() gives pixels: 2010 twips are 134 pixels.
    QCOMPARE(fm.ChanceGrid().width(), ctl::twips(2010));
    QCOMPARE(fm.ChanceGrid().RowCount(), 0);
    QCOMPARE(fm.PermanenzGrid().RowCount(), 0);
    QVERIFY(fm.ChanceGrid().isVisible());
    QVERIFY(!fm.PermanenzGrid().isVisible());
    QVERIFY(!fm.NumberTable().isVisible());

    QCOMPARE(fm.xpCombo[0]->count(), 7);
    QCOMPARE(fm.xpCombo[0]->ListIndex(), 0);
    const QStringList families{"Noir/Rouge", "Pair/Impair",          "Passe/Manque",       "Kolonnen",
                               "Dutzende",   "Transversalen Simple", "Transversalen Plein"};
    // The order counts as much as the texts, since a family is chosen by its position in this
    // list.
    for (int i = 0; i < 7; ++i)
        QCOMPARE(fm.xpCombo[0]->itemText(i), families[i]);

    for (int n = 0; n <= 36; ++n) {
        // Counts that are still zero are disabled and drawn in the disabled colour, so both the
        // colour and the state are checked.
        QCOMPARE(fm.XPLabel_Plein[n]->forecolordis(), GrayTextColor());
        QVERIFY(!fm.XPLabel_Plein[n]->isEnabled());
    }
    QCOMPARE(fm.Label[4]->Caption(), "gefallene Pleins: 0 / 37 ");
}

// Every caption, tooltip and window title that the layouts give, as the loaded windows hold them.
void TestStartup::layoutTexts()
{
    // The main window stays loaded throughout, so its controls can be read together with those of
    // the three forms loaded below.
    Frm_Main& fm = TestSupport::openMainWindow();
    auto* window = static_cast<QMainWindow*>(fm.form());
    QCOMPARE(window->centralWidget()->size(), QSize(1016, 714));
    // Four items under "&Datei", "&Info" on the bar itself.
    QCOMPARE(window->menuBar()->actions(), (QList<QAction*>{fm.M_Datei, fm.M_Info}));
    // Comparing whole lists checks the number and order of the entries along with their identity.
    QCOMPARE(fm.M_Datei->menu()->actions(), (QList<QAction*>{fm.M_Laden, fm.M_Speichern, fm.M_Reset, fm.M_Beenden}));
    // Without a submenu the entry is an action that can be triggered directly on the bar.
    QVERIFY(!fm.M_Info->menu());
    // An element of a control array carries its array's name and its index, joined by an
    // underscore, as its object name. Two samples from different arrays check this.
    QCOMPARE(window->findChild<QWidget*>("xpLabel_Tableau_17"), fm.xpLabel_Tableau[17]);
    QCOMPARE(window->findChild<QWidget*>("Text_1"), fm.Text[1]);

    Frm_Start& start = Frm_Start::instance();
    // Loading builds the controls without showing the form. They have to exist before the table
    // below reads their texts through the form's members.
    start.Load();
    // Stopped so that no tick can count towards opening the main window and unloading this splash.
    start.Timer1->stop();
    Frm_Progressbar& pb = Frm_Progressbar::instance();
    pb.Load();
    Frm_Info& fi = Frm_Info::instance();
    fi.Load();

    const QString entryTip = "Geben Sie hier eine Zahl von 1-1000 ein und bestätigen Sie mit Enter!";
    // Both sides are copied as strings when the table is built, so the comparison at the end no
    // longer touches the controls.
    struct Quoted
    {
        QString what, shown, expected;
    };
    QList<Quoted> texts = {
        {"Frm_Main title", window->windowTitle(), "Korvelles Tessivo Beta 0.1"},
        {"M_Datei", fm.M_Datei->text(), "&Datei"},
        {"M_Laden", fm.M_Laden->text(), "&Laden"},
        {"M_Speichern", fm.M_Speichern->text(), "&Speichern"},
        {"M_Reset", fm.M_Reset->text(), "&Reset"},
        {"M_Beenden", fm.M_Beenden->text(), "&Beenden"},
        {"M_Info", fm.M_Info->text(), "&Info"},
        {"xpFrame(0)", fm.xpFrame[0]->caption(), "Eingabe"},
        {"xpFrame(1)", fm.xpFrame[1]->caption(), "Permanenz / Sortierung"},
        {"xpFrame(3)", fm.xpFrame[3]->caption(), "Tableau"},
        {"xpFrame(2)", fm.xpFrame[2]->caption(), "xpFrame2"},
        {"xpFrame(2) tooltip", fm.xpFrame[2]->toolTip(), "klicken Sie auf die Gefallene Plein Zahl!"},
        {"Label(5)", fm.Label[5]->Caption(), "Manuel"},
        {"Label(6)", fm.Label[6]->Caption(), "Autom."},
        {"Text(0)", fm.Text[0]->text(), ""},
        {"Text(0) tooltip", fm.Text[0]->toolTip(), entryTip},
        {"xpButton(2)", fm.xpButton[2]->text(), "&Laden"},
        {"xpButton(0)", fm.xpButton[0]->text(), "&Rückgängig"},
        {"xpButton(1)", fm.xpButton[1]->text(), "&Reset"},
        {"xpButton(3)", fm.xpButton[3]->text(), "&Speichern"},
        {"Check(0)", fm.Check[0]->text(), "einfache Sortierung"},
        {"Check(1)", fm.Check[1]->text(), "Gitter an"},
        {"XPLabel_Ps", fm.XPLabel_Ps->Caption(), " Passe= 0"},
        {"XPLabel_P", fm.XPLabel_P->Caption(), " Pair= 0"},
        {"XPLabel_N", fm.XPLabel_N->Caption(), " Noir= 0"},
        {"XPLabel_M", fm.XPLabel_M->Caption(), " Manque= 0"},
        {"XPLabel_I", fm.XPLabel_I->Caption(), " Impair= 0"},
        {"XPLabel_R", fm.XPLabel_R->Caption(), " Rouge= 0"},
        {"Label(0)", fm.Label[0]->Caption(), "Pleins Markieren die genau"},
        {"Label(1)", fm.Label[1]->Caption(), "Pleins Markieren die mind."},
        {"Text(1)", fm.Text[1]->text(), ""},
        {"Text(2)", fm.Text[2]->text(), ""},
        {"Text(1) tooltip", fm.Text[1]->toolTip(), entryTip},
        {"Text(2) tooltip", fm.Text[2]->toolTip(), entryTip},
        {"Label(2)", fm.Label[2]->Caption(), "mal gefallen sind"},
        {"Label(3)", fm.Label[3]->Caption(), "mal gefallen sind"},
        {"xpButton(4)", fm.xpButton[4]->text(), "Reset"},
        {"xpButton(5)", fm.xpButton[5]->text(), "Reset"},

        {"Frm_Start title", start.form()->windowTitle(), ""},

        {"Frm_Progressbar title", pb.form()->windowTitle(), "Berechne . . ."},
        {"Lbl_Status", pb.Lbl_Status->Caption(), ""},
        {"Frm_Progressbar.xpButton", pb.xpButton->text(), "&Abbrechen"},

        {"Frm_Info title", fi.form()->windowTitle(), "Info"},
        {"lblTitle", fi.lblTitle->Caption(), "Korvelles Tessivo"},
        {"cmdOK", fi.cmdOK->text(), "OK"},
        {"cmdSysInfo", fi.cmdSysInfo->text(), "&System-Info..."},
    };
    for (int n = 0; n <= 36; ++n) {
        const QString i = QString::number(n);
        // The keys have no tooltip of their own.
        texts.append({"xpLabel_Tableau(" + i + ") tooltip", fm.xpLabel_Tableau[n]->toolTip(), ""});
        texts.append({"xpLabel_Tableau(" + i + ")", fm.xpLabel_Tableau[n]->Caption(), i});
        texts.append({"XPLabel_Tableauzahl(" + i + ")", fm.XPLabel_Tableauzahl[n]->Caption(), i});
        texts.append({"XPLabel_Plein(" + i + ")", fm.XPLabel_Plein[n]->Caption(), "0"});
    }
    // The leading space is part of the caption: k = 3 gives " 3.TVP= 0". The loop goes to 14 to
    // include the two labels beside the zero.
    for (int k = 1; k <= 14; ++k)
        texts.append({QString("XPLabel_TVP(%1)").arg(k), fm.XPLabel_TVP[k]->Caption(), QString(" %1.TVP= 0").arg(k)});
    for (int k = 1; k <= 11; ++k)
        texts.append({QString("XPLabel_TVS(%1)").arg(k), fm.XPLabel_TVS[k]->Caption(), QString(" %1.TVS= 0").arg(k)});
    for (int k = 1; k <= 3; ++k) {
        texts.append({QString("XPLabel_K(%1)").arg(k), fm.XPLabel_K[k]->Caption(), QString(" %1.K= 0").arg(k)});
        texts.append({QString("XPLabel_D(%1)").arg(k), fm.XPLabel_D[k]->Caption(), QString(" %1.D= 0").arg(k)});
    }
    // Mismatches are collected and reported together, so one run shows them all instead of
    // stopping at the first.
    QStringList wrong;
    for (const Quoted& t : texts)
        if (t.shown != t.expected)
            wrong << t.what + ": \"" + t.shown + "\" instead of \"" + t.expected + "\"";
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join('\n')));
}

// Every placed control sits in its container at its box, within a pixel (15 twips are one pixel).
void TestStartup::layoutGeometry()
{
    Frm_Main& fm = TestSupport::openMainWindow();
    // Dividing by 15.0 keeps the fraction, so a box that is not a whole number of pixels may be
    // rounded either way. The combo box's 2000 twips are 133.33 pixels: 133 and 134 pass, 132 does
    // not.
    const auto near = [](int pixels, int twips) { return std::abs(pixels - twips / 15.0) <= 1.0; };
    QStringList wrong;
    for (const Place& p : layoutTable(fm)) {
        // Has to come before geometry() and parentWidget(), which need a control.
        if (!p.control) {
            wrong << p.name + ": missing";
            continue;
        }
        const QRect g = p.control->geometry();
        // A width of 0 marks a label sized by its text. Only its position is checked then, as the
        // size depends on the font.
        const bool sized = p.width == 0 || (near(g.width(), p.width) && near(g.height(), p.height));
        // The parent is compared first because the geometry is relative to it and means nothing in
        // the wrong container.
        if (p.control->parentWidget() != p.container)
            wrong << p.name + ": in " + p.control->parentWidget()->objectName();
        else if (!near(g.x(), p.left) || !near(g.y(), p.top) || !sized)
            wrong << QString("%1: %2, %3, %4 x %5 pixels instead of %6, %7, %8 x %9")
                         .arg(p.name)
                         .arg(g.x())
                         .arg(g.y())
                         .arg(g.width())
                         .arg(g.height())
                         .arg(p.left / 15.0)
                         .arg(p.top / 15.0)
                         .arg(p.width / 15.0)
                         .arg(p.height / 15.0);
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join('\n')));
}

// Each line of the table's foot is drawn from its start to its end at its width, in the window text
// colour: its ink covers the segment, as wide as the pen across and with a square cap at both ends.
void TestStartup::layoutLines()
{
    Frm_Main& fm = TestSupport::openMainWindow();
    // The end points are in twips within the frame, but the width is in pixels: it goes into the
    // reach below without conversion.
    const struct
    {
        int index, x1, y1, x2, y2, width;
    } lines[] = {{1, 1320, 6120, 1320, 8280, 8}, {3, 6600, 6180, 6600, 8340, 8}, {11, 1320, 7680, 3120, 8340, 8},
                 {9, 1320, 8280, 3060, 8940, 8}, {0, 4860, 8940, 6600, 8340, 8}, {2, 4800, 8340, 6540, 7800, 8},
                 {7, 1920, 7980, 1920, 8520, 4}, {6, 2520, 8100, 2520, 8700, 4}, {5, 6000, 7980, 6000, 8580, 4},
                 {4, 5400, 8160, 5400, 8700, 4}};
    for (const auto& l : lines) {
        ctl::Line* line = fm.Line[l.index];
        // lineInk() gives points in the pixels of the line's parent, so they match the end points
        // only if that parent is the frame. The null test comes first, as the pointer is used
        // right after it.
        QVERIFY2(line && line->parentWidget() == fm.xpFrame[3], qPrintable(QString("Line(%1)").arg(l.index)));
        const QPointF from(l.x1 / 15.0, l.y1 / 15.0), to(l.x2 / 15.0, l.y2 / 15.0);
        const double length = std::hypot(to.x() - from.x(), to.y() - from.y());
        // Two unit vectors, along the line and at a right angle to it. They let slanted lines be
        // measured like upright ones; the division needs end points that differ.
        const QPointF along = (to - from) / length, across(-along.y(), along.x());
        // Start values beyond any real distance: the first point replaces them all, and a line
        // without ink leaves them in place and fails the check.
        double tMin = 1e9, tMax = -1e9, sMin = 1e9, sMax = -1e9;
        for (const QPointF& p : lineInk(*line)) {
            // The projection gives the distance t from the start along the line and the distance s
            // to its side.
            const double t = QPointF::dotProduct(p - from, along), s = QPointF::dotProduct(p - from, across);
            tMin = std::min(tMin, t);
            tMax = std::max(tMax, t);
            sMin = std::min(sMin, s);
            sMax = std::max(sMax, s);
        }
        // The centres of the outermost pixels of a pen of that width, with the square cap at both ends.
        const double reach = l.width / 2.0 - 0.5;
        // One pixel of tolerance, which slanted lines need because their corners do not fall on
        // whole pixels.
        const auto near = [](double a, double b) { return std::abs(a - b) <= 1.0; };
        QVERIFY2(near(tMin, -reach) && near(tMax, length + reach) && near(sMin, -reach) && near(sMax, reach),
                 qPrintable(QString("Line(%1): along %2 to %3 of %4, across %5 to %6")
                                .arg(l.index)
                                .arg(tMin)
                                .arg(tMax)
                                .arg(length)
                                .arg(sMin)
                                .arg(sMax)));
    }
}

// Before the first coup the number cells and the keys show their stored colours.
void TestStartup::numberColoursAtStart()
{
    Frm_Main& fm = TestSupport::openMainWindow();
    const QColor felt(0x00, 0xC0, 0x00), white(0xFF, 0xFF, 0xFF), blue(0x00, 0x00, 0xFF);
    using S = ctl::XPLabel::State;
    for (int n = 0; n <= 36; ++n) {
        const QColor own = TestSupport::numberColour(n);
        // The two kinds of label differ under the mouse: a cell keeps the number's colour on blue,
        // a key turns white. A key also has a disabled look, which equals its normal one.
        const struct
        {
            const char* what;
            ctl::XPLabel* label;
            // State, text colour and background colour, in that order.
            QList<std::tuple<S, QColor, QColor>> states;
        } looks[] = {
            {"cell", fm.XPLabel_Tableauzahl[n], {{S::Normal, own, felt}, {S::Over, own, blue}, {S::Down, white, own}}},
            {"key",
             fm.xpLabel_Tableau[n],
             {{S::Normal, own, felt}, {S::Disabled, own, felt}, {S::Over, white, blue}, {S::Down, white, own}}},
        };
        for (const auto& look : looks) {
            const QString where = QString("%1 %2").arg(look.what).arg(n);
            for (const auto& [state, fore, back] : look.states)
                QVERIFY2(look.label->foreColor(state) == fore && look.label->backColor(state) == back,
                         qPrintable(QString("%1, state %2").arg(where).arg(int(state))));
            // As drawn: the number in its colour on the cloth, inside the border.
            const QImage image = look.label->grab().toImage();
            // grab() draws the label in its current state, so the pixel checks below hold only for
            // a label that is neither hovered nor pressed.
            QVERIFY2(look.label->currentState() == S::Normal, qPrintable(where));
            // A point near the corner, inside the border and clear of the centred digits, shows
            // the bare background.
            QVERIFY2(image.pixelColor(3, 3) == felt, qPrintable(where));
            // One pixel in exactly the number's colour is enough. The search leaves out two pixels
            // at each edge, so that the border cannot pass for text, and both loops stop at the
            // first hit.
            bool text = false;
            for (int y = 2; y < image.height() - 2 && !text; ++y)
                for (int x = 2; x < image.width() - 2 && !text; ++x)
                    text = image.pixelColor(x, y) == own;
            QVERIFY2(text, qPrintable(where));
        }
    }
}

void TestStartup::splashOpensMainOnThirdTick()
{
    Frm_Start& start = Frm_Start::instance();
    start.Show();
    // About 1.5 s from the splash to the main window.
    QVERIFY(start.Timer1->isActive());
    QCOMPARE(start.Timer1->interval(), 500);
    // The timer has to be stopped before the manual calls, or a real tick could add to the count
    // and open the main window too early.
    start.Timer1->stop(); // the ticks are given by hand
    start.Timer1_Timer();
    start.Timer1_Timer();
    // After two ticks the main window must not even be loaded, let alone shown.
    QVERIFY(!Frm_Main::instance().Loaded());
    QVERIFY(start.Loaded());
    start.Timer1_Timer();
    QVERIFY(Frm_Main::instance().Visible());
    QVERIFY(!start.Loaded());
    // Still readable although the form is unloaded, because the count is a member of the instance
    // and not of the window.
    QCOMPARE(start.TickCount, int16_t(3));
}

void TestStartup::splashTimerOpensMainOnce()
{
    Frm_Start& start = Frm_Start::instance();
    start.Show();
    // The real timer needs about 1.5 s; the wait ends as soon as the window is visible, and the
    // longer limit only leaves room for a slow machine.
    QTRY_VERIFY_WITH_TIMEOUT(Frm_Main::instance().Visible(), 5000);
    QVERIFY(!start.Loaded());
    QCOMPARE(start.TickCount, int16_t(3));
    // A late tick does nothing: the main window is not loaded anew.
    QWidget* shown = Frm_Main::instance().form();
    start.Timer1_Timer();
    // The same pointer means the same window. Loading the form again would have built another one
    // and lost what the first one held.
    QCOMPARE(Frm_Main::instance().form(), shown);
    // Longer than one interval of 500 ms. The manual tick made the count 4, and a timer still
    // running would raise it to 5.
    QTest::qWait(700);
    QCOMPARE(start.TickCount, int16_t(4));
}

void TestStartup::closingSplashEarlyEndsWithoutMain()
{
    Frm_Start& start = Frm_Start::instance();
    start.Show();
    start.Timer1_Timer();
    start.form()->close();
    QVERIFY(!start.Loaded());
    // Closing the splash by hand counts as ending the program, whereas its unload on the third
    // tick leads on to the main window.
    QCOMPARE(TestSupport::endCount(), 1);
    QTest::qWait(1600); // past the third tick
    QVERIFY(!Frm_Main::instance().Loaded());
}

void TestStartup::windowLifeCycle()
{
    Frm_Progressbar& pb = Frm_Progressbar::instance();
    QCOMPARE(&Frm_Progressbar::instance(), &pb); // one instance
    pb.Load();
    // Unloading clears the form's own pointer, so this second one is needed to see whether the
    // button itself is deleted. The deletion may wait for the event loop, hence the QTRY_VERIFY
    // below.
    QPointer<ctl::XPButton> first = pb.xpButton;
    // The button, the caption and the flag are moved away from their designed values, so that the
    // checks after the unload and the new load can tell a rebuilt form from a kept one.
    pb.xpButton->setEnabled(false);
    pb.Lbl_Status->setCaption("x");
    pb.Abbruch = 1;
    pb.Unload();
    QVERIFY(!pb.Loaded() && !pb.xpButton);
    QCOMPARE(pb.Abbruch, uint8_t(0)); // the unload handler ran
    QTRY_VERIFY(first.isNull());
    pb.Load();
    QVERIFY(pb.xpButton->isEnabled()); // built anew, in the designed state
    QCOMPARE(pb.Lbl_Status->Caption(), QString());

    Frm_Start& start = Frm_Start::instance();
    start.Load();
    start.Timer1->stop();
    // A value other than the initial 0, so that a reset by the unload would show.
    start.TickCount = 2;
    start.Unload();
    QCOMPARE(start.TickCount, int16_t(2)); // members outlive the unload
    QVERIFY(!start.Timer1);

    // A modal show returns once the window is hidden.
    QTimer::singleShot(50, [&] { pb.Hide(); });
    // The call blocks in an event loop of its own, so the timer that hides the window has to be
    // set beforehand; nothing after this line could end the wait.
    pb.Show(true);
    // Hiding is not unloading: the controls remain and can be read after the modal call.
    QVERIFY(!pb.Visible());
    QVERIFY(pb.Loaded());
}

void TestStartup::shutDown_data()
{
    QTest::addColumn<bool>("byMenu");
    QTest::newRow("close box") << false;
    QTest::newRow("Beenden") << true;
}

// The close box and the menu entry must lead to the same end, so both rows go through the same
// checks.
void TestStartup::shutDown()
{
    QFETCH(bool, byMenu);
    Frm_Main& fm = TestSupport::openMainWindow();
    TestSupport::recordCoups({5, 17});
    // A second loaded window shows that the shut-down unloads the other forms as well as the main
    // one.
    Frm_Progressbar::instance().Load();
    if (byMenu)
        fm.M_Beenden->trigger();
    else
        fm.form()->close();
    // Exactly one end: unloading several forms in a row must not report it again. The test process
    // itself runs on, so the state left behind can be examined.
    QCOMPARE(TestSupport::endCount(), 1);
    QVERIFY(!fm.Loaded());
    QVERIFY(!Frm_Progressbar::instance().Loaded());
    QVERIFY(!Frm_Start::instance().Loaded());
    // The tallies are global and not part of a window, so they have to be cleared separately. A
    // count left from the 17 recorded above would show here.
    QCOMPARE(ChanceTallies.PleinCount[17], 0);
    QCOMPARE(fm.Coup, int16_t(0));
}

void TestStartup::screenshots()
{
    Frm_Start& start = Frm_Start::instance();
    start.Show();
    // Keeps the splash open for the picture; the third tick would unload it.
    start.Timer1->stop();
    QCOMPARE(start.Image1->picture().size(), QSize(663, 261)); // the banner is built in
    TestSupport::saveScreenshot(start.form(), "screenshot-splash.png");
    Frm_Main& fm = TestSupport::openMainWindow();
    // The window has to be on the screen before it is captured.
    QVERIFY(QTest::qWaitForWindowExposed(fm.form()));
    QCOMPARE(fm.Image1->picture().size(), QSize(148, 148));
    QVERIFY(!fm.form()->windowIcon().isNull());
    // The saved image is as wide as the form, so the whole width was captured at one image pixel
    // to a widget pixel.
    QCOMPARE(TestSupport::saveScreenshot(fm.form(), "screenshot-main.png").width(), fm.form()->width());
}

// Makes the QApplication that widgets need and runs the slots. The .moc include has to follow the
// class, because a Q_OBJECT class defined in a source file gets its meta-object code from there.
QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
