/*
 * Drives the main window mostly by simulated clicks and checks that an undo takes the newest coup
 * out of the grids, captions, colours and global tallies. The helpers press the number keys or
 * xpButton[0] and read label colours; the slots record coups, undo, and compare single fields or a
 * whole viewState() snapshot. Window and ChanceTallies are shared, so the slots rely on init() to
 * start them with an empty Permanenz.
 */
#include "evaluation/Allgemein.h"
#include "evaluation/M_Chancen.h"
#include "mainwindow/M_Eingabe.h"
#include "platform/Dialogs.h"
#include "tests/TestSupport.h"

#include <QApplication>
#include <QTest>
#include <cstring>

namespace {

using TestSupport::viewState;

void click(QWidget* widget)
{
    QTest::mouseClick(widget, Qt::LeftButton);
}

void undo()
{
    click(Frm_Main::instance().xpButton[0]);
}

// A number is also its index into xpLabel_Tableau, hence 0 to 36. Repeats are clicked again, so
// {17, 17} records two coups.
void keypad(const QList<int>& numbers)
{
    for (int n : numbers)
        click(Frm_Main::instance().xpLabel_Tableau[n]);
}

// White text on the number's own colour singles out the newest number on the keypad; the tests
// expect no such key once the Permanenz is empty.
bool highlighted(Frm_Main& fm, int n)
{
    return fm.xpLabel_Tableau[n]->forecolor() == WhiteColor &&
           fm.xpLabel_Tableau[n]->backcolor() == TestSupport::numberColour(n);
}

// Same colours as highlighted(), but on the XPLabel_Tableauzahl labels, where they show that the
// number's hits meet a threshold from Text[1] or Text[2].
bool marked(Frm_Main& fm, int n)
{
    const ctl::XPLabel& l = *fm.XPLabel_Tableauzahl[n];
    return l.forecolor() == WhiteColor && l.backcolor() == TestSupport::numberColour(n);
}

QList<int> highlightedKeys(Frm_Main& fm)
{
    QList<int> keys;
    for (int n = 0; n <= 36; ++n)
        if (highlighted(fm, n))
            keys << n;
    return keys;
}

// Comparing the whole struct bytewise also covers counters added later, provided ChanceTalliesData
// holds its counts directly and not behind pointers.
bool talliesZero()
{
    const ChanceTalliesData zero{};
    return std::memcmp(&ChanceTallies, &zero, sizeof zero) == 0;
}

} // namespace

class TestUndo : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and each data row; if the wait fails, that test
    // function is skipped.
    void init() { QVERIFY(QTest::qWaitForWindowExposed(TestSupport::openMainWindow().form())); }
    void backToTheStateBefore();
    void lastCoup();
    void newestNumber_data();
    void newestNumber();
    void lineTallies_data();
    void lineTallies();
    void thresholds_data();
    void thresholds();
    void emptyPermanenz();
    void afterReset();
    void afterRun_data();
    void afterRun();
    void fullPermanenz();
};

// Each undo brings back exactly what the user saw before the coup it takes back.
void TestUndo::backToTheStateBefore()
{
    Frm_Main& fm = Frm_Main::instance();
    TestSupport::chooseFamily(5);
    TestSupport::clickCheckBox(fm.Check[0]);
    fm.Text[1]->setText("2");
    fm.Text[2]->setText("4");
    QList<TestSupport::ViewState> before;
    // before[i] is taken ahead of the click, so it holds the view after i coups. The formula
    // repeats numbers: i = 0 and i = 14 both give 0 (14 * 23 + 196 = 14 * 37), so undo must lower
    // counts as well as clear them.
    for (int i = 0; i < 120; ++i) {
        before << viewState();
        keypad({(i * 23 + i * i) % 37});
    }
    // The first undo leaves 119 coups and is held against before[119]. The step to the empty
    // Permanenz is left to lastCoup(), where Plein keeps the number taken back.
    for (int i = 119; i >= 1; --i) {
        undo();
        if (!(viewState() == before[i]))
            QFAIL(qPrintable(QString("after the undo back to %1 coups").arg(i)));
    }
}

void TestUndo::lastCoup()
{
    Frm_Main& fm = Frm_Main::instance();
    keypad({17});
    undo();
    QVERIFY(talliesZero());
    QCOMPARE(fm.XPLabel_Plein[17]->Caption(), "0");
    QCOMPARE(fm.XPLabel_Plein[17]->forecolordis(), GrayTextColor());
    QCOMPARE(fm.Label[4]->Caption(), "gefallene Pleins: 0 / 37 ");
    QCOMPARE(TestSupport::counterTexts(fm), TestSupport::zeroCounterTexts());
    QCOMPARE(fm.ChanceGrid().RowCount(), 0);
    QCOMPARE(fm.PermanenzGrid().RowCount(), 0);
    QCOMPARE(fm.Coup, int16_t(0));
    QCOMPARE(fm.Plein, 17); // kept; nothing reads it now
    QCOMPARE(highlightedKeys(fm), QList<int>{});
    // The next coup takes the freed row.
    keypad({3});
    QCOMPARE(fm.ChanceGrid().Row(1).CellText(1), "1");
    QCOMPARE(fm.PermanenzGrid().Row(1).CellText(2), "3");
}

void TestUndo::newestNumber_data()
{
    QTest::addColumn<QList<int>>("coups");
    QTest::addColumn<QString>("hits");   // of the number taken back
    QTest::addColumn<bool>("white");     // its hit count's colour
    QTest::addColumn<QString>("fallen"); // the fallen-numbers line
    // Here the number taken back is also the newest one left: its count drops from 2 to 1 and
    // stays white. In the other rows it drops to 0 and turns grey.
    QTest::newRow("17 twice") << QList<int>{17, 17} << "1" << true << "gefallene Pleins: 1 / 37 ";
    QTest::newRow("5 and 0") << QList<int>{5, 0} << "0" << false << "gefallene Pleins: 1 / 37 ";
    QTest::newRow("0 and 5") << QList<int>{0, 5} << "0" << false << "gefallene Pleins: 1 / 37 ";
}

void TestUndo::newestNumber()
{
    QFETCH(QList<int>, coups);
    QFETCH(QString, hits);
    QFETCH(bool, white);
    QFETCH(QString, fallen);
    Frm_Main& fm = Frm_Main::instance();
    keypad(coups);
    undo();
    const int taken = coups[1], newest = coups[0];
    QCOMPARE(fm.XPLabel_Plein[taken]->Caption(), hits);
    QCOMPARE(fm.XPLabel_Plein[taken]->forecolordis(), white ? WhiteColor : GrayTextColor());
    QCOMPARE(fm.Label[4]->Caption(), fallen);
    QCOMPARE(fm.Coup, int16_t(1));
    QCOMPARE(fm.Plein, newest);
    QCOMPARE(fm.ChanceGrid().RowCount(), 1);
    QCOMPARE(fm.PermanenzGrid().Row(1).CellText(2), QString::number(newest));
    QCOMPARE(highlightedKeys(fm), QList<int>{newest});
    QCOMPARE(ChanceTallies.PleinCount[0], newest == 0 ? 1 : 0);
    QCOMPARE(ChanceTallies.TVPCount[13], newest == 0 ? 1 : 0);
    QCOMPARE(ChanceTallies.TVPCount[14], newest == 0 ? 1 : 0);
}

void TestUndo::lineTallies_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QList<int>>("tvs");
    QTest::addColumn<QList<int>>("tvp");
    QTest::newRow("4") << 4 << QList<int>{1, 7} << QList<int>{2};
    QTest::newRow("2") << 2 << QList<int>{1} << QList<int>{1, 13, 14};
}

// Recorded twice and taken back once, the lines of the number count 1, every other line 0.
void TestUndo::lineTallies()
{
    QFETCH(int, n);
    QFETCH(QList<int>, tvs);
    QFETCH(QList<int>, tvp);
    Frm_Main& fm = Frm_Main::instance();
    keypad({n, n});
    undo();
    for (int k = 1; k <= 11; ++k) {
        QCOMPARE(ChanceTallies.TVSCount[k], tvs.contains(k) ? 1 : 0);
        QCOMPARE(fm.XPLabel_TVS[k]->Caption(), QString(" %1.TVS= %2").arg(k).arg(tvs.contains(k) ? 1 : 0));
    }
    for (int k = 1; k <= 14; ++k) {
        QCOMPARE(ChanceTallies.TVPCount[k], tvp.contains(k) ? 1 : 0);
        QCOMPARE(fm.XPLabel_TVP[k]->Caption(), QString(" %1.TVP= %2").arg(k).arg(tvp.contains(k) ? 1 : 0));
    }
}

void TestUndo::thresholds_data()
{
    QTest::addColumn<int>("box");
    QTest::addColumn<bool>("markedBefore");
    QTest::addColumn<bool>("markedAfter");
    // The box number serves as both field index and threshold. 17 goes from 2 hits to 1, so
    // "exactly 1" starts to hold and "at least 2" stops.
    QTest::newRow("exactly 1") << 1 << false << true;
    QTest::newRow("at least 2") << 2 << true << false;
}

void TestUndo::thresholds()
{
    QFETCH(int, box);
    QFETCH(bool, markedBefore);
    QFETCH(bool, markedAfter);
    Frm_Main& fm = Frm_Main::instance();
    // The answer has to be waiting before the click that asks for it.
    ctl::InputBox::setNextAnswer(QString::number(box));
    click(fm.Text[box]);
    keypad({17, 17});
    QCOMPARE(marked(fm, 17), markedBefore);
    undo();
    QCOMPARE(marked(fm, 17), markedAfter);
}

// Once the Permanenz is empty an undo changes nothing but the colours of the table.
void TestUndo::emptyPermanenz()
{
    Frm_Main& fm = Frm_Main::instance();
    keypad({5, 0, 36});
    for (int i = 0; i < 3; ++i)
        undo();
    QCOMPARE(fm.Coup, int16_t(0));
    QVERIFY(talliesZero());
    const TestSupport::ViewState before = viewState();
    // Typed, the threshold takes effect at the next colouring: the fourth undo.
    fm.Text[2]->setFocus();
    QTest::keyClicks(QApplication::focusWidget(), "0");
    QVERIFY(!marked(fm, 7));
    undo();
    const TestSupport::ViewState after = viewState();
    // Compared field by field, since the new threshold is meant to change the colours. With no
    // coups, each number has 0 hits and meets "at least 0".
    QCOMPARE(after.coup, before.coup);
    QCOMPARE(after.plein, before.plein);
    QCOMPARE(after.captions, before.captions);
    QVERIFY(std::memcmp(&after.tallies, &before.tallies, sizeof after.tallies) == 0);
    for (int n = 0; n <= 36; ++n)
        QVERIFY(marked(fm, n));
}

// An undo right after a reset finds no coup: the display of the empty Permanenz stays as it is.
void TestUndo::afterReset()
{
    Frm_Main& fm = Frm_Main::instance();
    // Set before the coups, "exactly 0" has already coloured the table at the reset, so the later
    // undo has no colour to change and whole snapshots can be compared.
    ctl::InputBox::setNextAnswer("0");
    click(fm.Text[1]);
    keypad({5, 17});
    click(fm.xpButton[1]); // "&Reset"
    const TestSupport::ViewState reset = viewState();
    QCOMPARE(highlightedKeys(fm), QList<int>{});
    for (int n = 0; n <= 36; ++n)
        QVERIFY(marked(fm, n)); // fallen exactly 0 times
    QCOMPARE(TestSupport::counterTexts(fm), TestSupport::zeroCounterTexts());
    undo();
    QCOMPARE(fm.Coup, int16_t(0));
    QVERIFY(talliesZero());
    QVERIFY(viewState() == reset);
}

void TestUndo::afterRun_data()
{
    QTest::addColumn<bool>("load");
    QTest::newRow("file load") << true;
    QTest::newRow("recalculation") << false;
}

// The last row of a loaded or recalculated Permanenz goes, as if the Permanenz had been recorded
// without it.
void TestUndo::afterRun()
{
    QFETCH(bool, load);
    Frm_Main& fm = Frm_Main::instance();
    if (load) {
        ctl::CommonDialog::setNextFileName(TestSupport::dataFile("casino-wheel-ra02-2015-05.txt"));
        click(fm.xpButton[2]); // "&Laden"
    } else {
        keypad({1, 36, 0, 17, 2});
        TestSupport::chooseFamily(6);
    }
    QList<int> numbers;
    for (int r = 1; r <= fm.PermanenzGrid().RowCount(); ++r)
        numbers << fm.PermanenzGrid().Row(r).CellText(2).toInt();
    // Keeps a load that yields no rows from passing as a comparison of two empty states.
    QVERIFY(numbers.size() >= 5);
    undo();
    const TestSupport::ViewState afterUndo = viewState();

    // The reset empties the grids, so numbers and afterUndo must be taken before it. Recording the
    // shortened list then builds the reference state.
    click(fm.xpButton[1]);
    numbers.removeLast();
    for (int n : numbers)
        QVERIFY(RecordCoup(n));
    QVERIFY(viewState() == afterUndo);
}

// A full Permanenz refuses the keypad until an undo frees its last row; a click then records again,
// and the Permanenz is full once more.
void TestUndo::fullPermanenz()
{
    Frm_Main& fm = Frm_Main::instance();
    // 32767 is the largest int16_t, the type of Coup. The last i is 32766 = 885 * 37 + 21, so the
    // final row holds 21, and still does after the refused click on 17.
    for (int i = 0; i < 32767; ++i)
        QVERIFY(RecordCoup(i % 37));
    fm.ChanceGrid().setCurrentRow(fm.Coup);
    keypad({17});
    QCOMPARE(fm.Coup, int16_t(32767));
    QCOMPARE(fm.PermanenzGrid().Row(32767).CellText(2), "21");
    // 17 has fallen 886 times here: 885 full rounds plus the partial last one. The undo removes a
    // 21, so the next click must bring 887.
    const int hits = fm.XPLabel_Plein[17]->Caption().toInt();

    undo();
    QCOMPARE(fm.Coup, int16_t(32766));
    QCOMPARE(fm.PermanenzGrid().RowCount(), 32766);
    keypad({17});
    QCOMPARE(fm.Coup, int16_t(32767));
    QCOMPARE(fm.Plein, 17);
    QCOMPARE(fm.PermanenzGrid().RowCount(), 32767);
    QCOMPARE(fm.PermanenzGrid().Row(32767).CellText(2), "17");
    QCOMPARE(fm.ChanceGrid().RowCount(), 32767);
    QCOMPARE(fm.ChanceGrid().Row(32767).CellText(1), "32767");
    QCOMPARE(fm.ChanceGrid().Row(32767).CellText(2), "17"); // Noir
    QCOMPARE(fm.ChanceGrid().CurrentRow(), 32767);
    QCOMPARE(fm.XPLabel_Plein[17]->Caption(), QString::number(hits + 1));
    QCOMPARE(highlightedKeys(fm), QList<int>{17});

    const QString threeHits = fm.XPLabel_Plein[3]->Caption();
    keypad({3});
    QCOMPARE(fm.Coup, int16_t(32767));
    QCOMPARE(fm.PermanenzGrid().Row(32767).CellText(2), "17");
    QCOMPARE(fm.XPLabel_Plein[3]->Caption(), threeHits);
}

QTEST_MAIN(TestUndo)
#include "tst_undo.moc"
