/*
 * Runs Qt's event loop from inside running code: DoEvents skips calls that come too soon after the
 * last delivery, and DoEventsNow restarts the clock they share.
 */
#include "platform/Events.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QThread>
#include <QWidget>
#include <QWindow>

namespace ctl {

namespace {
QElapsedTimer& lastDelivery()
{
    static QElapsedTimer timer;
    return timer;
}

qint64 intervalNs = 1000000;
constexpr int ExposeWaitMs = 100;
} // namespace

void DoEventsNow()
{
    // Restarted before the events run, so a handler that calls DoEvents itself is held to the
    // interval too instead of nesting at once.
    lastDelivery().start();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void DoEvents()
{
    QElapsedTimer& timer = lastDelivery();
    if (timer.isValid() && timer.nsecsElapsed() < intervalNs)
        return;
    DoEventsNow();
}

void WaitExposed(QWidget* window)
{
    // Becomes null if a delivered event destroys the window, which ends the loop.
    QPointer<QWindow> handle = window ? window->windowHandle() : nullptr;
    QElapsedTimer waited;
    waited.start();
    while (handle && handle->isVisible() && !handle->isExposed() && waited.elapsed() < ExposeWaitMs) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::ExcludeSocketNotifiers |
                                        QEventLoop::X11ExcludeTimers);
        if (handle && !handle->isExposed())
            QThread::usleep(500);
    }
}

void setDeliveryInterval(int microseconds)
{
    intervalNs = qint64(microseconds) * 1000;
}

} // namespace ctl
