/*
 * Plays the real game through queued pointer and key events, then checks which panels are showing,
 * whether a quit was requested and what was logged. Each test starts a second run, reaches a
 * screen by tapping its buttons, and presses a key. The helpers run frames after each event, so
 * the checks see the game after it has had time to react.
 */
#include "ads/ReviveCanvas.h"
#include "integration/FlowFixture.h"
#include "platform/core/Application.h"

namespace pg::test {
namespace {

// Escape and the phone's Back key close the panel on top, one a press, and quit only from the
// bare start screen.
class BackKeyTest : public FlowTest {
protected:
    void TearDown() override {
        // The first test ends with a quit requested, and the flag is static: left set, it would
        // fail the next test's check that nothing quit.
        Application::ClearQuit();
        FlowTest::TearDown();
    }
    void Tap(GameObject* go) {
        // A failed assertion here returns from Tap only; the calling test carries on.
        ASSERT_TRUE(go);
        for (auto kind : {PointerEvent::Kind::Down, PointerEvent::Kind::Up}) {
            engine->input().Queue({kind, Centre(go)});
            RunFrames(1);
        }
        RunFrames(3);
    }
    void Press(const char* key) {
        engine->input().QueueKey(key);
        RunFrames(2);
    }
    GameObject* start() { return GameController::instance->startCanvas.get(); }
};

TEST_F(BackKeyTest, ClosesTheTopPanelThenQuitsFromTheStartScreen) {
    StartSecondRun(3);
    // Looked up once for both keys: this panel is hidden on closing, while the settings canvas
    // reference goes null.
    GameObject* upgrades = Named(start(), "Upgrade Screen");
    ASSERT_TRUE(upgrades);
    for (const char* key : {"Escape", "AC Back"}) {
        SCOPED_TRACE(key);
        Tap(Named(start(), "Settings Button"));
        ASSERT_TRUE(GameController::instance->settingsCanvas.get());
        ASSERT_FALSE(start()->activeInHierarchy());
        Press(key);
        EXPECT_FALSE(GameController::instance->settingsCanvas.get()) << "settings closed";
        EXPECT_TRUE(start()->activeInHierarchy()) << "back on the start screen";
        EXPECT_FALSE(Application::quitRequested()) << "one press closes one panel only";

        Tap(Named(start(), "Upgrades Button"));
        ASSERT_TRUE(upgrades->activeInHierarchy());
        Press(key);
        EXPECT_FALSE(upgrades->activeInHierarchy());
        EXPECT_TRUE(start()->activeInHierarchy());
        EXPECT_FALSE(Application::quitRequested());
    }
    // Keys the game does not use do nothing.
    Press("F9");
    EXPECT_FALSE(Application::quitRequested());
    // Comes last because the quit request stays set and would spoil the checks above.
    Press("Escape");
    EXPECT_TRUE(Application::quitRequested()) << "the bare start screen quits";
    EXPECT_TRUE(log->Contains("quit"));
}

TEST_F(BackKeyTest, DuringPlayTheKeyLeavesTheLevelAlone) {
    StartSecondRun(3);
    Tap(Named(start(), "Play Button"));
    RunFrames(30);
    ASSERT_FALSE(start()->activeInHierarchy());
    Press("Escape");
    EXPECT_FALSE(Application::quitRequested());
    EXPECT_FALSE(start()->activeInHierarchy());
}

TEST_F(BackKeyTest, TheReviveOfferIsDeclinedAsByItsNoThanks) {
    StartSecondRun();
    publisher->SetRewardedAvailable(true);
    // A death is offered a revive only after the first 30 s, so 31 s is just past that.
    RunSeconds(31);
    Tap(Named(start(), "Play Button"));
    PlayManager::instance->PlayerDied();
    RunSeconds(1.1);  // the tumble plays out first
    ASSERT_TRUE(engine->FindObjectOfType<ReviveCanvas>());
    ASSERT_FALSE(start()->activeInHierarchy());
    Press("AC Back");
    EXPECT_TRUE(log->Contains("dismissing"));
    RunSeconds(1);
    EXPECT_TRUE(PlayManager::gameOver);
    EXPECT_FALSE(Application::quitRequested());
    EXPECT_EQ(publisher->Count("ShowRewarded"), 0) << "declined, not watched";
}

}  // namespace
}  // namespace pg::test
