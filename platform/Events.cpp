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

qint64 intervalNs = 1000000;
} // namespace

void DoEventsNow()
{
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

void setDeliveryInterval(int microseconds)
{
    intervalNs = qint64(microseconds) * 1000;
}

} // namespace ctl
