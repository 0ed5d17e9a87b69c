/*
 * Boots the game at four screen shapes and checks that the camera rig widens its view enough for
 * each handle to stay on screen. For each shape the screen size is set first, then the level is
 * started and both characters awaited, and the handles' screen points are compared with the edges.
 */
#include <string>
#include <vector>

#include "control/CameraController.h"
#include "integration/FlowFixture.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "player/PlayerController.h"

namespace pg::test {
namespace {

class CameraFitTest : public FlowTest {
protected:
    // Screen size and pointer area outlive the engine, so the last case's tablet shape would
    // otherwise reach later tests.
    void TearDown() override {
        FlowTest::TearDown();
        Screen::Reset();
        Input::SetPointerArea(Screen::kDefaultWidth, Screen::kDefaultHeight);
    }
};

// Level 12 has two characters standing apart: the widest and tallest set of handles.
TEST_F(CameraFitTest, PhoneAndTabletAspectsKeepBothCharactersAndEveryHandleOnScreen) {
    struct Case {
        int width, height;
        float fov;
    };
    // The narrower the picture, the larger the field of view: 46 degrees at 3:4, 53.31 at 9:21.
    const std::vector<Case> cases = {
        {540, 960, 50.27f},   // 9:16
        {540, 1170, 52.56f},  // 9:19.5
        {540, 1260, 53.31f},  // 9:21
        {768, 1024, 46.0f},   // 3:4 tablet
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        // Both sizes must agree and be in place before the boot, so that the camera is fitted to
        // this shape.
        Screen::SetSize(c.width, c.height);
        Input::SetPointerArea(c.width, c.height);
        Boot("");
        StartSecondRun(12);
        ASSERT_NE(
            RunUntil([] { return PlayManager::instance->playerControllers.size() == 2; }, 120), -1);
        RunFrames(10);
        PlayManager* pm = PlayManager::instance;
        auto* rig = engine->FindObjectOfType<CameraController>();
        ASSERT_NE(rig, nullptr);
        ASSERT_EQ(pm->mainCamera.get(), rig->mainCamera.get()) << "the play controller's camera";
        EXPECT_NEAR(pm->mainCamera->fieldOfView, c.fov, 0.01f);
        // A handle's ring is about 35 px across the middle; keep it whole on screen.
        const float margin = 35.0f;
        for (const Ref<PlayerController>& pc : pm->playerControllers) {
            ASSERT_EQ(pc->allHandles.size(), 6u);
            for (const PlayerController::Handle& h : pc->allHandles) {
                Vec2 p = PlayerController::ButtonScreenPoint(h);
                EXPECT_GE(p.x, margin);
                EXPECT_LE(p.x, c.width - margin);
                EXPECT_GE(p.y, margin);
                EXPECT_LE(p.y, c.height - margin);
            }
        }
    }
}

}  // namespace
}  // namespace pg::test
