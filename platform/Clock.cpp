#include "platform/Clock.h"

#include <QTime>

namespace ctl {

namespace {
std::function<float()>& testSource()
{
    static std::function<float()> source;
    return source;
}
} // namespace

float Timer()
{
    if (testSource())
        return testSource()();
    return float(QTime::currentTime().msecsSinceStartOfDay() / 1000.0);
}

void setTimerSource(std::function<float()> source)
{
    testSource() = std::move(source);
}

} // namespace ctl
