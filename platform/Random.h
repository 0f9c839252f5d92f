#pragma once

#include <cstdint>
#include <functional>

namespace ctl {

// The runtime's random source: a 0 <= r < 1 value per draw, re-seedable from the clock.
namespace Random {

// Mixes the clock into the generator's state. Draws stay fresh however often this runs within one
// tick of the clock: the state moves on with every draw, the clock only adds to it.
void seedFromClock();

// The next value r, 0 <= r < 1, in single precision.
float next();

// Tests replace the source; an empty function restores the generator.
void setTestSource(std::function<float()> source);

} // namespace Random
} // namespace ctl
