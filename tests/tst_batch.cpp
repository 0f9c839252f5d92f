/*
 * Drives whole runs of the program from the count box Text[0], where Enter records that many
 * random coups, and checks the Permanenz, the windows and the captions afterwards. Most tests
 * replace the random source by a lambda that is called from inside the run as it draws, so they
 * can look, click or close windows at a known coup and still decide the number drawn. What such a
 * lambda sees is kept in locals and compared once pressEnter() has returned, the run then being
 * over. fill() records coups without a run, and checkConsistent() compares the grids, the tallies
 * and the labels with one another.
 */
#include "evaluation/Allgemein.h"
#include "evaluation/M_Chancen.h"
#include "info/Frm_Info.h"
#include "mainwindow/Frm_Progressbar.h"
#include "mainwindow/M_Eingabe.h"
#include "platform/Dialogs.h"
#include "platform/Events.h"
#include "platform/Pacer.h"
#include "platform/Random.h"
#include "tests/InfoSupport.h"
#include "tests/TestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMessageBox>
#include <QMouseEvent>
#include <QShortcut>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <numeric>

namespace {

using TestSupport::FullPermanenz;

// Replaces whatever the box held instead of typing into it. The key event is handled
// synchronously, so a batch has finished or been cancelled when this returns, and callers compare
// results straight away.
void pressEnter(Frm_Main& fm, const QString& count)
{
    fm.Text[0]->setText(count);
    QTest::keyClick(fm.Text[0], Qt::Key_Return);
}

// The Permanenz agrees with itself: rows, hit counts and the coup count.
void checkConsistent(Frm_Main& fm)
{
    // A QCOMPARE that fails in a helper marks the test as failed but leaves the helper alone; the
    // calling test goes on with its next line.
    QCOMPARE(fm.ChanceGrid().RowCount(), int(fm.Coup));
    QCOMPARE(fm.PermanenzGrid().RowCount(), int(fm.Coup));
    // The sum alone would not notice a hit booked on the wrong number, so the hits are counted
    // again below from the rows of the Permanenz grid, number by number.
    QCOMPARE(std::accumulate(std::begin(ChanceTallies.PleinCount), std::end(ChanceTallies.PleinCount), 0),
             int(fm.Coup));
    int fromRows[37] = {};
    for (int r = 1; r <= fm.Coup; ++r)
        ++fromRows[fm.PermanenzGrid().Row(r).CellText(2).toInt()];
    for (int n = 0; n <= 36; ++n) {
        QCOMPARE(ChanceTallies.PleinCount[n], fromRows[n]);
        QCOMPARE(fm.XPLabel_Plein[n]->Caption(), QString::number(fromRows[n]));
    }
}

// Records 0, 1, 2 up to 36 and starts over: 50 coups are one full round and 13 more, so 0 to 12
// have two hits and 13 to 36 have one.
void fill(Frm_Main& fm, int coups)
{
    for (int i = 0; i < coups; ++i)
        RecordCoup(i % 37);
    // QCOMPARE wants both sides of the same type. Coup is an int16_t, hence the cast here and the
    // int16_t(...) around expected values elsewhere.
    QCOMPARE(int(fm.Coup), coups);
}

} // namespace

class TestBatch : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and again before each data row, so no row sees
    // the coups, windows or random source of the one before.
    void init() { TestSupport::openMainWindow(); }
    void statusLine_data();
    void statusLine();
    void batchOfEight_data();
    void batchOfEight();
    void emptyCount();
    void keyFilter();
    void thresholdBoxesAreNotFiltered();
    void leadingZeros();
    void enterAgainAfterBatch();
    void pastedTextIsFiltered();
    void noMouseOverWhileDisabled();
    void cancelDuringBatch();
    void mainWindowTakesNoInputDuringBatch();
    void boxOverDisabledWindowTakesInput_data();
    void boxOverDisabledWindowTakesInput();
    void inputMadeDuringRun_data();
    void inputMadeDuringRun();
    void closingProgressWindowCancels();
    void unloadResetsCancelAtShutDown();
    void batchAtTheLimit();
    void hugeCount();
    void drawsAreUniform();
    void screenshot();
};

// The columns are the coup number to print, the size of the run and the steps of the run done; the
// percentage comes from the last two. Halves go to the even neighbour: 1 of 8 is 12.5 and reads
// 12, 3 of 8 is 37.5 and reads 38, 5 of 8 is 62.5 and reads 62.
void TestBatch::statusLine_data()
{
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("done");
    QTest::addColumn<QString>("expected");
    QTest::newRow("1 of 8") << 1 << 8 << 1 << " Status: Berechne 1 / 8 (12 %)";
    QTest::newRow("3 of 8") << 3 << 8 << 3 << " Status: Berechne 3 / 8 (38 %)";
    QTest::newRow("5 of 8") << 5 << 8 << 5 << " Status: Berechne 5 / 8 (62 %)";
    QTest::newRow("8 of 8") << 8 << 8 << 8 << " Status: Berechne 8 / 8 (100 %)";
    // The printed number counts the coups recorded before the run as well, the percentage does
    // not: the first of 8 steps after 1000 coups is still 12 %.
    QTest::newRow("after 1000") << 1001 << 8 << 1 << " Status: Berechne 1001 / 8 (12 %)";
    QTest::newRow("1 of 1") << 1 << 1 << 1 << " Status: Berechne 1 / 1 (100 %)";
    // The percentage stops at 100 although 9 of 8 would be 112.5, and a total of 0 gives 0 %
    // instead of a division by zero.
    QTest::newRow("more than the total") << 9 << 8 << 9 << " Status: Berechne 9 / 8 (100 %)";
    QTest::newRow("no total") << 3 << 0 << 1 << " Status: Berechne 3 / 0 (0 %)";
}

void TestBatch::statusLine()
{
    QFETCH(int, shown);
    QFETCH(int, total);
    QFETCH(int, done);
    QFETCH(QString, expected);
    QCOMPARE(StatusLine(shown, total, done), expected);
}

void TestBatch::batchOfEight_data()
{
    QTest::addColumn<int>("before");
    QTest::newRow("empty Permanenz") << 0;
    QTest::newRow("1000 coups before") << 1000;
}

void TestBatch::batchOfEight()
{
    QFETCH(int, before);
    Frm_Main& fm = Frm_Main::instance();
    fill(fm, before);
    // 0.99999994f is the largest float below 1. It must still give 36, since 37 is not on the
    // wheel; 0.0f covers the other end.
    const float draws[8] = {0.0f, 0.5f, 0.99999994f, 0.1f, 0.2f, 0.3f, 0.4f, 0.6f};
    int next = 0;
    // The remainder keeps the index inside the array should the run draw more than eight times;
    // the comparisons below then report the surplus coup.
    ctl::Random::setTestSource([&] { return draws[next++ % 8]; });
    TestSupport::ProgressRecorder recorder;
    pressEnter(fm, "8");

    QStringList expected;
    const char* percent[8] = {"12", "25", "38", "50", "62", "75", "88", "100"};
    for (int i = 1; i <= 8; ++i)
        expected << QString(" Status: Berechne %1 / 8 (%2 %)").arg(before + i).arg(percent[i - 1]);
    QCOMPARE(recorder.statuses(), expected);
    for (int i = 0; i < 8; ++i) {
        // The bar counts the steps of this run from 1 to 8, also when 1000 coups stand before it,
        // unlike the number in the status line.
        QCOMPARE(recorder.steps[i].value, float(i + 1));
        QCOMPARE(recorder.steps[i].max, 8.0f);
        QVERIFY(recorder.steps[i].cancelEnabled);
    }
    // floor(r * 37): 0, 18, 36, 3, 7, 11, 14, 22.
    const QStringList numbers{"0", "18", "36", "3", "7", "11", "14", "22"};
    for (int i = 0; i < 8; ++i)
        QCOMPARE(fm.PermanenzGrid().Row(before + 1 + i).CellText(2), numbers[i]);
    QCOMPARE(int(fm.Coup), before + 8);
    QCOMPARE(fm.ChanceGrid().CurrentRow(), before + 8);
    QVERIFY(!Frm_Progressbar::instance().Loaded());
    QVERIFY(fm.Enabled());
    // The count stays in the box after the run, which is what lets a second Enter repeat the
    // batch.
    QCOMPARE(fm.Text[0]->text(), "8");
    checkConsistent(fm);
}

void TestBatch::emptyCount()
{
    Frm_Main& fm = Frm_Main::instance();
    TestSupport::recordCoups({5});
    // Moves the current row away from the last coup, so that finding it at 1 afterwards proves
    // that Enter sets it even when no run takes place.
    fm.ChanceGrid().setCurrentRow(0);
    TestSupport::ProgressRecorder recorder;
    pressEnter(fm, "");
    QCOMPARE(fm.Coup, int16_t(1));
    QVERIFY(recorder.steps.isEmpty());
    QVERIFY(!Frm_Progressbar::instance().Loaded());
    QVERIFY(fm.Enabled());
    QCOMPARE(fm.ChanceGrid().CurrentRow(), 1); // set after every Enter
    QCOMPARE(fm.XPLabel_N->Caption(), " Noir= 0");
}

// Digits alone get through. The rejected characters include those that other number formats would
// allow: sign, comma, point, space and the e of an exponent. Backspace must pass the filter too,
// or a typing error could not be corrected.
void TestBatch::keyFilter()
{
    Frm_Main& fm = Frm_Main::instance();
    QTest::keyClicks(fm.Text[0], "a-,. 1x2+3e");
    QCOMPARE(fm.Text[0]->text(), "123");
    QTest::keyClick(fm.Text[0], Qt::Key_Backspace);
    QCOMPARE(fm.Text[0]->text(), "12");
    QCOMPARE(fm.Coup, int16_t(0));
}

// The filter and the start of a batch belong to Text[0]. A threshold box keeps the point and the
// letter, and Enter in it records no coup.
void TestBatch::thresholdBoxesAreNotFiltered()
{
    Frm_Main& fm = Frm_Main::instance();
    QTest::keyClicks(fm.Text[1], "1.5a");
    QCOMPARE(fm.Text[1]->text(), "1.5a");
    QTest::keyClick(fm.Text[1], Qt::Key_Return);
    QCOMPARE(fm.Coup, int16_t(0));
}

// "007" counts as 7. The second press uses the Enter key of the number pad, which has its own key
// code in Qt, and adds another 7 coups to make 14.
void TestBatch::leadingZeros()
{
    Frm_Main& fm = Frm_Main::instance();
    QTest::keyClicks(fm.Text[0], "007");
    QTest::keyClick(fm.Text[0], Qt::Key_Return);
    QCOMPARE(fm.Coup, int16_t(7));
    QTest::keyClick(fm.Text[0], Qt::Key_Enter);
    QCOMPARE(fm.Coup, int16_t(14));
    checkConsistent(fm);
}

void TestBatch::enterAgainAfterBatch()
{
    Frm_Main& fm = Frm_Main::instance();
    // Focus is given to an active window, so without this wait focusWidget() could still be null
    // when the first key is sent.
    QVERIFY(QTest::qWaitForWindowActive(fm.form()));
    QTest::mouseClick(fm.Text[0], Qt::LeftButton);
    QTest::keyClicks(QApplication::focusWidget(), "10");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(fm.Coup, int16_t(10));
    // The keys go wherever the focus is after the batch, as the user's next key does.
    QTRY_VERIFY(QApplication::focusWidget() != nullptr);
    // Goes to the focused widget, not to Text[0] by name. If the focus did not come back to the
    // box after the main window had been disabled, this Return would land elsewhere and Coup would
    // stay at 10.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(fm.Coup, int16_t(20));
    QTRY_COMPARE(QApplication::focusWidget(), fm.Text[0]);
    checkConsistent(fm);
}

void TestBatch::pastedTextIsFiltered()
{
    Frm_Main& fm = Frm_Main::instance();
    QVERIFY(QTest::qWaitForWindowActive(fm.form()));
    QTest::mouseClick(fm.Text[0], Qt::LeftButton);
    QGuiApplication::clipboard()->setText("-5abc1e9");
    // Shift+Insert pastes without passing the characters as single keys, so a filter on key
    // presses would miss them. Of "-5abc1e9" the digits 5, 1 and 9 remain, and the second paste
    // adds them again.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Insert, Qt::ShiftModifier);
    QCOMPARE(fm.Text[0]->text(), "519");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Insert, Qt::ShiftModifier);
    QCOMPARE(fm.Text[0]->text(), "519519");
    // Not every platform has a separate selection clipboard that the middle button pastes from;
    // where there is none, this part is left out.
    if (QGuiApplication::clipboard()->supportsSelection()) {
        QGuiApplication::clipboard()->setText(" 2,5 ", QClipboard::Selection);
        QTest::mouseClick(fm.Text[0], Qt::MiddleButton);
        QCOMPARE(fm.Text[0]->text(), "51951925");
    }
    QCOMPARE(fm.Coup, int16_t(0));
    // The threshold boxes, reached with the keyboard, take pasted text as they take typed text: unfiltered.
    fm.Text[1]->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), fm.Text[1]);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Insert, Qt::ShiftModifier);
    QCOMPARE(fm.Text[1]->text(), "-5abc1e9");
}

void TestBatch::noMouseOverWhileDisabled()
{
    Frm_Main& fm = Frm_Main::instance();
    ctl::XPLabel* key = fm.xpLabel_Tableau[17];
    QVERIFY(QTest::qWaitForWindowExposed(fm.form()));
    QTest::mouseMove(key);
    // The mouse move arrives through the window system some time later, so the state is polled.
    QTRY_COMPARE(key->currentState(), ctl::XPLabel::Over);
    QList<ctl::XPLabel::State> during;
    int draws = 0;
    ctl::Random::setTestSource([&] {
        if (++draws == 3) {
            // The third draw falls inside the run, when the main window is already disabled: the
            // key under the mouse must have dropped its highlight by itself.
            during << key->currentState();
            QTest::mouseMove(fm.xpLabel_Tableau[5]);
            // Delivers the mouse move before the state is read. Without it, Normal could just mean
            // that the event had not arrived yet.
            QCoreApplication::processEvents();
            during << fm.xpLabel_Tableau[5]->currentState();
        }
        return 0.5f;
    });
    pressEnter(fm, "5");
    QCOMPARE(during, (QList<ctl::XPLabel::State>{ctl::XPLabel::Normal, ctl::XPLabel::Normal}));
    // Usable again: the key under the mouse shows it.
    QTRY_COMPARE(fm.xpLabel_Tableau[5]->currentState(), ctl::XPLabel::Over);
}

// The click comes from a timer, so the coup at which it lands depends on when events are
// delivered. The test therefore notes the coup just before clicking and expects the run to stop at
// exactly that one, not at 300.
void TestBatch::cancelDuringBatch()
{
    Frm_Main& fm = Frm_Main::instance();
    int coupAtClick = -1;
    int draws = 0;
    ctl::Random::setTestSource([&] {
        if (++draws == 300) {
            // Clicked through the window system while the run delivers events.
            QTimer::singleShot(0, [&] {
                ctl::XPButton* button = Frm_Progressbar::instance().xpButton;
                coupAtClick = fm.Coup;
                QTest::mouseClick(button, Qt::LeftButton);
            });
        }
        return 0.25f;
    });
    pressEnter(fm, "1000");
    QVERIFY(coupAtClick >= 300);
    QCOMPARE(int(fm.Coup), coupAtClick);
    QVERIFY(fm.Coup < 1000);
    QVERIFY(fm.Enabled());
    QVERIFY(!Frm_Progressbar::instance().Loaded());
    QCOMPARE(Frm_Progressbar::instance().Abbruch, uint8_t(0));
    QCOMPARE(fm.ChanceGrid().CurrentRow(), int(fm.Coup));
    checkConsistent(fm);

    // The next run starts afresh: no cancel pending, the button enabled.
    const int before = fm.Coup;
    TestSupport::ProgressRecorder recorder;
    ctl::Random::setTestSource([&] {
        Frm_Progressbar& pb = Frm_Progressbar::instance();
        // QVERIFY and QCOMPARE return without a value on failure, which does not compile in a
        // lambda that returns a float. qFatal ends the test program instead.
        if (pb.Abbruch != 0 || !pb.xpButton->isEnabled())
            qFatal("a cancel carried over into the next run");
        return 0.5f;
    });
    pressEnter(fm, "10");
    QCOMPARE(int(fm.Coup), before + 10);
}

// All attempts are made at the fifth draw. The draws themselves give 0, so a single hit on 17
// would betray a click that got through.
void TestBatch::mainWindowTakesNoInputDuringBatch()
{
    Frm_Main& fm = Frm_Main::instance();
    // A shortcut of the window's own, as one set on the window would be.
    QShortcut shortcut(QKeySequence(Qt::CTRL | Qt::Key_K), fm.form());
    QSignalSpy shortcutUsed(&shortcut, &QShortcut::activated);
    int draws = 0;
    bool looked = false, disabled = false, keyLooksEnabled = false, active = false;
    ctl::Random::setTestSource([&] {
        if (++draws == 5) {
            disabled = !fm.Enabled();
            // Still drawn as usual, but a key, the keyboard, the shortcuts and the close box do nothing.
            keyLooksEnabled = fm.xpLabel_Tableau[17]->isEnabled();
            QTest::mouseClick(fm.xpLabel_Tableau[17], Qt::LeftButton);
            QTest::keyClicks(fm.Text[1], "12");
            fm.form()->activateWindow();
            // Shortcuts work in an active window. Without this wait they could stay silent for
            // that reason and the test would pass without having shown anything.
            active = QTest::qWaitFor([&] { return fm.form()->isActiveWindow(); });
            QTest::keyClick(fm.form(), Qt::Key_I, Qt::AltModifier); // the menu's "&Info"
            QTest::keyClick(fm.form(), Qt::Key_K, Qt::ControlModifier);
            fm.form()->close();
            looked = true;
        }
        return 0.0f;
    });
    pressEnter(fm, "10");
    QVERIFY(looked && disabled && keyLooksEnabled && active);
    QVERIFY(!Frm_Info::instance().Loaded());
    QCOMPARE(shortcutUsed.count(), 0);
    QCOMPARE(fm.Coup, int16_t(10));
    QCOMPARE(ChanceTallies.PleinCount[17], 0);
    QCOMPARE(fm.Text[1]->text(), QString());
    QCOMPARE(TestSupport::endCount(), 0);
    QVERIFY(fm.Visible());
    QVERIFY(fm.Enabled());
    // Counterpart to the checks above: the same click and the same shortcut work once the run is
    // over. The shortcut count of 1 also shows that the press made during the run was not handed
    // in later.
    TestSupport::recordCoups({17});
    QTest::mouseClick(fm.xpLabel_Tableau[17], Qt::LeftButton);
    QCOMPARE(ChanceTallies.PleinCount[17], 2);
    QTRY_VERIFY(fm.form()->isActiveWindow());
    QTest::keyClick(fm.form(), Qt::Key_K, Qt::ControlModifier);
    QCOMPARE(shortcutUsed.count(), 1);
}

void TestBatch::boxOverDisabledWindowTakesInput_data()
{
    QTest::addColumn<QString>("answer");
    QTest::newRow("Return") << "Return";
    QTest::newRow("Escape") << "Escape";
    QTest::newRow("click on OK") << "click";
    QTest::newRow("close box") << "close";
}

// The information window stands beside the active main window; during a run its "System-Info..." is
// clicked, the store naming a program that is not there. The box comes over the main window, which
// takes no input, and is answered; the run then goes on.
void TestBatch::boxOverDisabledWindowTakesInput()
{
    QFETCH(QString, answer);
    Frm_Main& fm = Frm_Main::instance();
    InfoSupport::StoreFolder folder;
    // The store names a program in the test's own folder that is never created. The recorder
    // answers a start by whether the path is a file, so this one fails and the box appears.
    const QString missing = folder.path("msinfo32");
    folder.writeStore(InfoSupport::storeLine(InfoSupport::MsInfoKey, "PATH", 1, missing));
    InfoSupport::StartRecorder starter([](const QString& path) { return QFileInfo(path).isFile(); });
    fm.M_Info->trigger();
    Frm_Info& fi = Frm_Info::instance();
    QVERIFY(QTest::qWaitForWindowExposed(fi.form()));
    fm.form()->activateWindow();
    QTRY_VERIFY(fm.form()->isActiveWindow());

    QString text;
    QWidget* owner = nullptr;
    bool mainActive = false, mainDisabled = false, focused = false, closed = false;
    // Looks for the box while the run waits in it, and answers it once.
    QTimer answerer;
    // The click that opens the box does not return until the box is closed, so the answer has to
    // come from a timer that fires while the box waits.
    answerer.setInterval(10);
    connect(&answerer, &QTimer::timeout, this, [&] {
        // The box may be destroyed while the waits below deliver events. The QPointer then turns
        // null, which the conditions test before using it.
        QPointer<QMessageBox> box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        // Stopped before the waits: they deliver events, and the timer would otherwise fire again
        // inside them and answer a second time.
        answerer.stop();
        text = box->text();
        owner = box->parentWidget();
        mainDisabled = !fm.Enabled();
        focused = QTest::qWaitFor(
            [&] { return box && box->isActiveWindow() && box->isAncestorOf(QApplication::focusWidget()); });
        if (answer == "click")
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        else if (answer == "close")
            box->close();
        else if (focused)
            QTest::keyClick(QApplication::focusWidget(), answer == "Return" ? Qt::Key_Return : Qt::Key_Escape);
        closed = QTest::qWaitFor([&] { return !box || !box->isVisible(); }, 1000);
        if (box) // a box that takes no input would hold the run for good
            box->hide();
    });
    int draws = 0;
    ctl::Random::setTestSource([&] {
        if (++draws == 100) {
            // Runs the click from the event delivery of the run, as a user's click would come, and
            // not from within the draw.
            QTimer::singleShot(0, [&] {
                // The user has brought the main window to the front, as the window system lets him.
                fm.form()->activateWindow();
                mainActive = QTest::qWaitFor([&] { return fm.form()->isActiveWindow(); });
                answerer.start();
                QTest::mouseClick(fi.cmdSysInfo, Qt::LeftButton);
            });
        }
        return 0.5f;
    });
    pressEnter(fm, "1000");
    QVERIFY(mainActive);
    QCOMPARE(starter.started, QStringList{missing});
    QCOMPARE(text, QString::fromUtf8("Systeminformationsprogramm zur Zeit nicht verfügbar."));
    QCOMPARE(owner, fm.form());
    QVERIFY(mainDisabled);
    QVERIFY(focused);
    QVERIFY2(closed, "the box took no input");
    // The box came up around coup 100; reaching 1000 shows that the run waited for the answer and
    // then carried on to its end.
    QCOMPARE(int(fm.Coup), 1000);
    QVERIFY(fm.Enabled());
    QVERIFY(!Frm_Progressbar::instance().Loaded());
    QVERIFY(fi.Visible());
    checkConsistent(fm);
}

void TestBatch::inputMadeDuringRun_data()
{
    QTest::addColumn<QString>("run");
    QTest::addColumn<bool>("kept"); // the clicks are handled once the run is over
    QTest::newRow("random batch") << "batch" << false;
    QTest::newRow("file load") << "load" << false;
    QTest::newRow("family change") << "family" << false;
    // The display mode does not disable the window: what the user did meanwhile follows.
    QTest::newRow("display mode") << "mode" << true;
}

// Clicks on a keypad key, queued by the window system at every step of a run, whether or not the run
// lets them be delivered.
void TestBatch::inputMadeDuringRun()
{
    QFETCH(QString, run);
    QFETCH(bool, kept);
    Frm_Main& fm = Frm_Main::instance();
    QTemporaryDir dir;
    const QString file = dir.filePath("fuenfzig.txt");
    {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        // The file holds nothing but 5 and the draws give 0, so in these runs a hit on 17 can come
        // from the posted clicks alone.
        out.write(QByteArray(" 5 \r\n").repeated(50));
    }
    // The family change and the display mode go over coups that are already there, so they need
    // some first. fill() gives 17 one hit, which is why the hits are counted from here and not
    // from zero.
    if (run != "batch" && run != "load")
        fill(fm, 50);
    const int hits = ChanceTallies.PleinCount[17];
    ctl::Random::setTestSource([] { return 0.0f; });
    QWidget* key = fm.xpLabel_Tableau[17];
    const QPoint at = key->rect().center();
    int posted = 0;
    ctl::Pacer::setFrameInterval(0); // every step of the recalculation painted, and so seen
    TestSupport::ProgressRecorder recorder;
    // Each step posts a press and a release, counted together as one click. The event queue takes
    // ownership of the events. A release reports no button as still held, hence NoButton in its
    // set of buttons.
    recorder.onStep = [&](const TestSupport::ProgressRecorder::Step&) {
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
            QCoreApplication::postEvent(
                key, new QMouseEvent(type, at, key->mapToGlobal(at), Qt::LeftButton,
                                     type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier));
        ++posted;
    };
    if (run == "batch") {
        pressEnter(fm, "50");
    } else if (run == "load") {
        ctl::CommonDialog::setNextFileName(file);
        QTest::mouseClick(fm.xpButton[2], Qt::LeftButton);
    } else if (run == "family") {
        TestSupport::chooseFamily(6);
    } else {
        TestSupport::clickCheckBox(fm.Check[0]);
    }
    QVERIFY(posted > 0);
    recorder.onStep = nullptr;
    // Delivers what is still queued. Clicks merely delayed until after the run would show up here,
    // which the three runs that disable the window must not allow.
    QCoreApplication::processEvents();
    // For the display mode each click counts as a coup: with n clicks posted, 17 goes from 1 hit
    // to 1 + n and Coup from 50 to 50 + n.
    const int handled = kept ? posted : 0;
    QCOMPARE(ChanceTallies.PleinCount[17], hits + handled);
    QCOMPARE(int(fm.Coup), 50 + handled);
    checkConsistent(fm);
    // The window takes input again.
    QTest::mouseClick(key, Qt::LeftButton);
    QCOMPARE(ChanceTallies.PleinCount[17], hits + handled + 1);
}

void TestBatch::closingProgressWindowCancels()
{
    Frm_Main& fm = Frm_Main::instance();
    int draws = 0;
    ctl::Random::setTestSource([&] {
        // The coup being drawn is still recorded, then the run stops: closing at draw 50 leaves
        // exactly 50 coups. The close counts as a cancel and must not end the program.
        if (++draws == 50)
            Frm_Progressbar::instance().form()->close();
        return 0.5f;
    });
    pressEnter(fm, "1000");
    QCOMPARE(fm.Coup, int16_t(50));
    QCOMPARE(TestSupport::endCount(), 0);
    QVERIFY(fm.Enabled() && fm.Visible());
    QVERIFY(!Frm_Progressbar::instance().Loaded());
    checkConsistent(fm);
}

void TestBatch::unloadResetsCancelAtShutDown()
{
    Frm_Main& fm = Frm_Main::instance();
    Frm_Progressbar& pb = Frm_Progressbar::instance();
    // Loaded without a run, so no end of a run can clear the cancel; the reset has to come from
    // the unloading when the program ends. That ending is replaced by a counter, so the test can
    // look afterwards.
    pb.Load();
    pb.xpButton->click();
    QCOMPARE(pb.Abbruch, uint8_t(1));
    pb.xpProgress->setMax(5);
    fm.M_Beenden_Click();
    QCOMPARE(pb.Abbruch, uint8_t(0));
    QVERIFY(!pb.Loaded());
}

void TestBatch::batchAtTheLimit()
{
    Frm_Main& fm = Frm_Main::instance();
    // Leaves room for 7 coups, 32760 of 32767 being used. Of the 10 asked for, 7 are recorded, and
    // the last status line stands at 7 of 10, or 70 %.
    fill(fm, FullPermanenz - 7);
    TestSupport::ProgressRecorder recorder;
    pressEnter(fm, "10");
    QCOMPARE(int(fm.Coup), FullPermanenz);
    QCOMPARE(recorder.statuses().size(), 7);
    QCOMPARE(recorder.statuses().last(), " Status: Berechne 32767 / 10 (70 %)");
    QVERIFY(fm.Enabled());
    QVERIFY(!Frm_Progressbar::instance().Loaded());
    QCOMPARE(fm.ChanceGrid().CurrentRow(), FullPermanenz);
    QVERIFY(fm.Lbl_Hinweis->isVisible() && fm.Lbl_Hinweis->Caption().contains("Permanenz ist voll"));
    // A further Enter on a full Permanenz adds nothing and leaves grids and tallies in agreement.
    pressEnter(fm, "10");
    QCOMPARE(int(fm.Coup), FullPermanenz);
    checkConsistent(fm);
}

void TestBatch::hugeCount()
{
    Frm_Main& fm = Frm_Main::instance();
    fill(fm, FullPermanenz - 100);
    // Twenty nines are more than a 64-bit integer can hold. The count must neither wrap round to a
    // small or negative number nor be refused: the run fills the 100 places left.
    QTest::keyClicks(fm.Text[0], "99999999999999999999");
    QTest::keyClick(fm.Text[0], Qt::Key_Return);
    QCOMPARE(int(fm.Coup), FullPermanenz);
    QVERIFY(fm.Enabled());
    checkConsistent(fm);
}

void TestBatch::drawsAreUniform()
{
    Frm_Main& fm = Frm_Main::instance();
    // A fresh state delivers events at every step, which would be slow over 32767 coups. No random
    // source is set here, so the program's own draws are measured.
    ctl::setDeliveryInterval(1000);
    pressEnter(fm, QString::number(FullPermanenz));
    QCOMPARE(int(fm.Coup), FullPermanenz);
    checkConsistent(fm);
    double chiSquare = 0;
    const double expected = FullPermanenz / 37.0;
    for (int n = 0; n <= 36; ++n) {
        QVERIFY2(ChanceTallies.PleinCount[n] > 0, qPrintable(QString("%1 never drawn").arg(n)));
        // About 885.6 hits are expected for each number. One with 950 hits is 64.4 off and adds
        // 64.4 * 64.4 / 885.6, about 4.7, to the sum.
        const double d = ChanceTallies.PleinCount[n] - expected;
        chiSquare += d * d / expected;
    }
    // 36 degrees of freedom: the 0.1 % critical value is about 67.99.
    QVERIFY2(chiSquare < 67.99, qPrintable(QString("chi-square %1").arg(chiSquare)));
    int longest = 1, run = 1;
    for (int r = 2; r <= fm.Coup; ++r) {
        // Catches what the hit counts cannot, a source that repeats itself. With uniform draws,
        // six equal numbers in a row turn up in about one of 2000 such runs, since 32762 possible
        // starts stand against 37 to the fifth power.
        run = fm.PermanenzGrid().Row(r).CellText(2) == fm.PermanenzGrid().Row(r - 1).CellText(2) ? run + 1 : 1;
        longest = std::max(longest, run);
    }
    QVERIFY2(longest < 6, qPrintable(QString("%1 equal draws in a row").arg(longest)));
}

// The pictures during a run of 1000 draws of 0, 1, 2 and so on, taken after 400 coups: the progress
// window with its status line and bar at 40 %, the main window with the coups so far.
void TestBatch::screenshot()
{
    Frm_Main& fm = Frm_Main::instance();
    Frm_Progressbar& pb = Frm_Progressbar::instance();
    QImage main;
    QString status, fallen, hits29, hits30;
    bool taken = false, mainEnabled = true, statusFits = false;
    QString bar; // the bar's track, two pixels inside its frame, on its middle line: '#' filled

    ctl::Random::setTestSource([&] {
        // Coup is 400 while coup 401 is being drawn, so the pictures show the state after 400
        // complete steps.
        if (fm.Coup == 400 && !taken) {
            taken = true;
            const QImage progress = TestSupport::saveScreenshot(pb.form(), "screenshot-progress.png");
            main = TestSupport::saveScreenshot(fm.form(), "screenshot-batch.png");
            status = pb.Lbl_Status->Caption();
            statusFits = pb.Lbl_Status->width() >= pb.Lbl_Status->fontMetrics().horizontalAdvance(status);
            for (int x = 2; x < pb.xpProgress->width() - 2; ++x)
                bar += TestSupport::shownPixel(progress, pb.xpProgress, {x, pb.xpProgress->height() / 2}) == Qt::white
                           ? '.'
                           : '#';
            fallen = fm.Label[4]->Caption();
            hits29 = fm.XPLabel_Plein[29]->Caption();
            hits30 = fm.XPLabel_Plein[30]->Caption();
            mainEnabled = fm.Enabled();
        }
        // The half puts the value in the middle of the number's share, where rounding cannot tip
        // it into the next one: at Coup 29 it is 29.5 / 37, and times 37 that gives 29.
        return (float(fm.Coup % 37) + 0.5f) / 37.0f;
    });
    pressEnter(fm, "1000");
    QVERIFY(taken);
    QCOMPARE(status, " Status: Berechne 400 / 1000 (40 %)");
    QVERIFY(statusFits);
    const int filled = qRound(bar.size() * 0.4);
    QCOMPARE(bar, QString(filled, '#') + QString(bar.size() - filled, '.'));
    // 0-29 have fallen 11 times, 30-36 10 times; the newest coup is 29.
    QCOMPARE(fallen, "gefallene Pleins: 37 / 37 ");
    // 400 coups are ten rounds of 37 and 30 more, so the eleventh round has reached 29 and not 30.
    QCOMPARE(hits29, "11");
    QCOMPARE(hits30, "10");
    QCOMPARE(TestSupport::shownNumbers(main, fm.xpLabel_Tableau), TestSupport::numberLooks({29}));
    QCOMPARE(TestSupport::shownNumbers(main, fm.XPLabel_Tableauzahl), TestSupport::numberLooks({}));
    QVERIFY(!mainEnabled);
}

QTEST_MAIN(TestBatch)
#include "tst_batch.moc"
