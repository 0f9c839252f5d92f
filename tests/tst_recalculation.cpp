#include "evaluation/Allgemein.h"
#include "evaluation/M_Chancen.h"
#include "evaluation/M_Permanenz.h"
#include "mainwindow/Frm_Progressbar.h"
#include "mainwindow/M_Eingabe.h"
#include "platform/Pacer.h"
#include "platform/Random.h"
#include "tests/TestSupport.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

namespace {

using TestSupport::chooseFamily;
using TestSupport::clickCheckBox;
using TestSupport::FullPermanenz;

void record(const QList<int>& numbers)
{
    for (int n : numbers)
        QVERIFY(RecordCoup(n));
}

// The number sorted into a cell of a row of family 0 in number mode: column 2 black, 3 zero, 4 red.
int noirRougeColumn(int n)
{
    return n == 0 ? 3 : IsRouge(n) ? 4 : 2;
}

// A key pressed while a screen reader listens to the keyboard: the window system's check for a
// shortcut reaches the control with the focus at once; the key press itself Qt's bridge holds back,
// hands to the screen reader, and queues again once the screen reader lets it pass.
void pressRelayed(Qt::Key key)
{
    QWidget* focus = QApplication::focusWidget();
    QKeyEvent check(QEvent::ShortcutOverride, key, Qt::NoModifier);
    QCoreApplication::sendEvent(focus, &check);
    QCoreApplication::postEvent(focus, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
    QCoreApplication::processEvents();
}

} // namespace

class TestRecalculation : public QObject
{
    Q_OBJECT
private slots:
    void init() { QVERIFY(QTest::qWaitForWindowExposed(TestSupport::openMainWindow().form())); }
    void statusLines_data();
    void statusLines();
    void noCoups();
    void displayModeTwice();
    void threeLinesToNoirRouge();
    void rowColoursStay();
    void familyOutsideTheList();
    void oneRecalculationPerChoice_data();
    void oneRecalculationPerChoice();
    void cancelGreyedThenBatch();
    void matchesFreshRecording_data();
    void matchesFreshRecording();
    void paintedWithoutEventLoop();
    void unreadableRows();
};

void TestRecalculation::statusLines_data()
{
    QTest::addColumn<bool>("byFamily");
    QTest::newRow("display mode") << false;
    QTest::newRow("family change") << true;
}

// Eight rows behind the progress window, painted after each row, with no event delivered meanwhile.
void TestRecalculation::statusLines()
{
    QFETCH(bool, byFamily);
    Frm_Main& fm = Frm_Main::instance();
    const QList<int> coups{17, 0, 5, 32, 2, 36, 9, 20};
    record(coups);
    ctl::Pacer::setFrameInterval(0);
    TestSupport::ProgressRecorder recorder;
    bool delivered = false, deliveredDuringRun = false;
    QList<int> coupAtStep;
    recorder.onStep = [&](const TestSupport::ProgressRecorder::Step&) {
        deliveredDuringRun = deliveredDuringRun || delivered;
        coupAtStep << fm.Coup;
        if (coupAtStep.size() > 1)
            return;
        // A click on a key and a queued call, both due at once: neither may be delivered during the run.
        QWidget* key = fm.xpLabel_Tableau[23];
        const QPointF centre = QRectF(key->rect()).center();
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
            QCoreApplication::postEvent(
                key, new QMouseEvent(type, centre, key->mapToGlobal(centre), Qt::LeftButton,
                                     type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier));
        QTimer::singleShot(0, [&] { delivered = true; });
    };
    if (byFamily)
        chooseFamily(3);
    else
        clickCheckBox(fm.Check[0]);

    const char* percent[8] = {"12", "25", "38", "50", "62", "75", "88", "100"};
    QStringList expected;
    for (int i = 1; i <= 8; ++i)
        expected << QString(" Status: Berechne %1 / 8 (%2 %)").arg(i).arg(percent[i - 1]);
    QCOMPARE(recorder.statuses(), expected);
    for (int i = 0; i < 8; ++i) {
        const auto& step = recorder.steps[i];
        QCOMPARE(step.value, float(i + 1));
        QCOMPARE(step.max, 8.0f);
        QVERIFY(!step.cancelEnabled);
        QVERIFY(step.painted);
        QCOMPARE(step.mainEnabled, !byFamily);
        QCOMPARE(coupAtStep[i], i + 1);
    }
    QVERIFY(!deliveredDuringRun);
    QVERIFY(!Frm_Progressbar::instance().Loaded());
    QVERIFY(fm.Enabled());
    QCOMPARE(fm.Coup, int16_t(8));
    QCOMPARE(fm.Plein, 20);
    QCOMPARE(fm.ChanceGrid().Row(8).CellText(byFamily ? 3 : 2), byFamily ? "20" : "N");

    // Both are answered once the run has ended. The click records a coup after the last, unless the
    // window took no input when it was made.
    QTRY_VERIFY(delivered);
    if (byFamily) {
        QCOMPARE(fm.Coup, int16_t(8));
    } else {
        QTRY_COMPARE(fm.Coup, int16_t(9));
        QCOMPARE(fm.PermanenzGrid().Row(9).CellText(2), "23");
    }
}

void TestRecalculation::noCoups()
{
    Frm_Main& fm = Frm_Main::instance();
    TestSupport::ProgressRecorder recorder;
    clickCheckBox(fm.Check[0]);
    QVERIFY(recorder.timesShown > 0);
    QVERIFY(recorder.steps.isEmpty());
    QVERIFY(!Frm_Progressbar::instance().Loaded());
    QCOMPARE(fm.Coup, int16_t(0));
    QCOMPARE(fm.Plein, 37);
    QCOMPARE(fm.ChanceGrid().RowCount(), 0);
}

void TestRecalculation::displayModeTwice()
{
    Frm_Main& fm = Frm_Main::instance();
    chooseFamily(5);
    record({17, 0, 5, 32, 2});
    const TestSupport::ViewState beforeLast = TestSupport::viewState();
    record({4});
    const TestSupport::ViewState before = TestSupport::viewState();

    clickCheckBox(fm.Check[0]);
    QCOMPARE(fm.Check[0]->Value(), 1);
    QCOMPARE(fm.ChanceGrid().Row(6).CellText(2), "1");
    QCOMPARE(fm.ChanceGrid().Row(6).CellText(9), "7");
    // The box has the focus again once the progress window is gone: the second switch by the keyboard.
    QTRY_COMPARE(QApplication::focusWidget(), fm.Check[0]);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(fm.Check[0]->Value(), 0);
    QVERIFY(TestSupport::viewState() == before);

    QTest::mouseClick(fm.xpButton[0], Qt::LeftButton);
    QVERIFY(TestSupport::viewState() == beforeLast);
}

void TestRecalculation::threeLinesToNoirRouge()
{
    Frm_Main& fm = Frm_Main::instance();
    chooseFamily(6);
    QList<int> all;
    for (int n = 0; n <= 36; ++n)
        all << n;
    record(all);
    chooseFamily(0);
    for (int r = 1; r <= 37; ++r) {
        const int n = r - 1;
        for (int c = 2; c <= 16; ++c)
            QCOMPARE(fm.ChanceGrid().Row(r).CellText(c), c == noirRougeColumn(n) ? QString::number(n) : QString());
    }
}

// The colours that recording gave a row stay in every family and mode, filled or empty.
void TestRecalculation::rowColoursStay()
{
    Frm_Main& fm = Frm_Main::instance();
    record({0, 1, 2});
    const QColor rowColour[3] = {ZeroColor, RougeColor, QColor()};
    for (int family = 6; family >= 0; --family) {
        chooseFamily(family);
        for (int mode = 0; mode < 2; ++mode) {
            clickCheckBox(fm.Check[0]);
            for (int r = 1; r <= 3; ++r) {
                for (int c = 1; c <= 16; ++c)
                    QCOMPARE(fm.ChanceGrid().CellColor(r, c), c == 1 ? QColor() : rowColour[r - 1]);
            }
        }
    }
}

void TestRecalculation::familyOutsideTheList()
{
    Frm_Main& fm = Frm_Main::instance();
    chooseFamily(6);
    record({2, 0, 36});
    fm.xpCombo[0]->setListIndex(-1); // written, as only the program can
    for (int pass = 0; pass < 2; ++pass) {
        for (int r = 1; r <= 3; ++r) {
            QCOMPARE(fm.ChanceGrid().Row(r).CellText(1), QString::number(r));
            for (int c = 2; c <= 16; ++c)
                QCOMPARE(fm.ChanceGrid().Row(r).CellText(c), QString());
        }
        QCOMPARE(fm.Coup, int16_t(3));
        QCOMPARE(fm.Plein, 36);
        clickCheckBox(fm.Check[0]);
    }
}

void TestRecalculation::oneRecalculationPerChoice_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Down on the closed list") << "down";
    QTest::newRow("Return in the open list") << "return";
    QTest::newRow("Enter in the list opened by a screen reader") << "enter";
}

// However a family is picked, with a screen reader listening to the keyboard, it is recalculated once.
void TestRecalculation::oneRecalculationPerChoice()
{
    QFETCH(QString, how);
    Frm_Main& fm = Frm_Main::instance();
    record({5, 17, 0, 32});
    ctl::XPCombo* combo = fm.xpCombo[0];
    QAbstractItemView* list = combo->view();
    TestSupport::ProgressRecorder recorder;
    if (how == "down") {
        combo->setFocus();
        pressRelayed(Qt::Key_Down);
    } else {
        if (how == "enter")
            QAccessible::queryAccessibleInterface(combo)->actionInterface()->doAction(
                QAccessibleActionInterface::showMenuAction());
        else
            QTest::mouseClick(combo, Qt::LeftButton);
        QVERIFY(QTest::qWaitForWindowExposed(list->window()));
        QCOMPARE(QApplication::focusWidget(), list);
        pressRelayed(Qt::Key_Down);
        pressRelayed(how == "enter" ? Qt::Key_Enter : Qt::Key_Return);
    }
    QTRY_VERIFY(!list->isVisible());
    QCoreApplication::processEvents();
    QCOMPARE(combo->ListIndex(), 1);
    QCOMPARE(recorder.timesShown, 1);
}

void TestRecalculation::cancelGreyedThenBatch()
{
    Frm_Main& fm = Frm_Main::instance();
    record({5, 6, 7});
    ctl::Pacer::setFrameInterval(0);
    {
        TestSupport::ProgressRecorder recorder;
        chooseFamily(4);
        QCOMPARE(recorder.steps.size(), 3);
        for (const auto& step : recorder.steps)
            QVERIFY(!step.cancelEnabled);
    }
    TestSupport::ProgressRecorder recorder;
    int draws = 0;
    ctl::Random::setTestSource([&] {
        if (++draws == 20)
            QTimer::singleShot(0, [] { QTest::mouseClick(Frm_Progressbar::instance().xpButton, Qt::LeftButton); });
        return 0.5f;
    });
    QTRY_COMPARE(QApplication::activeWindow(), fm.form());
    QTest::mouseClick(fm.Text[0], Qt::LeftButton);
    QTest::keyClicks(QApplication::focusWidget(), "1000");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(!recorder.steps.isEmpty());
    for (const auto& step : recorder.steps)
        QVERIFY(step.cancelEnabled);
    QVERIFY(fm.Coup > 3 + 20 - 1 && fm.Coup < 1003);
}

void TestRecalculation::matchesFreshRecording_data()
{
    QTest::addColumn<int>("family");
    QTest::addColumn<bool>("codes");
    QTest::addColumn<int>("coups");
    const char* names[] = {"Noir/Rouge", "Pair/Impair", "Passe/Manque", "Kolonnen", "Dutzende", "TVS", "TVP"};
    for (int family = 0; family <= 6; ++family) {
        QTest::addRow("%s numbers", names[family]) << family << false << 111;
        QTest::addRow("%s codes", names[family]) << family << true << 111;
    }
    QTest::newRow("full Permanenz, TVP codes") << 6 << true << FullPermanenz;
}

// Every row after a recalculation equals the row that recording the coup afresh gives.
void TestRecalculation::matchesFreshRecording()
{
    QFETCH(int, family);
    QFETCH(bool, codes);
    QFETCH(int, coups);
    Frm_Main& fm = Frm_Main::instance();
    QList<int> numbers;
    for (int i = 0; i < coups; ++i)
        numbers << (i * 11 + i / 37) % 37;
    // Recorded in another family and mode first.
    chooseFamily((family + 3) % 7);
    if (!codes)
        clickCheckBox(fm.Check[0]);
    record(numbers);
    chooseFamily(family);
    clickCheckBox(fm.Check[0]);
    QCOMPARE(fm.Check[0]->Value(), codes ? 1 : 0);
    const QList<QStringList> recalculated = TestSupport::viewState().chance;
    const int plein = fm.Plein;

    QTest::mouseClick(fm.xpButton[1], Qt::LeftButton); // "&Reset"
    record(numbers);
    QCOMPARE(fm.Coup, int16_t(coups));
    QCOMPARE(fm.Plein, plein);
    const QList<QStringList> fresh = TestSupport::viewState().chance;
    QCOMPARE(recalculated.size(), coups);
    for (int r = 0; r < coups; ++r) {
        if (recalculated[r] != fresh[r])
            QFAIL(qPrintable(
                QString("row %1: %2 instead of %3").arg(r + 1).arg(recalculated[r].join(','), fresh[r].join(','))));
    }
}

// A long run paints the progress window and the growing view without the event loop, from its first
// row on and at most once a frame.
void TestRecalculation::paintedWithoutEventLoop()
{
    Frm_Main& fm = Frm_Main::instance();
    chooseFamily(6);
    for (int i = 0; i < FullPermanenz; ++i)
        RecordCoup(i % 37);
    TestSupport::ProgressRecorder recorder;
    QElapsedTimer run;
    run.start();
    clickCheckBox(fm.Check[0]);
    const qint64 ms = run.elapsed();
    QVERIFY(!recorder.steps.isEmpty());
    QCOMPARE(recorder.steps.first().status, " Status: Berechne 1 / 32767 (0 %)");
    for (int i = 0; i < recorder.steps.size(); ++i) {
        QVERIFY(recorder.steps[i].painted);
        if (i > 0)
            QVERIFY2(recorder.steps[i].ms - recorder.steps[i - 1].ms >= ctl::Pacer::FrameMs / 2,
                     qPrintable(QString("frames %1 ms apart").arg(recorder.steps[i].ms - recorder.steps[i - 1].ms)));
    }
    QVERIFY(recorder.steps.size() <= 1 + ms / (ctl::Pacer::FrameMs / 2));
    QCOMPARE(fm.Coup, int16_t(FullPermanenz));
    QCOMPARE(fm.Plein, (FullPermanenz - 1) % 37);
}

// A row whose number cannot be read keeps empty outcome cells; the coup state ends at the newest coup.
void TestRecalculation::unreadableRows()
{
    Frm_Main& fm = Frm_Main::instance();
    record({5, 17, 2});
    fm.PermanenzGrid().Row(2).setCellText(2, "x");
    fm.PermanenzGrid().Row(3).setCellText(2, QString());
    clickCheckBox(fm.Check[0]);
    QCOMPARE(fm.ChanceGrid().Row(1).CellText(4), "R");
    for (int r = 2; r <= 3; ++r) {
        for (int c = 2; c <= 16; ++c)
            QCOMPARE(fm.ChanceGrid().Row(r).CellText(c), QString());
    }
    QCOMPARE(fm.Coup, int16_t(3));
    QCOMPARE(fm.Plein, 2);
}

QTEST_MAIN(TestRecalculation)
#include "tst_recalculation.moc"
