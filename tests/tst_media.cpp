/*
 * Tests the way of a tune from its file name to the sequencer. Some tests call the device type
 * lookup, the short path function and the command interpreter directly. The others go through
 * OpenMedia and PlayMedia or through the info window, and compare the command strings sent, the
 * answers to them and the tick the sequencer has reached. A recorder has to exist before the calls
 * it is to observe. The tune is rendered offline, so positions follow from the milliseconds a test
 * renders and not from the wall clock.
 */
#include "info/Frm_Info.h"
#include "info/Sound.h"
#include "mainwindow/Frm_Main.h"
#include "platform/FileSystem.h"
#include "platform/Mci.h"
#include "tests/InfoSupport.h"
#include "tests/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>

using InfoSupport::MciRecorder;

namespace {
// 120 beats a minute at 480 ticks a beat.
constexpr int TicksPerSecond = 960;

// The four commands that opening and playing a tune sends, in their order. All four are expected
// even when the open fails, so a failed open changes the first string and nothing after it.
QStringList commandsOfInfo(const QString& file)
{
    // An empty file name also has an empty device type, which leaves two blanks on either side of
    // the word "type". The comparison is exact, so these blanks matter.
    const QString open =
        file.isEmpty() ? "open  type  alias TempMCI" : "open " + file + " type Sequencer alias TempMCI";
    return {open, "set TempMCI time format milliseconds", "play TempMCI from 0", "put TempMCI destination"};
}

// Whether the rendered 16-bit samples hold any sound.
bool sounds(const QString& rawFile)
{
    // A file that can't be opened, or an empty one, counts as silent.
    QFile file(rawFile);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    const auto* samples = reinterpret_cast<const int16_t*>(bytes.constData());
    // Two bytes make one sample, so an odd byte at the end is ignored. The limit of 1000, out of
    // 32767 at full scale, keeps faint noise from passing as sound.
    for (qsizetype i = 0; i < bytes.size() / 2; ++i) {
        if (std::abs(samples[i]) > 1000)
            return true;
    }
    return false;
}
} // namespace

class TestMedia : public QObject
{
    Q_OBJECT
private slots:
    void init() { TestSupport::freshState(); }
    // Runs once after the last test, so that no tune stays behind in the program's folder. Tests
    // that depend on the tune being there or not place or remove it themselves and don't rely on
    // the order of the slots.
    void cleanupTestCase() { InfoSupport::placeTune(false); }

    void deviceType_data();
    void deviceType();
    void shortPath();
    void openedFile_data();
    void openedFile();
    void infoCommands_data();
    void infoCommands();
    void tuneStartsFromItsBeginning_data();
    void tuneStartsFromItsBeginning();
    void missingTuneStillShowsWindow();
    void interpreterAnswers_data();
    void interpreterAnswers();
    void playsFromPosition();
};

// The type follows from what stands after the last dot, in upper or lower case: "/a/b.tar.mid"
// counts as mid. An unknown ending gives MPEGVideo without video, and a name with no dot at all
// gives an empty type. A dot in a folder name counts too, so "C:\MY.DIR\FILE" has the unknown
// ending "DIR\FILE" and gives MPEGVideo, while "C:\NOEXT" gives nothing.
void TestMedia::deviceType_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("video");
    const struct
    {
        const char* file;
        const char* type;
        bool video;
    } rows[] = {
        {"C:\\A\\SONG.MID", "Sequencer", false},
        {"a.midi", "Sequencer", false},
        {"a.rmi", "Sequencer", false},
        {"a.wav", "waveaudio", false},
        {"a.cda", "CDAudio", false},
        {"a.aif", "MPEGVideo", false},
        {"a.aifc", "MPEGVideo", false},
        {"a.aiff", "MPEGVideo", false},
        {"a.au", "MPEGVideo", false},
        {"a.mp3", "MPEGVideo", false},
        {"a.snd", "MPEGVideo", false},
        {"a.WMA", "MPEGVideo2", false},
        {"a.mpeg", "MPEGVideo", true},
        {"film.mpg", "MPEGVideo", true},
        {"a.m1v", "MPEGVideo", true},
        {"a.mp2", "MPEGVideo", true},
        {"a.mpa", "MPEGVideo", true},
        {"a.MPE", "MPEGVideo", true},
        {"clip.AVI", "AVIVideo", true},
        {"a.wmv", "MPEGVideo2", true},
        {"sound.xyz", "MPEGVideo", false},
        {"a.", "MPEGVideo", false},
        {"C:\\NOEXT", "", false},
        {"", "", false},
        {"C:\\MY.DIR\\FILE", "MPEGVideo", false},
        {"/home/a.b/info", "MPEGVideo", false},
        {"/a/b.tar.mid", "Sequencer", false},
    };
    for (const auto& r : rows)
        QTest::newRow(r.file) << QString(r.file) << QString(r.type) << r.video;
}

void TestMedia::deviceType()
{
    QFETCH(QString, file);
    QFETCH(QString, type);
    QFETCH(bool, video);
    bool IsVideo = !video; // overwritten whatever it was
    QCOMPARE(GetMCIDeviceType(file, IsVideo), type);
    QCOMPARE(IsVideo, video);
}

// The returned number has three meanings: the length without the closing zero on success, 0 for a
// file that doesn't exist, and the size needed including the closing zero when the buffer is too
// small.
void TestMedia::shortPath()
{
    const QByteArray tune = InfoSupport::builtTune().toLocal8Bit();
    char buffer[255];
    std::memset(buffer, 0, sizeof buffer);
    QCOMPARE(ctl::GetShortPathNameA(tune.constData(), buffer, sizeof buffer), uint32_t(tune.size()));
    QCOMPARE(QByteArray(buffer), tune); // no short names here: the long path

    std::memset(buffer, 0, sizeof buffer);
    QCOMPARE(ctl::GetShortPathNameA((tune + "x").constData(), buffer, sizeof buffer), 0u);
    QCOMPARE(buffer[0], '\0');
    // A buffer of exactly the path's length has no room for the closing zero, so the answer is one
    // more than the size passed in. The check after it relies on the buffer still being zeroed
    // from before the failed call above.
    QCOMPARE(ctl::GetShortPathNameA(tune.constData(), buffer, uint32_t(tune.size())), uint32_t(tune.size() + 1));
    QCOMPARE(buffer[0], '\0'); // too small: left untouched
}

void TestMedia::openedFile_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("present");
    QTest::addColumn<bool>("plays");
    QTest::newRow("plain folder") << "Musik" << true << true;
    // This folder holds the words "type" and "alias", which are also keywords of the open command.
    // The file name is sent without quotes, so the interpreter must not end it at the first such
    // word.
    QTest::newRow("folder with blanks") << "Ordner mit Leerzeichen/type und alias" << true << true;
    QTest::newRow("umlauts") << QString::fromUtf8("Grüße") << true << true;
    QTest::newRow("missing file") << "Musik" << false << false;
    // The folder's 240 characters and the 9 of "/info.mid" make 249 before the temporary folder's
    // own path is added. The file exists, yet the open command is expected to carry an empty name,
    // just as for a missing file.
    QTest::newRow("path beyond 254 characters") << QString(240, 'x') << true << false;
}

// The file as it reaches the open command, and whether the sequencer then plays it.
void TestMedia::openedFile()
{
    QFETCH(QString, folder);
    QFETCH(bool, present);
    QFETCH(bool, plays);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(folder));
    const QString file = dir.filePath(folder + "/info.mid");
    if (present)
        QVERIFY(QFile::copy(InfoSupport::builtTune(), file));

    // From here on the commands and answers are recorded, so the first answer below is the one to
    // the open command.
    MciRecorder mci;
    OpenMedia(file, 0);
    PlayMedia(0);
    QCOMPARE(mci.commands, commandsOfInfo(plays ? file : QString()));
    QCOMPARE(mci.answers.first(), plays ? ctl::MciOk : ctl::MciMissingParameter);
    QCOMPARE(mci.tune() != nullptr, plays);
    if (plays) {
        QVERIFY(mci.tune()->render(1000));
        // One second is 960 ticks. Asking for more than 480 proves that the tune runs at about the
        // right speed without depending on an exact tick.
        QVERIFY(mci.tune()->currentTick() > TicksPerSecond / 2);
    }
}

void TestMedia::infoCommands_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("expected");
    // Only the path is put together here; the test itself places the file. The info window looks
    // for the tune in the program's folder.
    const QString tune = ctl::Program::folder() + "/info.mid";
    const QStringList info = commandsOfInfo(tune);
    QTest::newRow("Info") << QStringList{"Info"} << info;
    QTest::newRow("Info, OK, Info") << QStringList{"Info", "OK", "Info"} << info + QStringList{"stop TempMCI"} + info;
    QTest::newRow("Info twice") << QStringList{"Info", "Info"} << info + info;
    // The close box unloads the window but leaves the tune playing.
    QTest::newRow("Info, close box, Info") << QStringList{"Info", "close", "Info"} << info + info;
}

// Carries out the steps on the real windows and compares the whole list of commands, so an extra
// or missing command fails as well. For "Info, OK, Info" that is 4 + 1 + 4 = 9 commands.
void TestMedia::infoCommands()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, expected);
    InfoSupport::placeTune(true);
    Frm_Main& fm = TestSupport::openMainWindow();
    MciRecorder mci;
    Frm_Info& fi = Frm_Info::instance();
    for (const QString& step : steps) {
        if (step == "Info")
            fm.M_Info->trigger();
        else if (step == "OK")
            QTest::mouseClick(fi.cmdOK, Qt::LeftButton);
        else
            fi.form()->close();
        // Both OK and the close box take the window off the screen. The form is asked for anew at
        // each close, because the close box unloads it, while the instance itself stays valid.
        QCOMPARE(fi.Visible(), step == "Info");
    }
    QCOMPARE(mci.commands, expected);
    // A second open finds the alias taken; a sequencer has no destination to put.
    QCOMPARE(mci.answers.first(), ctl::MciOk);
    // With "Info twice", entries 3 and 7 are the refused puts and entry 4 is the second open,
    // refused because the first device still holds the alias. The play that follows therefore acts
    // on the device already open.
    for (qsizetype i = 0; i < mci.commands.size(); ++i) {
        if (mci.commands[i].startsWith("put"))
            QCOMPARE(mci.answers[i], ctl::MciUnsupportedFunction);
        else if (mci.commands[i].startsWith("open") && i > 0)
            QCOMPARE(mci.answers[i], ctl::MciDeviceOpen);
        else
            QCOMPARE(mci.answers[i], ctl::MciOk);
    }
    // Refused commands must stay silent for the user.
    QVERIFY(ctl::MsgBox::shown().empty());
}

void TestMedia::tuneStartsFromItsBeginning_data()
{
    QTest::addColumn<QString>("between");
    QTest::addColumn<int>("playedMs");
    QTest::newRow("stopped by OK") << "OK" << 3000;
    QTest::newRow("still playing") << "" << 3000;
    QTest::newRow("played to its end") << "" << 30000;
}

// The real sequencer, rendering offline: every "&Info" plays the tune from its beginning.
void TestMedia::tuneStartsFromItsBeginning()
{
    QFETCH(QString, between);
    QFETCH(int, playedMs);
    InfoSupport::placeTune(true);
    Frm_Main& fm = TestSupport::openMainWindow();
    MciRecorder mci;
    fm.M_Info->trigger();
    QVERIFY(mci.tune());
    QVERIFY(mci.tune()->render(playedMs));
    const int reached = mci.tune()->currentTick();
    // More than 1920 ticks must have passed before the restart. This keeps the position well apart
    // from the range checked after it.
    QVERIFY(reached > 2 * TicksPerSecond);
    if (between == "OK") {
        QTest::mouseClick(Frm_Info::instance().cmdOK, Qt::LeftButton);
        QVERIFY(mci.tune()->render(500));
        QCOMPARE(mci.tune()->currentTick(), reached); // stopped where it was
    }
    fm.M_Info->trigger();
    QVERIFY(mci.tune()->render(500));
    const int restarted = mci.tune()->currentTick();
    // Half a second from the beginning is about 480 ticks. A tune that had gone on from where it
    // was would stand above 1920 and miss the upper limit of 960.
    QVERIFY2(restarted > 0 && restarted <= TicksPerSecond, qPrintable(QString::number(restarted)));
    // The tick alone could advance in silence, so the rendered samples are checked too.
    QVERIFY(sounds(mci.renderFile()));
}

// Without the file the open fails, but the remaining commands are still sent and the window opens
// with no message. OK then has to hide the window although its stop command is refused.
void TestMedia::missingTuneStillShowsWindow()
{
    InfoSupport::placeTune(false);
    Frm_Main& fm = TestSupport::openMainWindow();
    MciRecorder mci;
    fm.M_Info->trigger();
    QCOMPARE(mci.commands, commandsOfInfo(QString()));
    QVERIFY(!mci.tune());
    QVERIFY(Frm_Info::instance().Visible());
    QVERIFY(ctl::MsgBox::shown().empty());
    QTest::mouseClick(Frm_Info::instance().cmdOK, Qt::LeftButton); // stop without a device: nothing
    QCOMPARE(mci.answers.last(), ctl::MciInvalidDeviceName);
    QVERIFY(!Frm_Info::instance().Visible());
}

// Each row's command meets a fresh interpreter in which TempMCI is already open. Keywords and
// aliases are matched without regard to case, as "tempmci" and "SET" show. A verb that is known
// but can't be carried out, such as window, is answered differently from one that isn't known,
// such as close.
void TestMedia::interpreterAnswers_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("answer");
    const QString tune = InfoSupport::builtTune();
    QTest::newRow("open another alias") << "open " + tune + " type sequencer alias Zweite" << int(ctl::MciOk);
    QTest::newRow("open the alias again")
        << "open " + tune + " type Sequencer alias tempmci" << int(ctl::MciDeviceOpen);
    QTest::newRow("quoted file") << "open \"" + tune + "\" type Sequencer alias Q" << int(ctl::MciOk);
    QTest::newRow("wave audio") << "open " + tune + " type waveaudio alias W" << int(ctl::MciInvalidDeviceName);
    QTest::newRow("video") << "open " + tune + " type MPEGVideo alias V" << int(ctl::MciInvalidDeviceName);
    QTest::newRow("no such file") << "open /nowhere/info.mid type Sequencer alias N" << int(ctl::MciFileNotFound);
    QTest::newRow("not a MIDI file") << "open " + TestSupport::dataFile("casino-wheel-ra02-2015-05.txt") +
                                            " type Sequencer alias T"
                                     << int(ctl::MciFileNotFound);
    QTest::newRow("open without alias") << "open " + tune + " type Sequencer" << int(ctl::MciMissingParameter);
    QTest::newRow("time format") << "SET TempMCI TIME FORMAT MS" << int(ctl::MciOk);
    QTest::newRow("other time format") << "set TempMCI time format frames" << int(ctl::MciBadTimeFormat);
    QTest::newRow("play on") << "play TempMCI" << int(ctl::MciOk);
    QTest::newRow("play from a word") << "play TempMCI from anfang" << int(ctl::MciBadInteger);
    QTest::newRow("play from before the start") << "play TempMCI from -1" << int(ctl::MciBadInteger);
    // This is the largest signed 64-bit number, so it can be read as a number but has to be
    // refused as a position.
    QTest::newRow("play from beyond 32 bits") << "play TempMCI from 9223372036854775807" << int(ctl::MciBadInteger);
    QTest::newRow("play from a later point") << "play TempMCI from 2000" << int(ctl::MciOk);
    QTest::newRow("stop another alias") << "stop Keiner" << int(ctl::MciInvalidDeviceName);
    QTest::newRow("stop with more words") << "stop TempMCI now" << int(ctl::MciUnrecognizedKeyword);
    QTest::newRow("window") << "window TempMCI handle 5" << int(ctl::MciUnsupportedFunction);
    QTest::newRow("close") << "close TempMCI" << int(ctl::MciUnrecognizedCommand);
    QTest::newRow("empty") << "" << int(ctl::MciUnrecognizedCommand);
    QTest::newRow("verb alone") << "stop" << int(ctl::MciMissingParameter);
}

void TestMedia::interpreterAnswers()
{
    QFETCH(QString, command);
    QFETCH(int, answer);
    // Declared before the interpreter and so destroyed after it: the folder outlives the
    // interpreter that renders into it.
    QTemporaryDir dir;
    ctl::MciInterpreter mci(ctl::MidiSequencer::Output::File, dir.filePath("render.raw"));
    QCOMPARE(mci.send("open " + InfoSupport::builtTune() + " type Sequencer alias TempMCI"), int(ctl::MciOk));
    QCOMPARE(mci.send(command), answer);
}

// Positions are milliseconds, whatever the player counts in.
void TestMedia::playsFromPosition()
{
    MciRecorder mci;
    OpenMedia(InfoSupport::builtTune(), 0);
    QCOMPARE(ctl::mciSendString("play TempMCI from 10000"), int(ctl::MciOk));
    QVERIFY(mci.tune()->render(250));
    const int tick = mci.tune()->currentTick();
    // 10000 ms are 9600 ticks, and rendering 250 ms adds about 240, which gives 9840 and lies
    // within 9600 to 10079. Had 10000 been taken as ticks, the result would be about 10240 and
    // fail.
    QVERIFY2(tick >= 10 * TicksPerSecond && tick < 10 * TicksPerSecond + TicksPerSecond / 2,
             qPrintable(QString::number(tick)));
}

QTEST_MAIN(TestMedia)
#include "tst_media.moc"
