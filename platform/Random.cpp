/*
 * Produces floats from one generator shared by the whole process, built on its first use and
 * seeded from std::random_device. Seeding from the clock stirs that state instead of replacing it.
 * A test source, when set, takes over the draws and leaves the state untouched. Nothing here
 * locks, so calls must not overlap across threads.
 */
#include "platform/Random.h"

#include <chrono>
#include <random>

namespace ctl::Random {

namespace {

uint64_t splitMix(uint64_t x)
{
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

uint64_t rotl(uint64_t x, int k)
{
    // k must stay within 1 to 63: a shift by 64 is undefined.
    return (x << k) | (x >> (64 - k));
}

// xoshiro256**: small, fast and statistically sound for this use.
struct Generator
{
    uint64_t s[4];

    Generator()
    {
        uint64_t seed = std::random_device{}();
        seed = (seed << 32) ^ std::random_device{}();
        for (uint64_t& word : s)
            word = seed = splitMix(seed);
    }

    uint64_t next()
    {
        const uint64_t result = rotl(s[1] * 5, 7) * 9;
        const uint64_t t = s[1] << 17;
        s[2] ^= s[0];
        s[3] ^= s[1];
        s[1] ^= s[2];
        s[0] ^= s[3];
        s[2] ^= t;
        s[3] = rotl(s[3], 45);
        return result;
    }

    void mix(uint64_t entropy)
    {
        s[0] ^= splitMix(entropy);
        // An all-zero state would yield zero for ever, since next() only shifts, rotates and
        // combines the words by XOR.
        if ((s[0] | s[1] | s[2] | s[3]) == 0)
            s[0] = 1;
    }
};

Generator& generator()
{
    static Generator g;
    return g;
}

std::function<float()>& testSource()
{
    static std::function<float()> source;
    return source;
}

} // namespace

void seedFromClock()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    generator().mix(uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
}

float next()
{
    if (testSource())
        return testSource()();
    // 24 random bits: every value is exact in single precision and below 1.
    return float(generator().next() >> 40) * (1.0f / 16777216.0f);
}

void setTestSource(std::function<float()> source)
{
    testSource() = std::move(source);
}

} // namespace ctl::Random
