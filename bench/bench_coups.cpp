// Times the coup road and the long runs with the windows shown and hidden on the current platform
// (offscreen by default), how fast a click on "&Abbrechen" is answered during a run, the undo of
// the newest coup in a full Permanenz against one of a single coup, and the long runs with assistive
// technology listening against the same runs without.

#include "evaluation/M_Chancen.h"
#include "evaluation/M_Permanenz.h"
#include "mainwindow/Frm_Main.h"
#include "mainwindow/Frm_Progressbar.h"
#include "mainwindow/M_Eingabe.h"
#include "platform/Accessibility.h"
#include "platform/Dialogs.h"
#include "platform/Events.h"
#include "platform/Pacer.h"
#include "platform/Program.h"

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMouseEvent>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <sys/resource.h>

namespace {

constexpr int Coups = 32767;

Frm_Main& freshMain(bool shown)
{
    ctl::destroyAllWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ChanceTallies = ChanceTalliesData{};
    Frm_Main& fm = Frm_Main::instance();
    fm.Load();
    if (shown) {
        fm.Show();
        // The window's first full paint comes with its exposure: let it pass before timing.
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 100)
            ctl::DoEventsNow();
    }
    return fm;
}

double seconds(const std::function<void()>& run)
{
    QElapsedTimer timer;
    timer.start();
    run();
    return timer.nsecsElapsed() / 1e9;
}

void keypad(Frm_Main& fm)
{
    for (int i = 0; i < Coups; ++i) {
        fm.xpLabel_Tableau_Click((i * 7) % 37);
        ctl::DoEvents(); // the event loop between two clicks
    }
}

void batch(Frm_Main& fm)
{
    fm.Text[0]->setText(QString::number(Coups));
    int enter = 13;
    fm.Text_KeyPress(0, enter);
}

QString permanenzFile;

void load(Frm_Main&)
{
    ctl::CommonDialog::setNextFileName(permanenzFile);
    LoadPermanenz();
}

// A full Permanenz in the family with the most cells per row, shown as codes.
void fullThreeLines(Frm_Main& fm)
{
    fm.xpCombo[0]->setListIndex(6);
    fm.Check[0]->setValue(1);
    for (int i = 0; i < Coups; ++i)
        RecordCoup((i * 11) % 37);
    ctl::Pacer::flush();
}

void recalculation(Frm_Main&)
{
    RecalculatePermanenz();
}

void compare(const char* what, void (*run)(Frm_Main&), void (*prepare)(Frm_Main&) = nullptr)
{
    // Each way three times, alternating; the fastest run of each counts, since a run is short
    // enough for the machine's other work to show, and the first also pays for fresh memory.
    double times[2] = {1e9, 1e9};
    for (int round = 0; round < 6; ++round) {
        const bool shown = round % 2;
        Frm_Main& fm = freshMain(shown);
        if (prepare)
            prepare(fm);
        times[shown] = std::min(times[shown], seconds([&] { run(fm); }));
        if (fm.Coup != Coups)
            std::printf("  (%s recorded %d coups, expected %d)\n", what, int(fm.Coup), Coups);
    }
    std::printf("%-22s shown %7.3f s  %6.2f us/coup | hidden %7.3f s  %6.2f us/coup | ratio %.2f\n", what, times[1],
                times[1] / Coups * 1e6, times[0], times[0] / Coups * 1e6, times[1] / times[0]);
}

// What a listener heard of the controls: name changes, value changes, all else.
struct Heard
{
    int names = 0, values = 0, others = 0;
} heard;

void listen(QAccessibleEvent* event)
{
    if (event->type() == QAccessible::NameChanged)
        ++heard.names;
    else if (event->type() == QAccessible::ValueChanged)
        ++heard.values;
    else
        ++heard.others;
}

// A long run with the main window shown, with a listener as assistive technology would listen and
// without one; under a platform with a screen reader's bus both also pay for what Qt sends there.
void compareListening(const char* what, void (*run)(Frm_Main&), void (*prepare)(Frm_Main&) = nullptr)
{
    double times[2] = {1e9, 1e9};
    Heard counts;
    for (int round = 0; round < 6; ++round) {
        const bool listening = round % 2;
        Frm_Main& fm = freshMain(true);
        if (prepare)
            prepare(fm);
        heard = Heard{};
        ctl::setNoticeListener(listening ? listen : nullptr);
        times[listening] = std::min(times[listening], seconds([&] { run(fm); }));
        ctl::setNoticeListener(nullptr);
        if (listening)
            counts = heard;
    }
    static bool told = false;
    if (!told && QAccessible::isActive())
        std::printf("(assistive technology is active on this platform: both ways pay for its bus)\n");
    told = true;
    std::printf("%-22s listening %7.3f s, heard %6d names %6d values %4d others | not listening %7.3f s | "
                "ratio %.2f\n",
                what, times[1], counts.names, counts.values, counts.others, times[0], times[1] / times[0]);
}

// Clicks "&Abbrechen" through the window system during a batch and reports how long the click took
// to be answered after it was due.
void cancelLatency()
{
    Frm_Main& fm = freshMain(true);
    QElapsedTimer clock;
    qint64 due = 0, answered = -1;
    QTimer::singleShot(100, [&] {
        ctl::XPButton* button = Frm_Progressbar::instance().xpButton;
        if (!button)
            return;
        QObject::connect(button, &ctl::XPButton::Click, [&] { answered = clock.nsecsElapsed(); });
        due = clock.nsecsElapsed();
        const QPointF centre = QRectF(button->rect()).center();
        QCoreApplication::postEvent(button,
                                    new QMouseEvent(QEvent::MouseButtonPress, centre, button->mapToGlobal(centre),
                                                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(button,
                                    new QMouseEvent(QEvent::MouseButtonRelease, centre, button->mapToGlobal(centre),
                                                    Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    });
    clock.start();
    batch(fm);
    if (answered < 0)
        std::printf("cancel click          not answered (batch of %d ran through)\n", int(fm.Coup));
    else
        std::printf("cancel click          answered %.2f ms after it was posted; batch stopped at %d coups\n",
                    (answered - due) / 1e6, int(fm.Coup));
}

// The undo of the newest coup with the main window shown, alone and with the frame that paints it,
// at a Permanenz of the given size; each undo is followed by an untimed coup that restores the size.
struct UndoTimes
{
    double handler, withFrame; // seconds per undo
};

UndoTimes undoAt(int coups)
{
    constexpr int Undos = 200;
    UndoTimes best{1e9, 1e9};
    for (int round = 0; round < 3; ++round) {
        Frm_Main& fm = freshMain(true);
        for (int i = 0; i < coups; ++i)
            RecordCoup((i * 11) % 37);
        fm.ChanceGrid().setCurrentRow(fm.Coup);
        ctl::Pacer::flush();
        double handler = 0, frame = 0;
        for (int i = 0; i < Undos; ++i) {
            const int newest = fm.Plein;
            handler += seconds([&] { fm.xpButton_Click(0); });
            frame += seconds([] { ctl::Pacer::flush(); });
            RecordCoup(newest);
            ctl::Pacer::flush();
        }
        if (fm.Coup != coups)
            std::printf("  (undo left %d coups, expected %d)\n", int(fm.Coup), coups);
        best.handler = std::min(best.handler, handler / Undos);
        best.withFrame = std::min(best.withFrame, (handler + frame) / Undos);
    }
    return best;
}

void undo()
{
    const UndoTimes full = undoAt(Coups), single = undoAt(1);
    std::printf("undo at %d coups    %7.1f us, with its frame %7.1f us | at 1 coup %7.1f us, with its frame "
                "%7.1f us | ratio %.2f, with the frames %.2f\n",
                Coups, full.handler * 1e6, full.withFrame * 1e6, single.handler * 1e6, single.withFrame * 1e6,
                full.handler / single.handler, full.withFrame / single.withFrame);
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ctl::Program::prepare();
    ctl::Program::setEndHandler([] {});

    QTemporaryDir dir;
    permanenzFile = dir.filePath("permanenz.txt");
    {
        QFile file(permanenzFile);
        file.open(QIODevice::WriteOnly);
        for (int i = 0; i < Coups; ++i)
            file.write(" " + QByteArray::number((i * 11) % 37) + " \r\n");
    }

    std::printf("%d coups per run, platform %s\n", Coups, qPrintable(QGuiApplication::platformName()));
    // Optional arguments pick the runs: keypad, batch, load, cancel, recalculation, undo, listening.
    const QStringList only = app.arguments().mid(1);
    auto wanted = [&](const char* name) { return only.isEmpty() || only.contains(name); };
    if (wanted("keypad"))
        compare("keypad road", keypad);
    if (wanted("batch"))
        compare("random batch", batch);
    if (wanted("load"))
        compare("load", load);
    if (wanted("cancel"))
        cancelLatency();
    if (wanted("recalculation"))
        compare("recalculation TVP", recalculation, fullThreeLines);
    if (wanted("undo"))
        undo();
    if (wanted("listening")) {
        compareListening("random batch", batch);
        compareListening("load", load);
        compareListening("recalculation TVP", recalculation, fullThreeLines);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak memory           %.1f MiB resident\n", usage.ru_maxrss / 1024.0);
    ctl::destroyAllWindows();
    return 0;
}
