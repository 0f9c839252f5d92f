/*
 * Checks how the chance grid is laid out and painted when a family is chosen in xpCombo[0] and the
 * grid lines are switched with Check[1]. The helpers turn the grid's 1-based columns into lists of
 * headers and widths, which the slots compare with expected ones. Several slots choose two
 * families in a row, because headers beyond the new family's columns stay behind. The last slot
 * also saves a picture and checks its pixels and the grid's model.
 */
#include "evaluation/Allgemein.h"
#include "mainwindow/Frm_Progressbar.h"
#include "platform/Dialogs.h"
#include "platform/Numbers.h"
#include "tests/TestSupport.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QTableView>
#include <QTest>

namespace {

using TestSupport::chooseFamily;
using TestSupport::clickCheckBox;

QStringList captions(const ctl::Grid& grid)
{
    QStringList list;
    for (int c = 1; c <= grid.ColumnCount(); ++c)
        list << grid.ColumnCaption(c);
    return list;
}

QList<int> widths(const ctl::Grid& grid)
{
    QList<int> list;
    for (int c = 1; c <= grid.ColumnCount(); ++c)
        list << grid.ColumnWidthTwips(c);
    return list;
}

// "1" to "n" as the numbered headers read.
QStringList numbered(int from, int to)
{
    QStringList list;
    for (int k = from; k <= to; ++k)
        list << QString::number(k);
    return list;
}

// The grid has 16 columns, as many as family 6 fills; columns that no family has named yet have
// empty headers.
QStringList padded(QStringList list)
{
    while (list.size() < 16)
        list << QString();
    return list;
}

} // namespace

class TestView : public QObject
{
    Q_OBJECT
private slots:
    // A newly opened window matters to laterColumnsKeepTheirHeaders(), which expects columns 14 to
    // 16 to be still unnamed.
    void init() { QVERIFY(QTest::qWaitForWindowExposed(TestSupport::openMainWindow().form())); }
    void familyLayout_data();
    void familyLayout();
    void laterColumnsKeepTheirHeaders();
    void gridLinesTwice();
    void gridLinesWithoutFamily();
    void familyOutsideTheList();
    void screenshot();
};

void TestView::familyLayout_data()
{
    QTest::addColumn<int>("family");
    QTest::addColumn<QStringList>("headers"); // columns 1 to the family's last
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("widthWithLines");
    // Without lines the width is the sum of the columns plus 310 twips: 800 + 3 * 300 + 310 = 2010
    // here, and 800 + 12 * 300 + 310 = 4710 for the thirteen columns of family 5.
    QTest::newRow("Noir/Rouge") << 0 << QStringList{"Cp / NR", "N", "Z", "R"} << 2010 << 2075;
    QTest::newRow("Pair/Impair") << 1 << QStringList{"Cp / PI", "P", "Z", "I"} << 2010 << 2075;
    QTest::newRow("Passe/Manque") << 2 << QStringList{"Cp / PsM", "Ps", "Z", "M"} << 2010 << 2075;
    QTest::newRow("Kolonnen") << 3 << QStringList{"Cp / K", "K1", "K2", "K3"} << 2010 << 2075;
    QTest::newRow("Dutzende") << 4 << QStringList{"Cp / D", "D1", "D2", "D3"} << 2010 << 2075;
    QTest::newRow("Transversalen Simple")
        << 5 << QStringList{"Cp / TVS"} + numbered(1, 6) + QStringList{"#"} + numbered(7, 11) << 4710 << 4910;
    QTest::newRow("Transversalen Plein") << 6
                                         << QStringList{"Cp / TVP"} + numbered(1, 12) + QStringList{"#", "13", "14"}
                                         << 5610 << 5870;
}

// Chosen before any coup, with the grid lines off and on: headers, widths, no progress window.
void TestView::familyLayout()
{
    QFETCH(int, family);
    QFETCH(QStringList, headers);
    QFETCH(int, width);
    QFETCH(int, widthWithLines);
    Frm_Main& fm = Frm_Main::instance();
    ctl::Grid& grid = fm.ChanceGrid();
    for (bool lines : {false, true}) {
        TestSupport::ProgressRecorder recorder;
        // Leave the family first, so that choosing it lays it out anew.
        chooseFamily(family == 0 ? 6 : 0);
        // The lines go on while the other family is showing, so the expected width must come from
        // the layout of the family chosen next.
        if (lines)
            clickCheckBox(fm.Check[1]);
        chooseFamily(family);
        QCOMPARE(fm.xpCombo[0]->ListIndex(), family);
        // Cut to the family's own columns: before family 0, family 6 was showing, and its headers
        // remain from column 5 on.
        QCOMPARE(captions(grid).mid(0, headers.size()), headers);
        QCOMPARE(grid.width(), ctl::twips(lines ? widthWithLines : width));
        QCOMPARE(grid.gridlines(), lines ? 3 : 0);
        QCOMPARE(widths(grid).mid(0, headers.size()), QList<int>{800} + QList<int>(headers.size() - 1, 300));
        // With no coup recorded there is nothing to recalculate; familyOutsideTheList() covers the
        // opposite case.
        QCOMPARE(recorder.timesShown, 0);
        QVERIFY(fm.Enabled());
        if (lines)
            clickCheckBox(fm.Check[1]);
    }
}

void TestView::laterColumnsKeepTheirHeaders()
{
    Frm_Main& fm = Frm_Main::instance();
    chooseFamily(5);
    chooseFamily(3);
    // Family 5 fills 13 columns and family 3 rewrites the first four, so columns 5 to 13 still
    // read 4, 5, 6, # and 7 to 11.
    const QStringList kept = numbered(4, 6) + QStringList{"#"} + numbered(7, 11);
    QCOMPARE(captions(fm.ChanceGrid()), padded(QStringList{"Cp / K", "K1", "K2", "K3"} + kept));
    QCOMPARE(fm.ChanceGrid().width(), ctl::twips(2010));
    chooseFamily(6);
    chooseFamily(5);
    // Columns 14-16 of family 6 stay after family 5.
    QCOMPARE(captions(fm.ChanceGrid()).mid(13), (QStringList{"#", "13", "14"}));
}

void TestView::gridLinesTwice()
{
    Frm_Main& fm = Frm_Main::instance();
    chooseFamily(5);
    const QStringList headers = captions(fm.ChanceGrid());
    clickCheckBox(fm.Check[1]);
    QCOMPARE(fm.Check[1]->Value(), 1);
    QCOMPARE(fm.ChanceGrid().gridlines(), 3);
    QCOMPARE(fm.ChanceGrid().width(), ctl::twips(4910));
    // The box keeps the focus: the second switch by the keyboard.
    QCOMPARE(QApplication::focusWidget(), fm.Check[1]);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(fm.Check[1]->Value(), 0);
    QCOMPARE(fm.ChanceGrid().gridlines(), 0);
    QCOMPARE(fm.ChanceGrid().width(), ctl::twips(4710));
    QCOMPARE(captions(fm.ChanceGrid()), headers);
    // A family chosen with the lines on takes their width.
    clickCheckBox(fm.Check[1]);
    chooseFamily(6);
    QCOMPARE(fm.ChanceGrid().width(), ctl::twips(5870));
}

void TestView::gridLinesWithoutFamily()
{
    Frm_Main& fm = Frm_Main::instance();
    chooseFamily(6);
    // Without a family the lines still switch, but the width stays at 5610 instead of growing to
    // 5870.
    fm.xpCombo[0]->setListIndex(-1);
    clickCheckBox(fm.Check[1]);
    QCOMPARE(fm.ChanceGrid().gridlines(), 3);
    QCOMPARE(fm.ChanceGrid().width(), ctl::twips(5610));
    clickCheckBox(fm.Check[1]);
    QCOMPARE(fm.ChanceGrid().gridlines(), 0);
    QCOMPARE(fm.ChanceGrid().width(), ctl::twips(5610));
}

// A list index outside the families writes no layout; the coups are still recalculated.
void TestView::familyOutsideTheList()
{
    Frm_Main& fm = Frm_Main::instance();
    chooseFamily(5);
    TestSupport::recordCoups({4});
    const QStringList headers = captions(fm.ChanceGrid());
    // Created after the coup is recorded, so that timesShown counts just the recalculation set off
    // by the change to -1.
    TestSupport::ProgressRecorder recorder;
    fm.xpCombo[0]->setListIndex(-1);
    QCOMPARE(captions(fm.ChanceGrid()), headers);
    QCOMPARE(fm.ChanceGrid().width(), ctl::twips(4710));
    QVERIFY(recorder.timesShown > 0);
    QVERIFY(fm.Enabled());
}

// The picture shows the chance view of the three-number lines in codes, the at-least threshold set
// on blue and the numbers it marks.
void TestView::screenshot()
{
    Frm_Main& fm = Frm_Main::instance();
    chooseFamily(6);
    clickCheckBox(fm.Check[0]);
    // 5 falls three times, 17 twice and the rest once, so "at least 2" marks 5 and 17. The last
    // coup makes 5 the highlighted key.
    TestSupport::recordCoups({17, 0, 5, 5, 2, 32, 17, 36, 19, 21, 5});
    ctl::InputBox::setNextAnswer("2");
    QTest::mouseClick(fm.Text[2], Qt::LeftButton);
    QCOMPARE(fm.Text[2]->text(), "2");
    const QImage shot = TestSupport::saveScreenshot(fm.form(), "screenshot-view.png");
    // The threshold box shows its value on blue.
    QCOMPARE(TestSupport::shownPixel(shot, fm.Text[2], {fm.Text[2]->width() - 4, fm.Text[2]->height() / 2}),
             ThresholdSetColor);
    QCOMPARE(TestSupport::shownNumbers(shot, fm.XPLabel_Tableauzahl), TestSupport::numberLooks({5, 17}));
    QCOMPARE(TestSupport::shownNumbers(shot, fm.xpLabel_Tableau), TestSupport::numberLooks({5}));
    // What the view paints: the codes of the three-number lines, 13 and 14 for zero.
    const QAbstractItemModel* model = fm.ChanceGrid().view()->model();
    QCOMPARE(model->rowCount(), 11);
    QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), "Cp / TVP");
    QCOMPARE(model->index(0, 6).data().toString(), "6");   // 17
    QCOMPARE(model->index(1, 14).data().toString(), "13"); // 0
    QCOMPARE(model->index(1, 15).data().toString(), "14");
    QCOMPARE(model->index(10, 2).data().toString(), "2"); // 5
}

// QTEST_MAIN supplies a main() with the QApplication that widgets need. The moc output is included
// below because the Q_OBJECT class is defined in a .cpp.
QTEST_MAIN(TestView)
#include "tst_view.moc"
