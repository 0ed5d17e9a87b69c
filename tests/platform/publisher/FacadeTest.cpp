/*
 * Tests the static publisher facade with nothing installed and with scripted services that record
 * each call's arguments as JSON and answer when the test tells them to. A call goes through the
 * facade to the installed services, and the answer is posted and delivered when a frame runs,
 * which is why callback checks stand on both sides of RunFrames. The services belong to the engine
 * given to Install, so a pointer kept by a test is good only while that engine lives.
 */
#include "PublisherFixture.h"
#include "platform/publisher/ScriptedPublisherServices.h"

namespace pg::test {
namespace {

using FacadeTest = EngineTest;

TEST_F(FacadeTest, WithNothingInstalledEveryCallIsHarmlessAndWarnedOnce) {
    Tessaly::Install(*engine, std::unique_ptr<PublisherServices>());
    EXPECT_EQ(Tessaly::services(), nullptr);
    bool called = false;
    Tessaly::ShowRewardedVideo([&](bool) { called = true; });
    Tessaly::ShowBanner([&](float) { called = true; });
    EXPECT_FALSE(Tessaly::IsRewardedVideoAvailable());
    EXPECT_FALSE(Tessaly::GetPlayerCohort());
    // Gives a posted callback time to arrive, so the check below is not passed merely by looking
    // too early.
    RunFrames(2);
    EXPECT_FALSE(called);
    // Four calls were made above, yet the warning is logged once and not per call.
    EXPECT_EQ(log->Entries().size(), 1u);
    EXPECT_TRUE(log->ContainsSubstring("none installed"));
}

TEST_F(FacadeTest, ServicesGoWithTheirEngine) {
    Tessaly::Install(*engine, std::make_unique<ScriptedPublisherServices>());
    EXPECT_NE(Tessaly::services(), nullptr);
    // Destroying the engine destroys the services too; the facade must then answer null and not
    // keep a dangling pointer.
    engine.reset();
    EXPECT_EQ(Tessaly::services(), nullptr);
}

TEST_F(FacadeTest, ScriptedServicesRecordCallsAndAnswerOnTheNextFrame) {
    auto* pub = Tessaly::Install(*engine, std::make_unique<ScriptedPublisherServices>());
    pub->SetCohort("HighFrequency");
    EXPECT_EQ(Tessaly::GetPlayerCohort(), "HighFrequency");
    Tessaly::SetInterstitialAdsDisplayConditions(30, 30, 1);
    const auto* conditions = pub->Last("SetInterstitialAdsDisplayConditions");
    ASSERT_NE(conditions, nullptr);
    EXPECT_EQ(conditions->args["maxGamesBetweenInterstitialAds"], 1);
    // The call above passed three arguments, so this -1 is the default of the fourth.
    EXPECT_EQ(conditions->args["delayInSecondsBetweenRewardedVideoAndInterstitial"], -1);

    Tessaly::OnGameFinished(true, 0.5f, "7", {{"Skipped", true}});
    EXPECT_EQ(pub->Last("OnGameFinished")->args, (Json{{"levelComplete", true},
                                                       {"score", 0.5f},
                                                       {"levelNumber", "7"},
                                                       {"eventProperties", {{"Skipped", true}}}}));

    std::vector<bool> loaded, done;
    Tessaly::SubscribeOnRewardedVideoLoaded([&](bool r) { loaded.push_back(r); });
    EXPECT_FALSE(Tessaly::IsRewardedVideoAvailable());
    // Changing the availability only posts the news; subscribers hear of it when the next frame
    // runs.
    pub->SetRewardedAvailable(true);
    EXPECT_TRUE(loaded.empty());
    RunFrames(1);
    EXPECT_EQ(loaded, std::vector<bool>{true});
    ASSERT_TRUE(Tessaly::IsRewardedVideoAvailable());
    Tessaly::ShowRewardedVideo([&](bool w) { done.push_back(w); });
    EXPECT_TRUE(pub->rewardedShowing());
    pub->FinishRewarded(true);
    pub->FinishRewarded(false);  // already closed: no second answer
    EXPECT_TRUE(done.empty());
    RunFrames(1);
    EXPECT_EQ(done, std::vector<bool>{true});
    // Showing the advert used it up, so another must be made available before the next show.
    EXPECT_FALSE(Tessaly::IsRewardedVideoAvailable());

    int interstitials = 0;
    // A refused interstitial gets no callback at all. Two requests are therefore recorded, but
    // only the second one counts up.
    pub->SetInterstitialsShown(false);
    Tessaly::ShowInterstitial([&] { ++interstitials; });
    pub->SetInterstitialsShown(true);
    Tessaly::ShowInterstitial([&] { ++interstitials; });
    RunFrames(1);
    EXPECT_EQ(interstitials, 1);
    EXPECT_EQ(pub->Count("ShowInterstitial"), 2);
    EXPECT_EQ(pub->Last("ShowInterstitial")->args["ignoreConditions"], false);

    Tessaly::AdsManager::DisableBannerAndInterstitial();
    Tessaly::OmbrelCrossPromo::Hide();
    EXPECT_EQ(pub->Count("DisableBannerAndInterstitial"), 1);
    EXPECT_EQ(pub->Count("HideCrossPromo"), 1);
}

// A callback that asks for more is answered a frame later, not in the same delivery.
TEST_F(FacadeTest, CallbacksPostedDuringDeliveryWaitForTheNextFrame) {
    auto* pub = Tessaly::Install(*engine, std::make_unique<ScriptedPublisherServices>());
    std::vector<uint64_t> frames;
    // If the outer callback runs in frame N, the inner one must run in N + 1. Draining the queue
    // until it is empty would deliver both in N, and would never end for a callback that keeps
    // asking.
    Tessaly::RequestGdprApplicability([&](bool) {
        frames.push_back(Time::frameCount());
        Tessaly::RequestGdprApplicability([&](bool) { frames.push_back(Time::frameCount()); });
    });
    RunFrames(3);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[1], frames[0] + 1);
    // Two of the three frames deliver an answer and the third is spare, so nothing may still be
    // queued.
    EXPECT_EQ(pub->postedCallbacks(), 0u);
}

}  // namespace
}  // namespace pg::test
