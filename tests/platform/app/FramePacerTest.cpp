#include <gtest/gtest.h>

#include "platform/app/FramePacer.h"

namespace pg {
namespace {

// A loop whose frames take 1 ms of work is held to 60 frames a second; slow frames are not
// made up for with a burst.
TEST(FramePacerTest, HoldsQuickFramesToTheRateAndLetsLateOnesMoveTheSchedule) {
    FramePacer pacer(60.0);
    double now = 10.0;
    double waited = 0.0;
    for (int frame = 0; frame < 120; ++frame) {
        double wait = pacer.WaitBefore(now);
        EXPECT_GE(wait, 0.0);
        waited += wait;
        now += wait + 0.001;
    }
    // 120 frames from t = 10 s: two seconds, less the first frame's period.
    EXPECT_NEAR(now - 10.0, 2.0 - 1.0 / 60.0 + 0.001, 1e-6);
    EXPECT_NEAR(waited, 119 * (1.0 / 60.0 - 0.001), 1e-6);

    // A frame of 100 ms: the next starts at once and the count starts again from there.
    now += 0.1;
    EXPECT_EQ(pacer.WaitBefore(now), 0.0);
    EXPECT_NEAR(pacer.WaitBefore(now + 0.001), 1.0 / 60.0 - 0.001, 1e-9);
    // A frame a little late (within a period) keeps the schedule: the next waits less.
    double due = now + 2.0 / 60.0;
    EXPECT_EQ(pacer.WaitBefore(due + 0.005), 0.0);
    EXPECT_NEAR(pacer.WaitBefore(due + 0.006), 1.0 / 60.0 - 0.006, 1e-9);
}

}  // namespace
}  // namespace pg
