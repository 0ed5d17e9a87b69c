/*
 * Drives the banner, consent, cross-promotion and advert calls against the local publisher
 * services, and checks both the callbacks and which panels the presenter has open. The first two
 * tests use the fixture's own presenter; the others install one that closes adverts by itself and
 * one that is drawn and tapped. Some callbacks arrive only when a frame runs, so calls and
 * expectations are separated by RunFrames or Advance.
 */
#include "PublisherFixture.h"
#include "platform/publisher/ScreenAdPresenter.h"
#include "platform/render/Screen.h"

namespace pg::test {
namespace {

using PanelsTest = LocalServicesTest;

TEST_F(PanelsTest, BannerReportsItsHeightWhenDisplayedAndHidesOnRequest) {
    LocalPublisherConfig config;
    config.bannerHeight = 120.0f;
    Install(config);
    std::vector<float> heights;
    Tessaly::ShowBanner([&](float h) { heights.push_back(h); });
    // The height is reported from a later frame, not from inside the call, so a caller cannot
    // count on it straight away.
    EXPECT_TRUE(heights.empty());
    RunFrames(1);
    EXPECT_EQ(heights, std::vector<float>{120.0f});
    EXPECT_TRUE(screen->IsOpen(AdPanel::Banner));
    Tessaly::HideBanner();
    EXPECT_FALSE(screen->IsOpen(AdPanel::Banner));
    Tessaly::ShowBanner({});
    Tessaly::AdsManager::HideBanner();
    EXPECT_FALSE(screen->IsOpen(AdPanel::Banner));

    // Once disabled, a banner request neither opens the panel nor calls back: the list still holds
    // the one height from before.
    Tessaly::AdsManager::DisableBannerAndInterstitial();
    Tessaly::ShowBanner([&](float h) { heights.push_back(h); });
    RunFrames(2);
    EXPECT_EQ(heights.size(), 1u);
    EXPECT_FALSE(screen->IsOpen(AdPanel::Banner));
}

TEST_F(PanelsTest, ConsentAndCrossPromotion) {
    for (bool applies : {true, false}) {
        SCOPED_TRACE(applies);
        engine.reset();
        engine = std::make_unique<Engine>(EngineDesc{POSEGAME_ASSETS, "", true});
        LocalPublisherConfig config;
        config.gdprApplies = applies;
        Install(config);
        // An optional tells "not answered yet" from the answer false, which a plain bool could not
        // do in the second pass.
        std::optional<bool> answer;
        Tessaly::RequestGdprApplicability([&](bool a) { answer = a; });
        EXPECT_FALSE(answer);
        Tessaly::ShowGDPRBanner();
        RunFrames(1);
        EXPECT_EQ(answer, applies);
        EXPECT_EQ(screen->IsOpen(AdPanel::ConsentBanner), applies);
    }
    // This part runs on the engine of the last pass, where consent does not apply. The settings
    // panel opens all the same, since it was asked for directly.
    int closed = 0;
    Tessaly::ShowGDPRSettings([&] { ++closed; });
    EXPECT_TRUE(screen->IsOpen(AdPanel::ConsentSettings));
    RunFrames(2);
    EXPECT_EQ(closed, 0);
    screen->PressClose(AdPanel::ConsentSettings);
    RunFrames(1);
    EXPECT_FALSE(screen->IsOpen(AdPanel::ConsentSettings));
    EXPECT_EQ(closed, 1);
    // One more frame shows that closing is reported once and not on each frame.
    RunFrames(1);
    EXPECT_EQ(closed, 1);

    int promoted = 0;
    Tessaly::ShowCrossPromo([&] { ++promoted; });
    EXPECT_TRUE(screen->IsOpen(AdPanel::CrossPromo));
    Tessaly::OmbrelCrossPromo::Hide();
    EXPECT_FALSE(screen->IsOpen(AdPanel::CrossPromo));
    Tessaly::ShowCrossPromo();  // the game passes no callbacks
    Tessaly::HideCrossPromo();
    RunFrames(1);
    EXPECT_EQ(promoted, 1);
}

TEST_F(PanelsTest, HeadlessPolicyClosesAdvertsOnItsOwn) {
    struct Case {
        HeadlessAdPresenter::Policy policy;
        bool watched;
    };
    for (Case c : {Case{HeadlessAdPresenter::Policy::Watch, true},
                   Case{HeadlessAdPresenter::Policy::CloseEarly, false}}) {
        engine.reset();
        engine = std::make_unique<Engine>(EngineDesc{POSEGAME_ASSETS, "", true});
        LocalPublisherConfig config;
        config.rewardedLoadDelaySeconds = 0.0;
        auto presenter = std::make_unique<HeadlessAdPresenter>(c.policy, 1.0);
        // The presenter moves into the services below, so this pointer is taken first; it stays
        // valid while they own the presenter.
        auto* shown = presenter.get();
        Tessaly::Install(*engine, std::make_unique<LocalPublisherServices>(
                                      config, engine->settings(), "", std::move(presenter)));
        RunFrames(1, 0.1f);
        // Collecting the results in a list checks the number of calls together with the value: a
        // second callback would fail the comparison.
        std::vector<bool> results;
        Tessaly::ShowRewardedVideo([&](bool w) { results.push_back(w); });
        Advance(6.0);
        EXPECT_EQ(results, std::vector<bool>{c.watched});
        int interstitials = 0;
        Tessaly::ShowInterstitial([&] { ++interstitials; });
        Advance(1.5);
        EXPECT_EQ(interstitials, 1);
        EXPECT_FALSE(shown->IsOpen(AdPanel::Interstitial));
        EXPECT_EQ(shown->history().front(), "open rewarded");
    }
}

// The on-screen presenter, driven by pointer input as a player would.
TEST_F(PanelsTest, ScreenPresenterClosesOnItsCloseButtonOnly) {
    Screen::Reset();
    LocalPublisherConfig config;
    config.rewardedLoadDelaySeconds = 0.0;
    auto presenter = std::make_unique<ScreenAdPresenter>(config.bannerHeight);
    auto* drawn = presenter.get();
    Tessaly::Install(*engine, std::make_unique<LocalPublisherServices>(config, engine->settings(),
                                                                       "", std::move(presenter)));
    RunFrames(1);
    std::vector<bool> results;
    Tessaly::ShowRewardedVideo([&](bool w) { results.push_back(w); });
    Tessaly::ShowBanner({});

    // Two panels are open, the advert and the banner, yet exactly one draw list is expected for
    // both.
    std::vector<const UiDrawList*> lists;
    for (UiDrawSource* s : UiDrawSource::All())
        s->CollectUi(lists);
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_GT(lists[0]->indices.size(), 0u);
    EXPECT_EQ(lists[0]->sortingOrder, ScreenAdPresenter::kSortingOrder);

    float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    auto tap = [&](Vec2 p) {
        engine->input().Queue({PointerEvent::Kind::Down, p});
        engine->input().Queue({PointerEvent::Kind::Up, p});
        RunFrames(3);
    };
    // A tap in the middle of the advert must not end it, so no result may have arrived.
    tap({w * 0.5f, h * 0.5f});  // on the advert itself
    EXPECT_TRUE(results.empty());
    ScreenAdPresenter::Box close = drawn->CloseBox(AdPanel::Rewarded, w, h);
    tap((close.min + close.max) * 0.5f);
    // Closing through the button before the advert has run out counts as not watched. The banner
    // is a separate panel and stays open.
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_FALSE(drawn->IsOpen(AdPanel::Rewarded));
    EXPECT_TRUE(drawn->IsOpen(AdPanel::Banner));
    Tessaly::HideBanner();
    // Collecting adds to the list it is given, so the earlier entry has to go or the check for
    // emptiness would fail.
    lists.clear();
    for (UiDrawSource* s : UiDrawSource::All())
        s->CollectUi(lists);
    EXPECT_TRUE(lists.empty());
}

}  // namespace
}  // namespace pg::test
