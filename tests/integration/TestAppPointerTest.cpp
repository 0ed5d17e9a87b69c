/*
 * Plays the overlay's whole route with queued pointer events: hold the hidden in-game button until
 * the overlay appears, boot again on the same folder so that the stored switch brings it back,
 * then open its panel and pick level 5. The helpers run one frame after each event, so a press
 * already counts as one frame of holding. Both boots share one folder, which must therefore stay
 * in place until teardown.
 */
#include <unistd.h>

#include <filesystem>

#include "integration/FlowFixture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "progress/ScoreManager.h"
#include "testapp/TestAppManager.h"

namespace pg::test {
namespace {

// The tuning overlay reached by the pointer alone, over the game's own scenes.
class TestAppPointerTest : public FlowTest {
protected:
    void TearDown() override {
        FlowTest::TearDown();
        std::filesystem::remove_all(dir_);
    }
    void Press(Vec2 p) {
        engine->input().Queue({PointerEvent::Kind::Down, p});
        RunFrames(1);
    }
    void Release(Vec2 p) {
        engine->input().Queue({PointerEvent::Kind::Up, p});
        RunFrames(1);
    }
    void Tap(GameObject* go) {
        // A fatal assertion in a helper returns from the helper alone, so a null object sends no
        // events but the test goes on.
        ASSERT_TRUE(go);
        Vec2 p = Centre(go);
        Press(p);
        Release(p);
    }
    // The process id keeps test processes running side by side out of one another's folder.
    std::string dir_ = (std::filesystem::temp_directory_path() /
                        ("pg_testapp_pointer_" + std::to_string(::getpid())))
                           .string();
};

TEST_F(TestAppPointerTest, AHeldHiddenButtonOpensTheOverlayForGoodAndItsGridRestartsAtALevel) {
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    Boot(dir_);
    StartSecondRun(3);
    Tap(Named(GameController::instance->startCanvas.get(), "Play Button"));
    GameObject* hidden = Named(GameController::instance->gameCanvas.get(), "Test App Button");
    ASSERT_TRUE(hidden);
    Vec2 p = Centre(hidden);
    Press(p);
    // With the frame run by Press this makes 418 frames, 6.97 s at 60 frames a second; the 8 below
    // bring it to 426.
    RunFrames(60 * 7 - 3);
    EXPECT_FALSE(TestAppManager::instance) << "7 s is not enough";
    RunFrames(8);  // 7.1 s held
    ASSERT_TRUE(TestAppManager::instance);
    Release(p);
    EXPECT_EQ(settings().GetInt("Test App"), 1);
    EXPECT_EQ(publisher->calls().back().name, "HideCrossPromo");

    // The next start of the app comes with the overlay, its panel closed.
    Boot(dir_);
    StartApp();
    TestAppManager* m = TestAppManager::instance;
    ASSERT_TRUE(m);
    EXPECT_FALSE(m->menuPanel->activeSelf());
    EXPECT_TRUE(log->Contains("AWAKE"));
    EXPECT_TRUE(log->Contains("FIRST SCENE LOADED"));
    Tap(Named(m->gameObject(), "Open Test App"));
    ASSERT_TRUE(m->menuPanel->activeSelf());
    Tap(Named(m->gameObject(), "Level 5"));
    EXPECT_EQ(settings().GetInt("Level"), 5);
    ASSERT_GT(FramesUntilReload(), 0);
    RunFrames(3);
    EXPECT_EQ(ScoreManager::level, 5);
    EXPECT_TRUE(engine->scenes().GetSceneByName("Level05")) << "the fifth level is played";
    EXPECT_EQ(TestAppManager::instance, m) << "the overlay lives on";
}

}  // namespace
}  // namespace pg::test
