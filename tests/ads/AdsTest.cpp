/*
 * Tests the skip countdown, the ad manager's clocks and callbacks, and the number format of its
 * log. The fixture puts a scripted publisher into the engine before a scene is loaded. The scene
 * tests then run frames and check fields, log lines and the calls the publisher counted.
 */
#include "ads/AdManager.h"
#include "ads/Countdown.h"
#include "ads/SkipButton.h"
#include "platform/publisher/ScriptedPublisherServices.h"
#include "platform/publisher/Tessaly.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "support/EngineTest.h"

namespace pg::test {
namespace {

class AdsTest : public EngineTest {
protected:
    void SetUp() override {
        // The base set-up comes first because the next line dereferences engine.
        EngineTest::SetUp();
        // Ownership of the scripted services goes into Install; the fixture keeps only a plain
        // pointer for scripting and counting.
        publisher = Tessaly::Install(*engine, std::make_unique<ScriptedPublisherServices>());
    }
    ScriptedPublisherServices* publisher = nullptr;
};

TEST_F(AdsTest, ACountdownShowsWholeSecondsAndEndsItsOfferOnce) {
    ASSERT_TRUE(LoadScene(R"({"objects": [
      {"id": 1, "name": "Offer", "components": [{"type": "SkipButton", "fields": {"countdownScript": {"ref": 2}}}]},
      {"id": 2, "name": "Timer", "parent": 1, "components": [
        {"type": "RectTransform"}, {"type": "Image"},
        {"type": "Countdown", "fields": {"time": 5, "timerImage": {"ref": 2}, "timerText": {"ref": 3}, "skipScript": {"ref": 1}}}]},
      {"id": 3, "name": "Label", "parent": 2, "components": [{"type": "RectTransform"}, {"type": "Text"}]}
    ]})"));
    auto* countdown = engine->FindObjectOfType<Countdown>();
    auto* label = engine->FindObjectOfType<Text>();
    // Holds a label only when it differs from the last one, so 300 frames shrink to the sequence
    // of distinct texts. At 0.02 s a frame they cover 6 seconds, one more than the countdown, so
    // frames after zero are tested too.
    std::vector<std::string> shown;
    // One physics step per frame.
    for (int i = 0; i < 300; ++i) {
        RunFrames(1, 0.02f);
        if (shown.empty() || shown.back() != label->text) shown.push_back(label->text);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"5", "4", "3", "2", "1", "0"}));
    EXPECT_TRUE(countdown->timeUp);
    // Still one message after the extra second.
    EXPECT_EQ(log->Count("dismissing skip"), 1);
    EXPECT_FLOAT_EQ(engine->FindObjectOfType<Image>()->fillAmount(), 0.0f);

    countdown->ResetTimer();
    EXPECT_TRUE(log->Contains("time reset to: 5"));
    EXPECT_FALSE(countdown->timeUp);
    EXPECT_FLOAT_EQ(countdown->time, 5.0f);
}

TEST_F(AdsTest, ARewardedAdvertClosedEarlyGrantsNothingAndRestartsTheCooldown) {
    ASSERT_TRUE(LoadScene(
        R"({"objects": [{"id": 1, "name": "Ads", "components": [{"type": "AdManager"}]}]})"));
    AdManager* ads = AdManager::instance;
    RunFrames(360);
    int completed = 0, closed = 0;
    ads->OnRewardedComplete.AddCallback([&] { ++completed; });
    ads->OnRewardedClose.AddCallback([&] { ++closed; });
    ads->ShowRewardedAd();
    EXPECT_EQ(publisher->Count("ShowRewardedVideo"), 0) << "none available";
    publisher->SetRewardedAvailable(true);
    ads->ShowRewardedAd();
    // The argument false ends the advert without a reward, so only the close callback may run.
    publisher->FinishRewarded(false);
    RunFrames(1);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(closed, 1);
    // Both lists must be empty afterwards, or the next advert would call these callbacks again.
    EXPECT_EQ(ads->OnRewardedComplete.listenerCount(), 0u);
    EXPECT_EQ(ads->OnRewardedClose.listenerCount(), 0u);
    EXPECT_LT(ads->timeSinceRV, 0.1f);
    // The cooldown restarted by the closed advert has to hold back an interstitial.
    ads->ShowInterstitialAd();
    EXPECT_EQ(publisher->Count("ShowInterstitial"), 0);
    EXPECT_TRUE(log->ContainsSubstring("rv cooldown isn't complete."));
}

TEST_F(AdsTest, TheClocksStandStillAtTimeScaleZeroAndTheBannerComesFirst) {
    ASSERT_TRUE(LoadScene(
        R"({"objects": [{"id": 1, "name": "Ads", "components": [{"type": "AdManager"}]}]})"));
    AdManager* ads = AdManager::instance;
    RunFrames(60);
    EXPECT_EQ(publisher->Count("ShowBanner"), 1);
    EXPECT_TRUE(log->Contains("***banner showed callback"));
    float t = ads->timeSinceStart;
    Time::SetTimeScale(0.0f);
    // Frames still run here; only scaled time stands still, so timeSinceStart must not move.
    RunFrames(60);
    EXPECT_FLOAT_EQ(ads->timeSinceStart, t);
    Time::SetTimeScale(1.0f);
    EXPECT_TRUE(ads->First30Seconds());
    EXPECT_TRUE(log->ContainsSubstring("***Within first 30s. 1"));
}

TEST(AdLogNumbers, UseTheShortestDecimalForm) {
    EXPECT_EQ(FormatAdSeconds(5.0f), "5");
    // As a float 4.3 is really about 4.3000002, and those extra digits must not show.
    EXPECT_EQ(FormatAdSeconds(4.3f), "4.3");
}

}  // namespace
}  // namespace pg::test
