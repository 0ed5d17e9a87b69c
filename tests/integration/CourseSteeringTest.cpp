// The rides as a player steers them: by a finger, judged by where the rider shows on screen
// through the game's own camera.
#include <cmath>
#include <string>
#include <vector>

#include "control/InputController.h"
#include "integration/FlowFixture.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "player/PlayerController.h"
#include "progress/ScoreManager.h"

namespace pg::test {
namespace {

using Kind = PointerEvent::Kind;

class CourseSteeringTest : public FlowTest {
protected:
    void TearDown() override {
        FlowTest::TearDown();
        Screen::Reset();
        Input::SetPointerArea(Screen::kDefaultWidth, Screen::kDefaultHeight);
    }
    void Queue(Kind kind, Vec2 at) { engine->input().Queue({kind, at}); }

    // Starts `level` at the given screen size and finishes its start pose (the posing is not
    // what is tested here): the ride begins.
    void StartRide(int level, int width, int height) {
        Screen::SetSize(width, height);
        Input::SetPointerArea(width, height);
        Boot("");
        StartSecondRun(level);
        RunFrames(20);
        GameController::instance->Play();
        RunFrames(2);
        PlayManager* pm = PlayManager::instance;
        ASSERT_TRUE(pm);
        ScoreManager::instance->finishButton = true;
        pm->FinishPose();
        ASSERT_NE(RunUntil([] { return InputController::instance->enabled(); }, 10), -1)
            << "Finish did not start the ride";
        RunFrames(10);  // the riders' copies take over
    }

    // The rider's hips on screen, as the camera draws them.
    static Vec2 RiderOnScreen() {
        const Ref<PlayerController>& ref = PlayManager::instance->playerControllers.front();
        PlayerController* rider = ref->myDummy ? ref->myDummy.get() : ref.get();
        return Vec2(Camera::main()->WorldToScreenPoint(rider->hipBone->position()));
    }
    static float BoardX() { return InputController::instance->transform()->position().x; }

    // A finger put down at the bottom middle and moved `dx` pixels sideways in 3 frames.
    void Swipe(float dx) {
        const Vec2 from(static_cast<float>(Screen::width()) * 0.5f, 60.0f);
        Queue(Kind::Down, from);
        RunFrames(1);
        for (int i = 1; i <= 3; ++i) {
            Queue(Kind::Move, from + Vec2(dx * static_cast<float>(i) / 3.0f, 0.0f));
            RunFrames(1);
        }
    }
};

// A swipe of 15 % of the screen's width to the right moves the rider right on screen by a
// whole lane within 0.3 s, and the same swipe to the left moves it left; at every portrait
// size, on a single rider's course and a generated one.
TEST_F(CourseSteeringTest, ASwipeMovesTheRiderTheWayTheFingerWentByALaneWithinAThirdOfASecond) {
    struct Case {
        int level, width, height;
    };
    const std::vector<Case> cases = {
        {13, 540, 960}, {13, 540, 1170}, {13, 768, 1024}, {21, 540, 1170}, {21, 1170, 540}};
    for (const Case& c : cases) {
        for (float side : {1.0f, -1.0f}) {
            SCOPED_TRACE("level " + std::to_string(c.level) + " at " + std::to_string(c.width) +
                         "x" + std::to_string(c.height) + (side > 0 ? ", right" : ", left"));
            StartRide(c.level, c.width, c.height);
            if (HasFatalFailure()) return;
            const Vec2 before = RiderOnScreen();
            Swipe(side * 0.15f * static_cast<float>(c.width));
            RunSeconds(0.3);
            EXPECT_GE(side * BoardX(), 0.78f) << "a lane (0.8 m) over within 0.3 s";
            const Vec2 after = RiderOnScreen();
            EXPECT_GT(side * (after.x - before.x), 0.05f * static_cast<float>(c.width))
                << "the rider went from x " << before.x << " to " << after.x << " on screen";
            Queue(Kind::Up, Vec2(0.0f));
            RunFrames(1);
        }
    }
}

}  // namespace
}  // namespace pg::test
