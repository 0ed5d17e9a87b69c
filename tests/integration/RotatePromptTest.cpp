#include "integration/FlowFixture.h"
#include "platform/render/Screen.h"

namespace pg::test {
namespace {

// A screen wider than tall covers the game with the rotate prompt, which takes the taps meant
// for the game beneath; upright again, the game is as it was.
class RotatePromptTest : public FlowTest {
protected:
    void TearDown() override {
        FlowTest::TearDown();
        Screen::Reset();
        Input::SetPointerArea(Screen::kDefaultWidth, Screen::kDefaultHeight);
    }
    void Resize(int w, int h) {
        Screen::SetSize(w, h);
        Input::SetPointerArea(w, h);
    }
    void Tap(Vec2 at) {
        for (auto kind : {PointerEvent::Kind::Down, PointerEvent::Kind::Up}) {
            engine->input().Queue({kind, at});
            RunFrames(1);
        }
        RunFrames(3);
    }
    GameObject* panel() {
        GameObject* root = GameObject::Find("Rotate Prompt");
        return root ? Named(root, "Rotate Panel") : nullptr;
    }
};

TEST_F(RotatePromptTest, ASidewaysScreenCoversTheGameUntilUpright) {
    Resize(1280, 720);
    StartSecondRun(3);
    ASSERT_TRUE(panel());
    EXPECT_TRUE(panel()->activeSelf()) << "shown from the first frame";
    GameObject* start = GameController::instance->startCanvas.get();
    Tap(Centre(Named(start, "Play Button")));
    EXPECT_TRUE(start->activeInHierarchy()) << "the tap went to the prompt, not to Play";

    Resize(720, 1280);
    RunFrames(1);
    EXPECT_FALSE(panel()->activeSelf());
    Tap(Centre(Named(start, "Play Button")));
    EXPECT_FALSE(start->activeInHierarchy()) << "upright, Play plays";

    // A square window is not sideways; a little wider is.
    for (auto [w, h, shown] : {std::tuple{800, 800, false}, {810, 800, true}}) {
        Resize(w, h);
        RunFrames(1);
        EXPECT_EQ(panel()->activeSelf(), shown) << w << "x" << h;
    }
    EXPECT_TRUE(log->Contains("rotate prompt shown"));
    EXPECT_TRUE(log->Contains("rotate prompt hidden"));
}

}  // namespace
}  // namespace pg::test
