#pragma once
#include <cstddef>
#include <cstdint>

namespace pg {

// The engine's one source of chance. Its mapping to floats and ranges is its own, so the same
// seed draws the same numbers under every standard library and in the browser build.
class Random {
public:
    // Headless runs and screenshots start from this unless told otherwise: repeatable.
    static constexpr uint64_t kDefaultSeed = 20270103;

    explicit Random(uint64_t seed = kDefaultSeed) { Seed(seed); }

    void Seed(uint64_t seed);
    uint64_t seed() const { return seed_; }

    uint64_t NextU64();
    uint32_t NextU32() { return static_cast<uint32_t>(NextU64() >> 32); }
    // In [0, 1).
    float Value();
    double ValueDouble();
    // In [lo, hi); lo when they are equal.
    float Range(float lo, float hi);
    // In [0, count); 0 when count is 0.
    size_t Index(size_t count);

    // A seed for a stream of its own (a generated level's layout), so that it does not depend
    // on how many numbers the rest of the run drew before it.
    static uint64_t Mix(uint64_t seed, uint64_t salt);
    // A seed from the clock, for a player's run.
    static uint64_t ClockSeed();

private:
    uint64_t seed_ = 0;
    uint64_t state_ = 0;
};

}  // namespace pg
