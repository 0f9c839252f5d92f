#pragma once

#include <QString>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace ctl {

// The "Sequencer" device of the media control interface: a standard MIDI file played through
// FluidSynth with a General MIDI soundfont of the system. The synthesizer starts on a thread of its
// own, which also carries out every command, so that the caller never waits on audio. Live output
// goes to FluidSynth's default audio driver; file output renders into a raw file when asked (tests).
class MidiSequencer
{
public:
    enum class Output { Live, File };

    // Checks the file and finds a soundfont; without either it answers null and starts nothing.
    static std::unique_ptr<MidiSequencer> open(const QString& midiFile, Output output, const QString& renderFile);
    ~MidiSequencer();
    MidiSequencer(const MidiSequencer&) = delete;
    MidiSequencer& operator=(const MidiSequencer&) = delete;

    // Queued, answered at once; false once the device found it cannot sound (no audio device).
    // A negative position plays on from where the player stands.
    bool play(long long fromMs);
    bool stop();

    // File output: waits until every queued command was carried out, then renders the next
    // milliseconds into the file on the caller's thread. Returns false when nothing could render.
    bool render(int ms);
    // The player's position in MIDI ticks, after the queued commands.
    int currentTick();
    // The soundfont in use, found at run time.
    static QString soundfont();

private:
    struct Command
    {
        enum Kind { Play, Stop } kind;
        long long fromMs;
    };
    struct Synth;

    MidiSequencer(const QString& midiFile, int division, const QString& font, Output output, const QString& renderFile);
    bool enqueue(Command command);
    void run();
    void carryOut(const Command& command);
    void waitIdle();

    const QString m_midiFile;
    const int m_division;
    const QString m_soundfont;
    const Output m_output;
    const QString m_renderFile;
    std::unique_ptr<Synth> m_synth;
    std::atomic<bool> m_failed{false};

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<Command> m_queue;
    bool m_busy = true; // starting up
    bool m_quit = false;
    std::thread m_thread;
};

} // namespace ctl
