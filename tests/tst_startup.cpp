#include "evaluation/Allgemein.h"
#include "evaluation/M_Chancen.h"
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

class TestStartup : public QObject
{
    Q_OBJECT
private slots:
    void init() { TestSupport::freshState(); }
    void numberTable_data();
    void numberTable();
    void startState();
    void layoutTexts();
    void splashOpensMainOnThirdTick();
    void splashTimerOpensMainOnce();
    void closingSplashEarlyEndsWithoutMain();
    void windowLifeCycle();
    void shutDown_data();
    void shutDown();
    void screenshots();
};

void TestStartup::numberTable_data()
{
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
    for (const auto& row : rows)
        QTest::newRow(row[0]) << QString(row[0]).toInt() << QString(row[1]) << QString(row[2]);
}

void TestStartup::numberTable()
{
    QFETCH(int, n);
    QFETCH(QString, cells);
    QFETCH(QString, colour);
    Frm_Main& fm = TestSupport::openMainWindow();
    ctl::Grid& table = fm.NumberTable();
    QCOMPARE(table.RowCount(), 37);
    QCOMPARE(table.ColumnCount(), 11);
    const QStringList expected = cells.split(' ');
    const QColor expectedColour = colour == "zero" ? ZeroColor : colour == "red" ? RougeColor : QColor();
    for (int c = 1; c <= 11; ++c) {
        const QString cell = expected[c - 1] == "-" ? QString() : expected[c - 1];
        QCOMPARE(table.Row(n + 1).CellText(c), cell);
        QCOMPARE(table.CellColor(n + 1, c), c <= 9 ? expectedColour : QColor());
    }
}

void TestStartup::startState()
{
    Frm_Main& fm = TestSupport::openMainWindow();
    QCOMPARE(fm.Coup, int16_t(0));
    QCOMPARE(fm.Plein, 37);

    const struct
    {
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
        QCOMPARE(g.grid->ColumnCount(), g.captions.size());
        for (int c = 1; c <= g.grid->ColumnCount(); ++c) {
            QCOMPARE(g.grid->ColumnCaption(c), g.captions[c - 1]);
            QCOMPARE(g.grid->ColumnWidthTwips(c), c == 1 ? g.firstWidth : g.width);
            QCOMPARE(g.grid->ColumnAlignment(c), c == 1 ? 0 : 2);
        }
        QCOMPARE(g.grid->gridlines(), 0);
    }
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
    for (int i = 0; i < 7; ++i)
        QCOMPARE(fm.xpCombo[0]->itemText(i), families[i]);

    for (int n = 0; n <= 36; ++n) {
        QCOMPARE(fm.XPLabel_Plein[n]->Caption(), "0");
        QCOMPARE(fm.XPLabel_Plein[n]->forecolordis(), GrayTextColor());
        QVERIFY(!fm.XPLabel_Plein[n]->isEnabled());
    }
    QCOMPARE(fm.Label[4]->Caption(), "gefallene Pleins: 0 / 37 ");
}

void TestStartup::layoutTexts()
{
    Frm_Main& fm = TestSupport::openMainWindow();
    QWidget* window = fm.form();
    QCOMPARE(window->windowTitle(), "Korvelles Tessivo Beta 0.1");
    auto* client = static_cast<QMainWindow*>(window)->centralWidget();
    QCOMPARE(client->size(), QSize(1016, 714));

    QStringList menu;
    for (QAction* action : static_cast<QMainWindow*>(window)->menuBar()->actions()) {
        menu << action->text();
        if (action->menu())
            for (QAction* item : action->menu()->actions())
                menu << "  " + item->text();
    }
    QCOMPARE(menu, (QStringList{"&Datei", "  &Laden", "  &Speichern", "  &Reset", "  &Beenden", "&Info"}));

    // Stored captions of the counter labels, and where a few controls sit.
    QCOMPARE(fm.XPLabel_N->Caption(), " Noir= 0");
    QCOMPARE(fm.XPLabel_M->Caption(), " Manque= 0");
    QCOMPARE(fm.XPLabel_K[2]->Caption(), " 2.K= 0");
    QCOMPARE(fm.XPLabel_D[3]->Caption(), " 3.D= 0");
    QCOMPARE(fm.XPLabel_TVS[10]->Caption(), " 10.TVS= 0");
    QCOMPARE(fm.XPLabel_TVP[1]->Caption(), " 1.TVP= 0");
    QCOMPARE(fm.XPLabel_TVP[14]->Caption(), " 14.TVP= 0");
    QCOMPARE(fm.xpLabel_Tableau[17]->geometry(), QRect(28, 132, 21, 21));
    QCOMPARE(fm.xpLabel_Tableau[36]->geometry(), QRect(48, 252, 21, 21));
    QCOMPARE(fm.XPLabel_Tableauzahl[17]->geometry(), QRect(248, 300, 33, 33));
    QCOMPARE(fm.XPLabel_Tableauzahl[36]->geometry(), QRect(284, 520, 33, 33));
    QCOMPARE(fm.xpButton[0]->text(), QString::fromUtf8("&Rückgängig"));
    QCOMPARE(fm.Label[0]->Caption(), "Pleins Markieren die genau");
    QCOMPARE(fm.Label[1]->Caption(), "Pleins Markieren die mind.");
    QCOMPARE(window->findChild<QWidget*>("xpLabel_Tableau_17"), fm.xpLabel_Tableau[17]);
    QCOMPARE(window->findChild<QWidget*>("Text_1"), fm.Text[1]);
    for (int n = 0; n <= 36; ++n) {
        QCOMPARE(fm.xpLabel_Tableau[n]->Caption(), QString::number(n));
        QCOMPARE(fm.xpLabel_Tableau[n]->forecolor(), TestSupport::numberColour(n));
        QCOMPARE(fm.xpLabel_Tableau[n]->backcolor(), FeltColor);
    }
}

void TestStartup::splashOpensMainOnThirdTick()
{
    Frm_Start& start = Frm_Start::instance();
    start.Show();
    start.Timer1->stop(); // the ticks are given by hand
    start.Timer1_Timer();
    start.Timer1_Timer();
    QVERIFY(!Frm_Main::instance().Loaded());
    QVERIFY(start.Loaded());
    start.Timer1_Timer();
    QVERIFY(Frm_Main::instance().Visible());
    QVERIFY(!start.Loaded());
    QCOMPARE(start.TickCount, int16_t(3));
}

void TestStartup::splashTimerOpensMainOnce()
{
    Frm_Start& start = Frm_Start::instance();
    start.Show();
    QTRY_VERIFY_WITH_TIMEOUT(Frm_Main::instance().Visible(), 5000);
    QVERIFY(!start.Loaded());
    QCOMPARE(start.TickCount, int16_t(3));
    // A late tick does nothing: the main window is not loaded anew.
    QWidget* shown = Frm_Main::instance().form();
    start.Timer1_Timer();
    QCOMPARE(Frm_Main::instance().form(), shown);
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
    QCOMPARE(TestSupport::endCount(), 1);
    QTest::qWait(1600); // past the third tick
    QVERIFY(!Frm_Main::instance().Loaded());
}

void TestStartup::windowLifeCycle()
{
    Frm_Progressbar& pb = Frm_Progressbar::instance();
    QCOMPARE(&Frm_Progressbar::instance(), &pb); // one instance
    pb.Load();
    QPointer<ctl::XPButton> first = pb.xpButton;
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
    start.TickCount = 2;
    start.Unload();
    QCOMPARE(start.TickCount, int16_t(2)); // members outlive the unload
    QVERIFY(!start.Timer1);

    // A modal show returns once the window is hidden.
    QTimer::singleShot(50, [&] { pb.Hide(); });
    pb.Show(true);
    QVERIFY(!pb.Visible());
    QVERIFY(pb.Loaded());
}

void TestStartup::shutDown_data()
{
    QTest::addColumn<bool>("byMenu");
    QTest::newRow("close box") << false;
    QTest::newRow("Beenden") << true;
}

void TestStartup::shutDown()
{
    QFETCH(bool, byMenu);
    Frm_Main& fm = TestSupport::openMainWindow();
    TestSupport::recordCoups({5, 17});
    Frm_Progressbar::instance().Load();
    if (byMenu)
        fm.M_Beenden->trigger();
    else
        fm.form()->close();
    QCOMPARE(TestSupport::endCount(), 1);
    QVERIFY(!fm.Loaded());
    QVERIFY(!Frm_Progressbar::instance().Loaded());
    QVERIFY(!Frm_Start::instance().Loaded());
    QCOMPARE(ChanceTallies.PleinCount[17], 0);
    QCOMPARE(fm.Coup, int16_t(0));
}

void TestStartup::screenshots()
{
    Frm_Start& start = Frm_Start::instance();
    start.Show();
    start.Timer1->stop();
    QCOMPARE(start.Image1->picture().size(), QSize(663, 261)); // the banner is built in
    TestSupport::saveScreenshot(start.form(), "screenshot-splash.png");
    Frm_Main& fm = TestSupport::openMainWindow();
    QVERIFY(QTest::qWaitForWindowExposed(fm.form()));
    QCOMPARE(fm.Image1->picture().size(), QSize(148, 148));
    QVERIFY(!fm.form()->windowIcon().isNull());
    QCOMPARE(TestSupport::saveScreenshot(fm.form(), "screenshot-main.png").width(), fm.form()->width());
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
