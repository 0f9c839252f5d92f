#pragma once

#include <functional>

namespace ctl {

// The time of day in seconds since midnight, with its fraction, in single precision.
float Timer();

// Tests replace the clock; an empty function restores it.
void setTimerSource(std::function<float()> source);

} // namespace ctl
