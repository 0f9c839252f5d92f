#include "platform/Events.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace ctl {

namespace {
QElapsedTimer& lastDelivery()
{
    static QElapsedTimer timer;
    return timer;
}
} // namespace

void DoEventsNow()
{
    lastDelivery().start();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void DoEvents()
{
    QElapsedTimer& timer = lastDelivery();
    if (timer.isValid() && timer.nsecsElapsed() < 1000000)
        return;
    DoEventsNow();
}

} // namespace ctl
