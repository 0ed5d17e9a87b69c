/*
 * Draws from pg::Random and compares the results with fixed outputs, with the bounds asked for and
 * with other seeds, then reads the seed that an Engine gives its own generator. Each test builds
 * its own generator or engine, so no test depends on draws made by another.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Random.h"

namespace pg {
namespace {

// SplitMix64's published first outputs from seed 0: the same on every standard library.
TEST(RandomTest, DrawsTheReferenceSequence) {
    Random r(0);
    EXPECT_EQ(r.NextU64(), 0xE220A8397B1DCDAFull);
    EXPECT_EQ(r.NextU64(), 0x6E789E6AA1B965F4ull);
    EXPECT_EQ(r.NextU64(), 0x06C45D188009454Full);
    r.Seed(0);
    EXPECT_EQ(r.NextU64(), 0xE220A8397B1DCDAFull) << "a new seed starts over";
    EXPECT_EQ(r.seed(), 0u);
}

TEST(RandomTest, RangesStayInsideTheirBoundsAndCoverThem) {
    Random r(7);
    std::vector<int> counts(5, 0);
    float lowest = 1.0f, highest = 0.0f;
    for (int i = 0; i < 20000; ++i) {
        float v = r.Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LT(v, 1.0f);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
        float ranged = r.Range(-2.0f, 3.0f);
        ASSERT_GE(ranged, -2.0f);
        ASSERT_LT(ranged, 3.0f);
        size_t index = r.Index(counts.size());
        ASSERT_LT(index, counts.size());
        ++counts[index];
    }
    // With 20000 even draws the chance that none falls below 0.001 is about e^-20, and the fixed
    // seed makes each run draw the same values.
    EXPECT_LT(lowest, 0.001f);
    EXPECT_GT(highest, 0.999f);
    for (int c : counts)
        EXPECT_NEAR(c, 4000, 300);
    // An empty or reversed range returns its first argument. Index(0) gives 0, which is no valid
    // index into an empty container, so callers must check for empty first.
    EXPECT_EQ(r.Range(2.0f, 2.0f), 2.0f);
    EXPECT_EQ(r.Range(3.0f, 1.0f), 3.0f);
    EXPECT_EQ(r.Index(0), 0u);
    EXPECT_EQ(r.Index(1), 0u);
}

TEST(RandomTest, MixedSeedsGiveStreamsOfTheirOwn) {
    EXPECT_EQ(Random::Mix(5, 1), Random::Mix(5, 1));
    EXPECT_NE(Random::Mix(5, 1), Random::Mix(5, 2));
    EXPECT_NE(Random::Mix(5, 1), Random::Mix(6, 1));
}

TEST(RandomTest, AHeadlessEngineStartsFromTheDefaultSeedUnlessGivenOne) {
    {
        Engine engine;
        EXPECT_EQ(engine.random().seed(), Random::kDefaultSeed);
    }
    EngineDesc desc;
    desc.seed = 42;
    Engine engine(desc);
    EXPECT_EQ(engine.random().seed(), 42u);
}

}  // namespace
}  // namespace pg
