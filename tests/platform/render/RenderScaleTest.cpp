#include "platform/render/RenderScale.h"

#include <gtest/gtest.h>

#include <cmath>

namespace pg {
namespace {

TEST(RenderScaleTest, StartsFromThePixelRatio) {
    struct Case {
        float ratio, scale;
    };
    for (Case c : {Case{0.0f, 1.0f}, Case{1.0f, 1.0f}, Case{1.5f, 1.0f}, Case{2.0f, 0.75f},
                   Case{3.0f, 0.5f}, Case{8.0f, RenderScale::kMin}})
        EXPECT_FLOAT_EQ(RenderScale::ForPixelRatio(c.ratio), c.scale) << "ratio " << c.ratio;
}

// Frames of the given seconds for the given time, the pointer held or not.
void Frames(RenderScale& s, double frame, double seconds, bool held = false) {
    int frames = static_cast<int>(std::ceil(seconds / frame - 1e-9));
    for (int i = 0; i < frames; ++i)
        s.Update(frame, held);
}

TEST(RenderScaleTest, AutomaticStepsDownAfterASecondOverAndUpAfterTwoWellUnder) {
    RenderScale s;
    s.SetAutomatic();
    Frames(s, 0.05, 0.9);
    EXPECT_FLOAT_EQ(s.value(), 1.0f) << "under a second over budget";
    Frames(s, 0.05, 0.15);
    EXPECT_FLOAT_EQ(s.value(), RenderScale::kStep);
    // Frames near the budget (neither over nor well under) hold it.
    Frames(s, 0.03, 10.0);
    EXPECT_FLOAT_EQ(s.value(), RenderScale::kStep);
    Frames(s, 0.01, 2.0);
    EXPECT_FLOAT_EQ(s.value(), 1.0f);
    Frames(s, 0.01, 10.0);
    EXPECT_FLOAT_EQ(s.value(), 1.0f) << "never above the drawable's own size";
    Frames(s, 0.2, 60.0);
    EXPECT_FLOAT_EQ(s.value(), RenderScale::kMin) << "never below the floor";
}

TEST(RenderScaleTest, HoldsWhileAPointerIsDownAndCountsAfresh) {
    RenderScale s;
    s.SetAutomatic();
    Frames(s, 0.05, 0.9);
    Frames(s, 0.1, 5.0, true);
    EXPECT_FLOAT_EQ(s.value(), 1.0f) << "a drag's slow frames move nothing";
    // The time before the drag is forgotten: a whole second over again after it.
    Frames(s, 0.05, 0.9);
    EXPECT_FLOAT_EQ(s.value(), 1.0f);
    Frames(s, 0.05, 0.15);
    EXPECT_FLOAT_EQ(s.value(), RenderScale::kStep);
}

TEST(RenderScaleTest, AFixedScaleIsClampedAndNeverSteered) {
    RenderScale s;
    s.SetFixed(0.1f);
    EXPECT_FLOAT_EQ(s.value(), RenderScale::kMin);
    s.SetFixed(0.5f);
    Frames(s, 0.2, 10.0);
    Frames(s, 0.001, 10.0);
    EXPECT_FLOAT_EQ(s.value(), 0.5f);
    EXPECT_FALSE(s.automatic());
}

}  // namespace
}  // namespace pg
