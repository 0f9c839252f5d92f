// Measures the information window on the current platform (offscreen by default): the cost of a
// frame of the picture effect, the frames a second and the share of a core it takes while the window
// is shown, how fast other events are answered meanwhile, and what the media device costs the window
// thread and adds to the resident set, and the resident set over many openings of the window closed
// by its close box.
//   bench_info [effect|file|live|close]   one measurement in a fresh process; all four without an argument

#include "info/Frm_Info.h"
#include "info/Unterwassereffekt.h"
#include "mainwindow/Frm_Main.h"
#include "platform/Clock.h"
#include "platform/Events.h"
#include "platform/Mci.h"
#include "platform/Program.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QIcon>
#include <QPixmapCache>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double statusResidentMiB()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).simplified().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

double residentMiB()
{
    QFile statm("/proc/self/statm");
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

// Counts the timer events that reach an object: the effect's frames.
class TickCounter : public QObject
{
public:
    long long ticks = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Timer)
            ++ticks;
        return false;
    }
};

void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void effect()
{
    QElapsedTimer timer;
    timer.start();
    const int reads = 1000000;
    float sink = 0;
    for (int i = 0; i < reads; ++i)
        sink += ctl::Timer();
    std::printf("time of day: %.0f ns a reading (%g)\n", double(timer.nsecsElapsed()) / reads, double(sink > 0));

    Frm_Main& fm = Frm_Main::instance();
    fm.Show();
    Frm_Info& fi = Frm_Info::instance();
    fi.Show();
    runFor(200);

    // The frame alone, drawn by hand.
    const int frames = 2000;
    timer.start();
    for (int i = 0; i < frames; ++i)
        UnderwaterFrame();
    std::printf("one frame (38 x 38 blocks, 2888 clock readings and sines): %.1f us\n",
                double(timer.nsecsElapsed()) / frames / 1000.0);

    // Frames from the event loop, painted.
    QTimer* frameTimer = fi.form()->findChild<QTimer*>(QStringLiteral("UnderwaterFrames"));
    if (!frameTimer || !frameTimer->isActive()) {
        std::printf("the effect does not run (the window was not activated)\n");
        return;
    }
    TickCounter counter;
    frameTimer->installEventFilter(&counter);
    const double cpu = cpuSeconds();
    timer.start();
    runFor(3000);
    const double wall = double(timer.nsecsElapsed()) / 1e9;
    std::printf("while shown: %.0f frames a second, %.0f %% of a core\n", double(counter.ticks) / wall,
                100.0 * (cpuSeconds() - cpu) / wall);

    // How long another event waits for its turn between two frames.
    std::vector<double> waits;
    for (int i = 0; i < 200; ++i) {
        QElapsedTimer posted;
        posted.start();
        bool answered = false;
        QTimer::singleShot(0, [&] {
            waits.push_back(double(posted.nsecsElapsed()) / 1e6);
            answered = true;
        });
        while (!answered)
            ctl::DoEventsNow();
    }
    std::sort(waits.begin(), waits.end());
    std::printf("an event meanwhile waits: median %.2f ms, worst %.2f ms\n", waits[waits.size() / 2], waits.back());

    fi.Hide();
    const double hiddenCpu = cpuSeconds();
    timer.start();
    runFor(1000);
    std::printf("hidden: %.1f %% of a core\n",
                100.0 * (cpuSeconds() - hiddenCpu) / (double(timer.nsecsElapsed()) / 1e9));
    fi.Unload();
}

void media(ctl::MidiSequencer::Output output, const char* name)
{
    QTemporaryDir dir;
    const QString tune = ctl::Program::folder() + "/info.mid";
    ctl::MciInterpreter mci(output, dir.filePath("render.raw"));
    const double before = residentMiB();
    QElapsedTimer timer;
    timer.start();
    const int opened = mci.send("open " + tune + " type Sequencer alias TempMCI");
    mci.send("set TempMCI time format milliseconds");
    const int played = mci.send("play TempMCI from 0");
    const double onWindowThread = double(timer.nsecsElapsed()) / 1e6;
    if (ctl::MidiSequencer* dev = mci.device("TempMCI"))
        dev->currentTick(); // waits until the device has started
    const double started = double(timer.nsecsElapsed()) / 1e6;
    const int stopped = mci.send("stop TempMCI");
    std::printf("%s: open %d, play %d, stop %d; %.2f ms on the window thread, device ready after %.1f ms; "
                "resident set %.1f -> %.1f MiB (+%.1f)\n",
                name, opened, played, stopped, onWindowThread, started, before, residentMiB(), residentMiB() - before);
}

// "&Info" from the menu, then the window's close box: QWidget::close() on the form takes the way of
// the close box (the platform window's close, then the close event to the form) and unloads it. The
// X11 platform takes each new window's icon at its sizes for the window manager; the offscreen one
// does not, so the cycle asks for them as that platform does.
void closeBox()
{
    Frm_Main& fm = Frm_Main::instance();
    fm.Show();
    Frm_Info& fi = Frm_Info::instance();
    // Between 20 and 150 a cache fills; from 150 to 300 what is kept for good shows.
    double after[2] = {};
    for (int cycle = 1; cycle <= 300; ++cycle) {
        fm.M_Info->trigger();
        const QIcon icon = fi.form()->windowIcon();
        for (const QSize& size : icon.availableSizes())
            icon.pixmap(size);
        runFor(5);
        fi.form()->close();
        runFor(5);
        if (fi.Loaded()) {
            std::printf("the close box did not unload the window\n");
            return;
        }
        if (cycle == 20 || cycle == 150)
            after[cycle == 150] = statusResidentMiB();
    }
    std::printf("information window closed by its close box: resident set %.1f MiB after 20, %.1f after 150, "
                "%.1f after 300 (Qt's pixmap cache holds up to %d kB)\n",
                after[0], after[1], statusResidentMiB(), QPixmapCache::cacheLimit());
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ctl::Program::prepare();
    ctl::Program::setEndHandler([] {});
    std::printf("platform: %s, soundfont: %s\n", qPrintable(QGuiApplication::platformName()),
                qPrintable(ctl::MidiSequencer::soundfont()));
    const QString what = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (what.isEmpty() || what == "file")
        media(ctl::MidiSequencer::Output::File, "sequencer rendering to a file");
    if (what.isEmpty() || what == "live")
        media(ctl::MidiSequencer::Output::Live, "sequencer on the default audio driver");
    if (what.isEmpty() || what == "effect")
        effect();
    if (what.isEmpty() || what == "close")
        closeBox();
    return 0;
}
