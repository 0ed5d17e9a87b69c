#include <gtest/gtest.h>

#include "GameTypes.h"
#include "platform/core/Log.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    pg::RegisterAllTypes();
    // Tests read the log through memory sinks; stderr stays quiet unless asked for.
    if (!std::getenv("POSEGAME_TEST_LOG")) pg::Log::SetStderrEnabled(false);
    return RUN_ALL_TESTS();
}
