#include "PublisherFixture.h"
#include "platform/core/Json.h"
#include "support/TestPaths.h"

namespace pg::test {
namespace {

class InterstitialConditionsTest : public LocalServicesTest {
protected:
    // Asks for an interstitial and reports whether it was shown (the callback comes on the next
    // frame, never inside the call); a shown one is closed again.
    bool Request(bool ignoreConditions = false) {
        int before = shown;
        Tessaly::ShowInterstitial([this] { ++shown; }, ignoreConditions);
        EXPECT_EQ(shown, before) << "called back inside the request";
        RunFrames(1, 0.1f);
        if (shown == before) return false;
        EXPECT_TRUE(screen->IsOpen(AdPanel::Interstitial));
        screen->PressClose(AdPanel::Interstitial);
        RunFrames(1, 0.1f);
        EXPECT_FALSE(screen->IsOpen(AdPanel::Interstitial));
        return true;
    }
    void FinishGames(int n) {
        for (int i = 0; i < n; ++i)
            Tessaly::OnGameFinished(true, 0.9f, "1");
    }
    int shown = 0;
};

struct CohortRow {
    const char* cohort;
    int first, between, maxGames;
};

// The conditions start-up gives each cohort.
const CohortRow kRows[] = {
    {"LowFrequency", 45, 45, 3},
    {"HighFrequency", 30, 30, 1},
    {"NoBalancing", 30, 30, 3},
    {"none", 30, 30, 3},
};

TEST_F(InterstitialConditionsTest, EachCohortRowPacesFirstDelaySpacingAndGames) {
    for (const CohortRow& row : kRows) {
        SCOPED_TRACE(row.cohort);
        engine.reset();
        engine = std::make_unique<Engine>(EngineDesc{pg::test::AssetsPath(), "", true, {}});
        Install();
        Tessaly::SetInterstitialAdsDisplayConditions(row.first, row.between, row.maxGames, -1);

        // Delay before the first, counted from start-up.
        Advance(row.first - 1.0);
        EXPECT_FALSE(Request());
        Advance(1.0);
        EXPECT_TRUE(Request());

        // Spacing by games: one short of the most games is refused, the most is shown.
        FinishGames(row.maxGames - 1);
        if (row.maxGames > 1) {
            EXPECT_FALSE(Request());
        }
        FinishGames(1);
        EXPECT_TRUE(Request());

        // Spacing by time without any game in between.
        Advance(row.between - 1.0);
        EXPECT_FALSE(Request());
        Advance(1.0);
        EXPECT_TRUE(Request());
    }
}

TEST_F(InterstitialConditionsTest, DelayAfterRewardedAdvertAndItsMinusOneDefault) {
    LocalPublisherConfig config;
    config.rewardedLoadDelaySeconds = 0.0;
    config.rewardedCountdownSeconds = 1.0;
    Install(config);
    Tessaly::SetInterstitialAdsDisplayConditions(0, 0, -1, 10);
    RunFrames(1, 0.1f);
    ASSERT_TRUE(Tessaly::IsRewardedVideoAvailable());
    Tessaly::ShowRewardedVideo([](bool) {});
    // No interstitial over a rewarded advert, even ignoring the conditions.
    EXPECT_FALSE(Request(true));
    Advance(1.0);
    ASSERT_FALSE(screen->IsOpen(AdPanel::Rewarded));
    EXPECT_FALSE(Request());
    EXPECT_TRUE(log->ContainsSubstring("s since a rewarded advert < 10 s"));
    EXPECT_TRUE(Request(true));  // the game may still insist
    Advance(10.0);
    EXPECT_TRUE(Request());

    // -1: no wait after a rewarded advert at all.
    Tessaly::SetInterstitialAdsDisplayConditions(0, 0, -1, -1);
    RunFrames(2, 0.1f);
    ASSERT_TRUE(Tessaly::IsRewardedVideoAvailable());
    Tessaly::ShowRewardedVideo([](bool) {});
    Advance(1.0);
    EXPECT_TRUE(Request());
}

TEST_F(InterstitialConditionsTest, SwitchedOffByTheTuningOverlayAndNoFillGivesNoCallback) {
    Install();
    Tessaly::SetInterstitialAdsDisplayConditions(-1, -1, -1, -1);
    EXPECT_TRUE(Request());
    Tessaly::AdsManager::DisableBannerAndInterstitial();
    EXPECT_FALSE(Request());
    EXPECT_FALSE(Request(true));

    LocalPublisherConfig empty;
    empty.interstitialFillRate = 0.0;
    engine.reset();
    engine = std::make_unique<Engine>(EngineDesc{pg::test::AssetsPath(), "", true, {}});
    Install(empty);
    EXPECT_FALSE(Request(true));
    EXPECT_TRUE(log->ContainsSubstring("no interstitial: no fill"));
}

}  // namespace
}  // namespace pg::test
