/*
 * Plays one MIDI file through FluidSynth on a worker thread that belongs to the object. open()
 * checks the file and the soundfont on the caller's thread, and the constructor starts run(),
 * which builds the synthesizer and then takes commands from a queue until the destructor tells it
 * to quit. play() and stop() only add to that queue; carryOut() turns an entry into player calls.
 * The mutex guards the queue and the busy and quit flags. render() and currentTick() touch the
 * synthesizer from the caller's thread, so they first wait until the worker is idle.
 */
#include "platform/MidiSequencer.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <fluidsynth.h>

namespace ctl {

namespace {
// Larger files are no tune of ours.
constexpr qint64 MaxMidiBytes = 16 * 1024 * 1024;
// FluidSynth's default gain of 0.2 is quiet.
constexpr double Gain = 0.8;

// The log functions are shared by the whole process, so they are replaced once, before the first
// synthesizer is made.
void silenceFluidSynth()
{
    static std::once_flag once;
    std::call_once(once, [] {
        for (int level = FLUID_PANIC; level <= FLUID_DBG; ++level)
            fluid_set_log_function(level, nullptr, nullptr);
    });
}

// The division of a standard MIDI file's header; 0 when the file is none.
int midiDivision(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray head = file.read(14);
    if (head.size() < 14 || !head.startsWith("MThd"))
        return 0;
    // The last two of the 14 header bytes, high byte first: 0x01 0xE0 gives 480 ticks a quarter.
    // With the top bit set the value is in SMPTE form, which carryOut() tells apart.
    const int division = (uchar(head[12]) << 8) | uchar(head[13]);
    return division == 0 ? 0 : division;
}
} // namespace

// Owns the FluidSynth objects of one device. Any pointer may be null when the start broke off
// halfway, hence the tests in the destructor.
struct MidiSequencer::Synth
{
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    fluid_player_t* player = nullptr;
    fluid_audio_driver_t* driver = nullptr;
    fluid_file_renderer_t* renderer = nullptr;

    ~Synth()
    {
        // The output first: it stops the thread that renders.
        if (driver)
            delete_fluid_audio_driver(driver);
        if (renderer)
            delete_fluid_file_renderer(renderer);
        // The player was made from the synthesizer and the synthesizer from the settings, so they
        // go in the reverse order of their making.
        if (player)
            delete_fluid_player(player);
        if (synth)
            delete_fluid_synth(synth);
        if (settings)
            delete_fluid_settings(settings);
    }
};

QString MidiSequencer::soundfont()
{
    // The system's default General MIDI soundfonts first, then the packaged ones by name.
    static const char* const candidates[] = {
        "/usr/share/sounds/sf2/default-GM.sf2",        "/usr/share/sounds/sf3/default-GM.sf3",
        "/usr/share/sounds/sf2/TimGM6mb.sf2",          "/usr/share/sounds/sf2/FluidR3_GM.sf2",
        "/usr/share/sounds/sf3/MuseScore_General.sf3",
    };
    for (const char* path : candidates) {
        if (QFileInfo(path).isFile())
            return QString::fromLatin1(path);
    }
    return QString();
}

std::unique_ptr<MidiSequencer> MidiSequencer::open(const QString& midiFile, Output output, const QString& renderFile)
{
    const QFileInfo info(midiFile);
    if (!info.isFile() || info.size() > MaxMidiBytes)
        return nullptr;
    const int division = midiDivision(midiFile);
    const QString font = soundfont();
    if (division == 0 || font.isEmpty())
        return nullptr;
    silenceFluidSynth();
    return std::unique_ptr<MidiSequencer>(new MidiSequencer(midiFile, division, font, output, renderFile));
}

MidiSequencer::MidiSequencer(const QString& midiFile, int division, const QString& font, Output output,
                             const QString& renderFile)
    : m_midiFile(midiFile), m_division(division), m_soundfont(font), m_output(output), m_renderFile(renderFile)
{
    // Started last, when every field that run() reads has its value.
    m_thread = std::thread([this] { run(); });
}

MidiSequencer::~MidiSequencer()
{
    {
        // Set under the mutex, so that the worker cannot miss the wake-up between testing the flag
        // and falling asleep.
        std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

bool MidiSequencer::play(long long fromMs)
{
    return enqueue({Command::Play, fromMs});
}

bool MidiSequencer::stop()
{
    return enqueue({Command::Stop, 0});
}

bool MidiSequencer::enqueue(Command command)
{
    // The worker decides this only after its start. Commands given earlier are accepted, and
    // carryOut() drops them if the start then fails.
    if (m_failed)
        return false;
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(command);
    }
    m_wake.notify_all();
    return true;
}

void MidiSequencer::run()
{
    // Built in a local object and without the lock, so that play() and stop() can queue commands
    // while the soundfont loads.
    auto s = std::make_unique<Synth>();
    bool ok = false;
    QFile file(m_midiFile);
    // The read has its own limit, which holds even if the file has grown since open() checked its
    // size.
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.read(MaxMidiBytes) : QByteArray();
    s->settings = new_fluid_settings();
    if (s->settings) {
        fluid_settings_setnum(s->settings, "synth.gain", Gain);
        if (m_output == Output::File) {
            fluid_settings_setstr(s->settings, "audio.file.name", m_renderFile.toLocal8Bit().constData());
            fluid_settings_setstr(s->settings, "audio.file.type", "raw");
        }
        s->synth = new_fluid_synth(s->settings);
    }
    if (s->synth && fluid_synth_sfload(s->synth, m_soundfont.toLocal8Bit().constData(), 1) != FLUID_FAILED) {
        s->player = new_fluid_player(s->synth);
        if (s->player && fluid_player_add_mem(s->player, bytes.constData(), size_t(bytes.size())) == FLUID_OK) {
            if (m_output == Output::Live)
                s->driver = new_fluid_audio_driver(s->settings, s->synth);
            else
                s->renderer = new_fluid_file_renderer(s->synth);
            // Without an output nothing would ever sound, so a missing audio driver counts as a
            // failed start.
            ok = s->driver || s->renderer;
        }
    }

    std::unique_lock lock(m_mutex);
    if (ok)
        m_synth = std::move(s);
    m_failed = !ok;
    // Frees what a failed start has built; after a good start the pointer is already empty.
    s.reset();
    for (;;) {
        if (m_queue.empty()) {
            m_busy = false;
            m_idle.notify_all();
            m_wake.wait(lock, [this] { return m_quit || !m_queue.empty(); });
        }
        // Tested before the queue is read, so commands still waiting are dropped when the device
        // is destroyed.
        if (m_quit)
            break;
        const Command command = m_queue.front();
        m_queue.pop_front();
        // The queue may be empty while its last command is still being carried out; this flag
        // keeps waitIdle() waiting until that is done.
        m_busy = true;
        lock.unlock();
        carryOut(command);
        lock.lock();
    }
    lock.unlock();
    m_synth.reset();
}

void MidiSequencer::carryOut(const Command& command)
{
    if (!m_synth)
        return;
    fluid_player_t* player = m_synth->player;
    if (command.kind == Command::Stop) {
        // The player keeps its position.
        fluid_player_stop(player);
        return;
    }
    if (command.fromMs < 0) {
        // On from where the player stands.
        fluid_player_play(player);
        return;
    }
    long long ticks = 0;
    if (command.fromMs > 0) {
        if (m_division & 0x8000) {
            // SMPTE: frames a second times ticks a frame.
            const int perSecond = -int(int8_t(m_division >> 8)) * (m_division & 0xFF);
            // For a division of 0xE728 the high byte is -25 and the low byte 40, so there are 25 *
            // 40 = 1000 ticks a second and 1500 ms become 1500 ticks.
            ticks = command.fromMs * perSecond / 1000;
        } else {
            const int tempo = std::max(1, fluid_player_get_midi_tempo(player)); // microseconds a quarter
            // At 480 ticks and 500000 microseconds a quarter, 2000 ms become 2000 * 1000 * 480 /
            // 500000 = 1920 ticks. The tempo in force now is used for the whole distance.
            ticks = command.fromMs * 1000 * m_division / tempo;
        }
    }
    // A seek right after a play is refused while a stop is pending: stop, seek, then play.
    if (fluid_player_get_status(player) == FLUID_PLAYER_PLAYING)
        fluid_player_stop(player);
    // The player takes an int, so larger positions are cut to its limit. If the seek is refused,
    // the player is not started.
    if (fluid_player_seek(player, int(std::min<long long>(ticks, INT32_MAX))) == FLUID_OK)
        fluid_player_play(player);
}

void MidiSequencer::waitIdle()
{
    std::unique_lock lock(m_mutex);
    // m_busy starts out true, so this also waits for the synthesizer's start, whether that
    // succeeds or fails.
    m_idle.wait(lock, [this] { return !m_busy && m_queue.empty(); });
}

bool MidiSequencer::render(int ms)
{
    waitIdle();
    if (!m_synth || !m_synth->renderer)
        return false;
    double rate = 44100;
    int period = 64;
    fluid_settings_getnum(m_synth->settings, "synth.sample-rate", &rate);
    fluid_settings_getint(m_synth->settings, "audio.period-size", &period);
    // Only whole blocks are rendered: 1000 ms at 44100 Hz and 64 frames a block give 689 blocks,
    // and the fraction is dropped.
    const long long blocks = (long long)(rate * ms / 1000.0) / std::max(1, period);
    for (long long i = 0; i < blocks; ++i) {
        if (fluid_file_renderer_process_block(m_synth->renderer) != FLUID_OK)
            return false;
    }
    return true;
}

int MidiSequencer::currentTick()
{
    waitIdle();
    return m_synth ? fluid_player_get_current_tick(m_synth->player) : -1;
}

} // namespace ctl
