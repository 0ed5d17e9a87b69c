/*
 * Sends pointer moves with extreme positions through the engine's queue and checks that the
 * position read back lies within the pointer area.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/EngineTest.h"

namespace pg {
namespace {

class PointerArea : public test::EngineTest {
protected:
    void TearDown() override {
        // The area is set through a static call, so it is put back for whatever runs next.
        Input::SetPointerArea(540, 1170);
        EngineTest::TearDown();
    }
};

TEST_F(PointerArea, PositionsFarOffTheScreenOrNotFiniteReadOnItsEdge) {
    Input::SetPointerArea(540, 1170);
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        Vec2 sent;
        Vec2 read;
    };
    // Finite values go to the nearest edge, so 1e30 reads 540. NaN and both infinities read 0,
    // even positive infinity.
    const Case cases[] = {
        {{100, 200}, {100, 200}},       {{1e30f, -1e30f}, {540, 0}}, {{-3, 5000}, {0, 1170}},
        {{std::nanf(""), 10}, {0, 10}}, {{inf, -inf}, {0, 0}},
    };
    for (const Case& c : cases) {
        engine->input().Queue({PointerEvent::Kind::Move, c.sent});
        // A queued event is taken in when a frame runs.
        RunFrames(1);
        EXPECT_EQ(Input::PointerPosition(), c.read) << c.sent.x << ", " << c.sent.y;
    }
}

}  // namespace
}  // namespace pg
