#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <vector>

namespace ctl {

class Pacer;

// A control whose changes reach the screen at most once a frame. A change calls schedulePaint();
// the pacer later calls applyPaced() once, however many changes came in between.
class Paced
{
public:
    Paced() = default;
    Paced(const Paced&) = delete;
    Paced& operator=(const Paced&) = delete;
    virtual ~Paced();

protected:
    void schedulePaint();
    virtual void applyPaced() = 0;

private:
    friend class Pacer;
    bool m_pending = false;
};

// Holds back repaints to screen rate: a long run changes controls thousands of times a second,
// the screen shows about sixty of those states. A frame is painted as soon as its changes are
// applied, and the next frame waits at least eight times as long as this one took, so that
// painting, and what it costs the run in caches, stays a small share of a long run's time.
class Pacer
{
public:
    static constexpr int FrameMs = 16;
    static constexpr int MaxFrameMs = 250;
    // Applies every pending change at once (before a screenshot, or where a test reads the view).
    static void flush();
    // For a run that delivers no events, after each of its steps: applies and paints the pending
    // changes when the next frame is due, as the pacer's own timer would.
    static void paintDue();
    // The least time between two frames: FrameMs, unless a test sets 0 to have every change painted.
    static void setFrameInterval(int ms);

private:
    friend class Paced;
    static Pacer& self();
    void add(Paced* item);
    void remove(Paced* item);
    void run();

    std::vector<Paced*> m_pending;
    QTimer* m_timer = nullptr;
    QElapsedTimer m_sinceFlush;
    qint64 m_leastMs = FrameMs;
    qint64 m_intervalMs = FrameMs;
};

} // namespace ctl
