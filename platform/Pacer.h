#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <vector>

namespace ctl {

class Pacer;

// A control whose changes reach the screen at most once a frame. A change calls schedulePaint();
// the pacer later calls applyPaced() once, however many changes came in between. A change that
// assistive technology hears of calls scheduleNotice() as well: announcePaced() then tells it once,
// with that frame, and it reads the newest state.
class Paced
{
public:
    Paced() = default;
    Paced(const Paced&) = delete;
    Paced& operator=(const Paced&) = delete;
    virtual ~Paced();

protected:
    void schedulePaint();
    void scheduleNotice();
    virtual void applyPaced() = 0;
    virtual void announcePaced() {}

private:
    friend class Pacer;
    void announceMarked(); // announcePaced() for a change marked by scheduleNotice()
    bool m_pending = false;
    bool m_notice = false;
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
    // Sends the pending notices to assistive technology now, ahead of their frame (at the end of a
    // run, so that it hears the final state at once).
    static void announcePending();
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
