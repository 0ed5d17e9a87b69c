#include "integration/FlowFixture.h"
#include "platform/publisher/LocalPublisherServices.h"
#include "platform/publisher/ScreenAdPresenter.h"
#include "platform/render/Screen.h"

namespace pg::test {
namespace {

// The start screen at two and a half frames a second, the consent banner drawn as on a screen.
class SlowFramesTest : public FlowTest {
protected:
    static constexpr float kSlowFrame = 0.4f;

    ScreenAdPresenter* InstallScreenPanels() {
        auto presenter = std::make_unique<ScreenAdPresenter>(90.0f);
        ScreenAdPresenter* raw = presenter.get();
        Tessaly::Install(
            *engine, std::make_unique<LocalPublisherServices>(LocalPublisherConfig{}, settings(),
                                                              "", std::move(presenter)));
        return raw;
    }
    // A press at p kept down for `heldFrames` slow frames after its own, then lifted.
    void Press(Vec2 p, int heldFrames) {
        engine->input().Queue({PointerEvent::Kind::Down, p});
        engine->RunFrames(1 + heldFrames, kSlowFrame);
        engine->input().Queue({PointerEvent::Kind::Up, p});
        engine->RunFrames(2, kSlowFrame);
    }
    static bool Started() { return GameController::instance->gameCanvas->activeSelf(); }
};

TEST_F(SlowFramesTest, ATapOnTheConsentBannerAnswersItAndStartsNothing) {
    for (bool accept : {true, false}) {
        SCOPED_TRACE(accept ? "Accept" : "Decline");
        Boot("");
        ScreenAdPresenter* screen = InstallScreenPanels();
        StartSecondRun(1);
        RunFrames(20);
        Tessaly::ShowGDPRBanner();
        RunFrames(1);
        ASSERT_TRUE(screen->IsOpen(AdPanel::ConsentBanner));
        float w = float(Screen::width()), h = float(Screen::height());
        ScreenAdPresenter::Box button = screen->ConsentButtonBox(accept, w, h);
        // Two slow frames held: 0.8 s of game time's 0.67 s, either over the half second.
        Press((button.min + button.max) * 0.5f, 2);
        EXPECT_FALSE(screen->IsOpen(AdPanel::ConsentBanner));
        EXPECT_EQ(Tessaly::PersonalisedAds(), accept);
        EXPECT_FALSE(Started()) << "the banner's press started level 1";
    }
}

TEST_F(SlowFramesTest, OnTheStartScreenAQuickTapIsNoHoldAndAHeldOneIs) {
    StartSecondRun(1);
    RunFrames(20);
    Vec2 ground(float(Screen::width()) * 0.5f, float(Screen::height()) * 0.5f);
    Press(ground, 1);  // 0.4 s of real time, though a whole 0.67 s of game time
    EXPECT_FALSE(Started());
    Press(ground, 2);
    EXPECT_TRUE(Started());
}

// A finger kept down from a played level onto the next one's start screen starts nothing;
// lifted and pressed again, it does.
TEST_F(SlowFramesTest, AFingerDownFromTheLevelBeforeStartsNothing) {
    StartPlaying(1);
    Vec2 ground(float(Screen::width()) * 0.5f, float(Screen::height()) * 0.9f);
    engine->input().Queue({PointerEvent::Kind::Down, ground});
    RunFrames(1);
    GameController::instance->Restart();
    ASSERT_GT(FramesUntilReload(), 0);
    engine->RunFrames(10, kSlowFrame);
    EXPECT_FALSE(Started()) << "the held finger started the next level";
    engine->input().Queue({PointerEvent::Kind::Up, ground});
    engine->RunFrames(1, kSlowFrame);
    Press(ground, 2);
    EXPECT_TRUE(Started());
}

}  // namespace
}  // namespace pg::test
