/*
 * Checks that taps reach what is drawn on top, and that the in-game offers keep out of the space
 * the banners take. Tap points and overlaps come from the laid-out screen boxes of the objects, so
 * the tests follow the layout instead of fixed coordinates. The settings tests use the fixture's
 * recording publisher; the two advert tests first install local publisher services with a
 * presenter of their own and keep a plain pointer to it, to ask which panels are open. That
 * installation comes before the second run starts, so the run meets the new services from its
 * beginning.
 */
#include <algorithm>

#include "ads/AdSafeArea.h"
#include "ads/SkipButton.h"
#include "integration/FlowFixture.h"
#include "platform/publisher/HeadlessAdPresenter.h"
#include "platform/publisher/LocalPublisherServices.h"
#include "platform/publisher/ScreenAdPresenter.h"
#include "platform/render/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiEventSystem.h"

namespace pg::test {
namespace {

using Box = ScreenAdPresenter::Box;

// The real scenes driven by the pointer alone: a tap lands where it is drawn.
class TapsTest : public FlowTest {
protected:
    // Press and release go to the same point in separate frames. The point is fixed beforehand, so
    // a button that moves on the press is not followed.
    void Tap(Vec2 p) {
        engine->input().Queue({PointerEvent::Kind::Down, p});
        RunFrames(1);
        engine->input().Queue({PointerEvent::Kind::Up, p});
        RunFrames(1);
    }
    // Rebuilds the layout from the root canvas first, because corners read after an object was
    // switched on or moved could be out of date. Corners 0 and 2 are diagonal opposites and give
    // the box's min and max. The object needs a RectTransform and a Canvas on itself or above it.
    static Box ScreenBox(GameObject* go) {
        go->GetComponentInParent<Canvas>()->rootCanvas()->RebuildLayout();
        Vec2 c[4];
        go->GetComponent<RectTransform>()->GetWorldCorners(c);
        return {c[0], c[2]};
    }
    static Vec2 Centre(GameObject* go) {
        Box b = ScreenBox(go);
        return (b.min + b.max) * 0.5f;
    }
    // The comparisons are strict, so boxes that merely touch do not overlap: one ending at y = 90
    // and one starting at y = 90 are clear of each other.
    static bool Overlap(const Box& a, const Box& b) {
        return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
    }
    // The local services behind the facade, drawing their panels as on a screen.
    ScreenAdPresenter* InstallScreenPanels() {
        // The services take ownership of the presenter, so the returned pointer is borrowed and
        // holds only while they keep it.
        auto presenter = std::make_unique<ScreenAdPresenter>(90.0f);
        ScreenAdPresenter* raw = presenter.get();
        Tessaly::Install(
            *engine, std::make_unique<LocalPublisherServices>(LocalPublisherConfig{}, settings(),
                                                              "", std::move(presenter)));
        return raw;
    }
    // Gives null if the tap did not open the panel; callers assert on it.
    GameObject* OpenSettingsByTap() {
        GameObject* start = GameController::instance->startCanvas.get();
        Tap(Centre(Named(start, "Settings Button")));
        return GameController::instance->settingsCanvas.get();
    }
    // Waits until the level's characters have their handles up.
    void WaitForLevel() {
        // The handles appear some frames after the run starts. The first head handle ends the
        // wait, and five more frames let the rest settle.
        RunUntil([] { return GameObject::Find("Head Handle") != nullptr; }, 600);
        RunFrames(5);
    }
};

// Level 2 poses its character where the handles lie under the Sound and Privacy rows; the
// panel, opened later on an equal sorting order, is drawn over them and so takes the taps.
TEST_F(TapsTest, SettingsRowsTakeTheirTapsOverTheCharactersHandles) {
    StartSecondRun(2);
    WaitForLevel();
    GameObject* panel = OpenSettingsByTap();
    ASSERT_TRUE(panel) << "the Settings button opens the panel";
    RunFrames(1);
    Vec2 sound = Centre(Named(panel, "Sound"));
    Tap(sound);
    EXPECT_EQ(settings().GetInt("Sound"), 0);
    // The running game's flag has to follow the stored value, not just the setting on disk.
    EXPECT_FALSE(GameController::soundOn);
    Tap(sound);
    EXPECT_EQ(settings().GetInt("Sound"), 1);

    Tap(Centre(Named(panel, "Privacy")));
    EXPECT_EQ(publisher->Count("ShowGDPRSettings"), 1);

    // Forgets the clicks of the earlier taps, so the single play counted belongs to the
    // Leaderboard row.
    audio()->Clear();
    Tap(Centre(Named(panel, "Leaderboard")));
    EXPECT_EQ(audio()->CountPlays("click"), 1);

    const OutboundLinks& links = GameController::instance->links;
    Tap(Centre(Named(panel, "Facebook")));
    EXPECT_EQ(settings().GetInt("Facebook"), 1);
    ASSERT_FALSE(Application::openedUrls().empty());
    EXPECT_EQ(Application::openedUrls().front(), links.facebookAppLink);
    // The check reads the first opened address, so without this the Instagram check would see the
    // Facebook one again.
    Application::ClearOpenedUrls();
    Tap(Centre(Named(panel, "Instagram")));
    EXPECT_EQ(settings().GetInt("Instagram"), 1);
    ASSERT_FALSE(Application::openedUrls().empty());
    EXPECT_EQ(Application::openedUrls().front(), links.instagramAppLink);
}

TEST_F(TapsTest, TheVibrateSwitchIsOfferedOnlyWhereVibrationIsAllowed) {
    for (bool allowed : {false, true}) {
        SCOPED_TRACE(allowed);
        Boot("");
        StartSecondRun(3);
        // Set after the run has started but before the panel opens, which is when the row has to
        // take it into account.
        GameController::allowVibration = allowed;
        GameObject* panel = OpenSettingsByTap();
        ASSERT_TRUE(panel);
        GameObject* vibrate = Named(panel, "Vibrate");
        ASSERT_TRUE(vibrate);
        EXPECT_EQ(vibrate->activeInHierarchy(), allowed);
    }
}

// Neither a press on the advert nor the one on its close button reaches the start screen.
TEST_F(TapsTest, AnInterstitialKeepsTapsFromTheGameBeneath) {
    ScreenAdPresenter* screen = InstallScreenPanels();
    StartSecondRun(3);
    Tessaly::ShowInterstitial({}, true, "");
    RunFrames(1);
    ASSERT_TRUE(screen->IsOpen(AdPanel::Interstitial));
    GameObject* start = GameController::instance->startCanvas.get();
    // Aims at the Play button under the advert. The game canvas must stay off, and the advert must
    // stay open as the tap missed its close button.
    Tap(Centre(Named(start, "Play Button")));
    EXPECT_FALSE(GameController::instance->gameCanvas->activeSelf()) << "tapped through the advert";
    EXPECT_TRUE(screen->IsOpen(AdPanel::Interstitial));
    // The close button lies over the start screen's Settings button.
    GameObject* settingsButton = Named(start, "Settings Button");

    float w = float(Screen::width()), h = float(Screen::height());
    Box close = screen->CloseBox(AdPanel::Interstitial, w, h);
    Vec2 cross = (close.min + close.max) * 0.5f;
    // Without this overlap the test would prove nothing: a tap that leaked through the cross could
    // only open the settings if their button lies beneath it.
    ASSERT_TRUE(ScreenBox(settingsButton).Contains(cross));
    Tap(cross);
    RunFrames(1);
    EXPECT_FALSE(screen->IsOpen(AdPanel::Interstitial));
    EXPECT_FALSE(GameController::instance->settingsCanvas.get()) << "the close pressed Settings";

    // The same button now answers, so the earlier silence came from the advert and not from a dead
    // button.
    Tap(Centre(settingsButton));
    EXPECT_TRUE(GameController::instance->settingsCanvas.get()) << "the game hears taps again";
}

// The skip offer and the finish button stay clear of the banner, and of the consent banner
// while it is up; closed once, the consent banner stays closed on the next level.
TEST_F(TapsTest, TheInGameOffersKeepClearOfTheBannerAndTheConsentBanner) {
    // Under the manual policy the test itself closes the consent banner, through PressClose below,
    // so both banners are up for the first checks.
    auto presenter = std::make_unique<HeadlessAdPresenter>(HeadlessAdPresenter::Policy::Manual, 1);
    HeadlessAdPresenter* panels = presenter.get();
    Tessaly::Install(*engine, std::make_unique<LocalPublisherServices>(
                                  LocalPublisherConfig{}, settings(), "", std::move(presenter)));
    StartSecondRun(2);
    WaitForLevel();
    GameController::instance->Play();
    GameObject* skip = PlayManager::instance->skipButton->gameObject();
    // Switched on by hand so that its place can be checked without playing until the game offers
    // it.
    skip->SetActive(true);
    RunFrames(2);
    float w = float(Screen::width()), h = float(Screen::height());
    ASSERT_TRUE(panels->IsOpen(AdPanel::Banner));
    ASSERT_TRUE(panels->IsOpen(AdPanel::ConsentBanner));
    // The boxes are worked out from the screen size by the same static function for both panels,
    // as this presenter is only asked for open states and history.
    Box banner = ScreenAdPresenter::PanelBoxFor(AdPanel::Banner, w, h, 90.0f, true);
    Box consent = ScreenAdPresenter::PanelBoxFor(AdPanel::ConsentBanner, w, h, 90.0f, true);
    // The covered strip ends at the consent banner's top edge, the higher limit the offers have to
    // respect while it is up.
    EXPECT_FLOAT_EQ(AdSafeArea::CoveredBottom(), consent.max.y);
    for (GameObject* offer : {skip, PlayManager::instance->finishButton.get()}) {
        SCOPED_TRACE(offer->name());
        EXPECT_FALSE(Overlap(ScreenBox(offer), banner));
        EXPECT_FALSE(Overlap(ScreenBox(offer), consent));
    }

    panels->PressClose(AdPanel::ConsentBanner);
    RunFrames(2);
    EXPECT_FALSE(panels->IsOpen(AdPanel::ConsentBanner));
    EXPECT_FALSE(Overlap(ScreenBox(skip), banner));
    // The offer's lower edge now lies below the old top of the consent banner, so it has taken
    // back the freed space and still clears the banner.
    EXPECT_LT(ScreenBox(skip).min.y, consent.max.y) << "the offer moves down once it is gone";

    GameController::instance->Restart();
    ASSERT_GT(FramesUntilReload(), 0);
    RunFrames(3);
    EXPECT_FALSE(panels->IsOpen(AdPanel::ConsentBanner)) << "closed stays closed";
    // The history spans both levels, so one entry also rules out a banner that opened again and
    // closed before the check above.
    EXPECT_EQ(std::count(panels->history().begin(), panels->history().end(), "open consentBanner"),
              1);
}

}  // namespace
}  // namespace pg::test
