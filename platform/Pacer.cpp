/*
 * Collects changed controls and brings them to the screen together, one frame at a time.
 * schedulePaint() puts a control on the pacer's list once and starts a timer if none is running;
 * run() then applies each listed change, sends its notice and paints the visible windows. flush()
 * and paintDue() reach run() without the timer.
 */
#include "platform/Pacer.h"

#include "platform/Accessibility.h"

#include <QApplication>
#include <QWidget>
#include <algorithm>

namespace ctl {

Paced::~Paced()
{
    // The list holds bare pointers, so a control must leave it before it is gone.
    if (m_pending)
        Pacer::self().remove(this);
}

void Paced::schedulePaint()
{
    if (m_pending)
        return;
    m_pending = true;
    Pacer::self().add(this);
}

void Paced::scheduleNotice()
{
    if (m_notice || !accessibilityActive())
        return;
    m_notice = true;
    schedulePaint();
}

void Paced::announceMarked()
{
    if (!m_notice)
        return;
    m_notice = false;
    announcePaced();
}

Pacer& Pacer::self()
{
    static Pacer pacer;
    return pacer;
}

void Pacer::add(Paced* item)
{
    m_pending.push_back(item);
    if (!m_timer) {
        m_timer = new QTimer;
        m_timer->setSingleShot(true);
        m_timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(m_timer, &QTimer::timeout, [this] { run(); });
    }
    if (!m_timer->isActive()) {
        // The first change after a quiet spell shows at once, later ones wait for the next frame.
        const qint64 since = m_sinceFlush.isValid() ? m_sinceFlush.elapsed() : m_intervalMs;
        // With an interval of 24 ms and 10 ms gone since the last frame began, the wait is 14 ms;
        // after 100 ms it is 0.
        m_timer->start(int(std::max<qint64>(0, m_intervalMs - since)));
    }
}

void Pacer::remove(Paced* item)
{
    m_pending.erase(std::remove(m_pending.begin(), m_pending.end(), item), m_pending.end());
}

void Pacer::run()
{
    m_sinceFlush.start();
    std::vector<Paced*> items;
    // Changes scheduled while this frame is applied go into the emptied list, and so into the next
    // frame.
    items.swap(m_pending);
    for (Paced* item : items) {
        item->m_pending = false;
        item->applyPaced();
        item->announceMarked();
    }
    // Paint the frame now rather than at some later turn of the event loop, and learn its cost.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible())
            QCoreApplication::sendPostedEvents(window, QEvent::UpdateRequest);
    }
    // A frame of 3 ms gives an interval of 24 ms; one of 1 ms is raised to the least interval, and
    // one of 40 ms is held to 250.
    m_intervalMs = m_leastMs == 0 ? 0 : std::clamp<qint64>(8 * m_sinceFlush.elapsed(), m_leastMs, MaxFrameMs);
}

void Pacer::flush()
{
    Pacer& pacer = self();
    if (pacer.m_timer)
        pacer.m_timer->stop();
    pacer.run();
}

void Pacer::announcePending()
{
    // Walks a copy, because a control may schedule another change while it announces. The controls
    // stay listed for their paint.
    for (Paced* item : std::vector<Paced*>(self().m_pending))
        item->announceMarked();
}

void Pacer::paintDue()
{
    Pacer& pacer = self();
    if (pacer.m_pending.empty())
        return;
    if (pacer.m_sinceFlush.isValid() && pacer.m_sinceFlush.elapsed() < pacer.m_intervalMs)
        return;
    flush();
}

void Pacer::setFrameInterval(int ms)
{
    Pacer& pacer = self();
    pacer.m_leastMs = std::max(0, ms);
    pacer.m_intervalMs = pacer.m_leastMs;
}

} // namespace ctl
