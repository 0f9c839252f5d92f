#include "platform/Clock.h"

#include <ctime>

namespace ctl {

namespace {
std::function<float()>& testSource()
{
    static std::function<float()> source;
    return source;
}

// The local time's offset from UTC, looked up again every quarter of an hour, when it may change:
// a frame of the picture effect reads the clock thousands of times.
long localOffset(time_t now)
{
    static time_t slot = -1;
    static long offset = 0;
    if (now / 900 != slot) {
        slot = now / 900;
        tm local{};
        localtime_r(&now, &local);
        offset = local.tm_gmtoff;
    }
    return offset;
}
} // namespace

float Timer()
{
    if (testSource())
        return testSource()();
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const long long local = (long long)now.tv_sec + localOffset(now.tv_sec);
    const long long day = 86400;
    return float(double(((local % day) + day) % day) + now.tv_nsec / 1e9);
}

void setTimerSource(std::function<float()> source)
{
    testSource() = std::move(source);
}

} // namespace ctl
