/*
 * Starts a default engine and checks that three frames are counted.
 */
#include <gtest/gtest.h>

#include "platform/core/Core.h"

TEST(Smoke, EngineRunsFrames) {
    pg::Engine engine;
    engine.RunFrames(3);
    EXPECT_EQ(pg::Time::frameCount(), 3u);
}
