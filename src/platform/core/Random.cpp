#include "platform/core/Random.h"

#include <chrono>

namespace pg {

namespace {
// SplitMix64: small, fast and well mixed; its whole state is one word.
uint64_t SplitMix(uint64_t& state) {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
}  // namespace

void Random::Seed(uint64_t seed) {
    seed_ = seed;
    state_ = seed;
}

uint64_t Random::NextU64() {
    return SplitMix(state_);
}

float Random::Value() {
    // The top 24 bits fill a float's mantissa exactly.
    return static_cast<float>(NextU64() >> 40) * (1.0f / 16777216.0f);
}

double Random::ValueDouble() {
    return static_cast<double>(NextU64() >> 11) * (1.0 / 9007199254740992.0);
}

float Random::Range(float lo, float hi) {
    if (!(lo < hi)) return lo;
    float v = lo + Value() * (hi - lo);
    // Rounding can land on hi itself.
    return v < hi ? v : lo;
}

size_t Random::Index(size_t count) {
    if (count <= 1) return 0;
    // Rejection keeps every index equally likely.
    const uint64_t n = count;
    const uint64_t limit = UINT64_MAX - UINT64_MAX % n;
    uint64_t v = NextU64();
    while (v >= limit)
        v = NextU64();
    return static_cast<size_t>(v % n);
}

uint64_t Random::Mix(uint64_t seed, uint64_t salt) {
    uint64_t state = seed ^ (salt * 0xD1B54A32D192ED03ull);
    return SplitMix(state);
}

uint64_t Random::ClockSeed() {
    auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    uint64_t state = static_cast<uint64_t>(now);
    return SplitMix(state);
}

}  // namespace pg
