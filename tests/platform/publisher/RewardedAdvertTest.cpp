/*
 * Follows a rewarded advert through loading, showing and closing, with time passed in frames of a
 * tenth of a second. Each test starts with a load delay of 2 s and a countdown of 5 s, and a
 * subscriber records the announcements in order. Showing uses up the ready advert, and closing it
 * starts the next load, so the tests can go round more than once on one installation.
 */
#include "PublisherFixture.h"
#include "support/TestPaths.h"

namespace pg::test {
namespace {

class RewardedAdvertTest : public LocalServicesTest {
protected:
    // The base set-up comes first, because Install needs its engine.
    void SetUp() override {
        LocalServicesTest::SetUp();
        LocalPublisherConfig config;
        config.rewardedLoadDelaySeconds = 2.0;
        config.rewardedCountdownSeconds = 5.0;
        Install(config);
        Tessaly::SubscribeOnRewardedVideoLoaded([this](bool ready) { loaded.push_back(ready); });
    }
    std::vector<bool> loaded;
};

TEST_F(RewardedAdvertTest, BecomesReadyAfterTheLoadDelayAndIsAnnounced) {
    Advance(1.9);
    EXPECT_FALSE(Tessaly::IsRewardedVideoAvailable());
    EXPECT_TRUE(loaded.empty());
    Advance(0.2);
    EXPECT_TRUE(Tessaly::IsRewardedVideoAvailable());
    EXPECT_EQ(loaded, std::vector<bool>{true});
    // A subscriber that comes late hears of the waiting advert too.
    bool late = false;
    Tessaly::SubscribeOnRewardedVideoLoaded([&](bool ready) { late = ready; });
    RunFrames(1);
    EXPECT_TRUE(late);
    EXPECT_EQ(loaded.size(), 1u);
}

TEST_F(RewardedAdvertTest, WatchedToTheEndOrClosedEarlyCallsBackOnce) {
    struct Case {
        const char* name;
        double closeAfter;  // < 0: never pressed
        bool expected;
    };
    for (const Case& c : {Case{"watched", -1.0, true}, Case{"closed early", 2.0, false}}) {
        SCOPED_TRACE(c.name);
        Advance(2.1);
        ASSERT_TRUE(Tessaly::IsRewardedVideoAvailable());
        loaded.clear();
        std::vector<bool> results;
        Tessaly::ShowRewardedVideo([&](bool watched) { results.push_back(watched); });
        EXPECT_TRUE(screen->IsOpen(AdPanel::Rewarded));
        EXPECT_FALSE(Tessaly::IsRewardedVideoAvailable());
        Advance(2.0);
        // After 20 frames 3 of the 5 seconds are left; the tolerance allows for a single frame
        // more or less.
        EXPECT_NEAR(screen->countdown(), 3.0f, 0.15f);
        if (c.closeAfter >= 0) screen->PressClose(AdPanel::Rewarded);
        // Brings the time since showing to 5.5 s, past the countdown, so an advert that was not
        // closed by hand has ended by itself.
        Advance(3.5);
        EXPECT_EQ(results, std::vector<bool>{c.expected});
        EXPECT_FALSE(screen->IsOpen(AdPanel::Rewarded));
        // The next one loads as the last closes.
        Advance(2.0);
        EXPECT_EQ(results.size(), 1u);
        EXPECT_TRUE(Tessaly::IsRewardedVideoAvailable());
        EXPECT_EQ(loaded, std::vector<bool>{true});
    }
}

// A request with nothing loaded still gets its one answer. The value starts as true so that the
// false must come from the callback.
TEST_F(RewardedAdvertTest, ShowingWithoutAReadyAdvertClosesItUnwatchedOnTheNextFrame) {
    int calls = 0;
    bool value = true;
    Tessaly::ShowRewardedVideo([&](bool watched) {
        ++calls;
        value = watched;
    });
    EXPECT_EQ(calls, 0);
    RunFrames(3);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(value);
    EXPECT_FALSE(screen->IsOpen(AdPanel::Rewarded));
}

TEST_F(RewardedAdvertTest, NoFillRetriesAndReportsFalse) {
    // A new engine replaces the one from the set-up, so that only the installation with no fill
    // makes announcements.
    engine.reset();
    engine = std::make_unique<Engine>(EngineDesc{pg::test::AssetsPath(), "", true, {}});
    LocalPublisherConfig config;
    config.rewardedLoadDelaySeconds = 1.0;
    config.rewardedFillRate = 0.0;
    Install(config);
    loaded.clear();
    Tessaly::SubscribeOnRewardedVideoLoaded([this](bool ready) { loaded.push_back(ready); });
    Advance(3.5);
    EXPECT_FALSE(Tessaly::IsRewardedVideoAvailable());
    // Attempts end at about 1, 2 and 3 s, and 3.5 s stops short of a fourth; each failure is
    // announced as false.
    EXPECT_EQ(loaded, (std::vector<bool>{false, false, false}));
}

}  // namespace
}  // namespace pg::test
