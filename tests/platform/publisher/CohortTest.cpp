/*
 * Checks how a player gets a cohort and how the local publisher's configuration is read. The
 * cohort tests go in two ways: through the Tessaly facade, one engine per simulated run over a
 * shared data folder, and straight into ResolveCohort with settings and a random source made by
 * hand. What links one run to the next is the stored settings alone, so the tests vary those and
 * then read the log to see whether a draw took place. The configuration test feeds good and bad
 * overrides into one object and one growing list of errors.
 */
#include <set>

#include "PublisherFixture.h"
#include "support/TestPaths.h"

namespace pg::test {
namespace {

using CohortTest = LocalServicesTest;

// What one run of the game with that data folder and command line sees.
std::optional<std::string> CohortOfRun(const std::string& dataDir, const char* override = nullptr) {
    // The engine lives only as long as this call, so the next run on the same folder starts from
    // what was stored there and not from memory.
    Engine engine(EngineDesc{pg::test::AssetsPath(), dataDir, true, {}});
    LocalPublisherConfig config;  // seed 0: each run draws from the device
    if (override) {
        config.hasCohortOverride = true;
        config.cohortOverride = override;
    }
    Tessaly::Install(engine, std::make_unique<LocalPublisherServices>(
                                 config, engine.settings(), "",
                                 std::make_unique<HeadlessAdPresenter>(
                                     HeadlessAdPresenter::Policy::Watch, 1.0)));
    auto first = Tessaly::GetPlayerCohort();
    EXPECT_EQ(Tessaly::GetPlayerCohort(), first);
    return first;
}

TEST_F(CohortTest, DrawnOncePerInstallAndOverriddenForOneRunOnly) {
    TempDir dir;
    auto drawn = CohortOfRun(dir.path);
    // With the first call and those below this makes ten runs on one folder, yet the exact log
    // line counted at the end may appear once.
    for (int run = 0; run < 5; ++run)
        EXPECT_EQ(CohortOfRun(dir.path), drawn);
    EXPECT_EQ(CohortOfRun(dir.path, "HighFrequency"), "HighFrequency");
    // The override "none" means no cohort, which the facade reports as an empty optional.
    EXPECT_EQ(CohortOfRun(dir.path, "none"), std::nullopt);
    EXPECT_EQ(CohortOfRun(dir.path, "Experimental"), "Experimental");
    EXPECT_EQ(CohortOfRun(dir.path), drawn);
    EXPECT_TRUE(log->ContainsSubstring("cohort drawn for this install"));
    EXPECT_EQ(
        log->Count("publisher services: cohort drawn for this install: " + drawn.value_or("none")),
        1);
}

TEST_F(CohortTest, EveryOutcomeIsDrawnAndAStrayStoredValueIsDrawnAgain) {
    std::set<std::string> seen;
    // Each seed starts from blank settings, so each pass is a first draw; the seeds are fixed, so
    // the set collected is the same on each run.
    for (uint32_t seed = 1; seed <= 64; ++seed) {
        StoredSettings settings("");
        Random rng(seed);
        seen.insert(LocalPublisherServices::ResolveCohort(settings, rng).value_or("none"));
    }
    EXPECT_EQ(seen,
              (std::set<std::string>{"HighFrequency", "LowFrequency", "NoBalancing", "none"}));

    StoredSettings settings("");
    // The drawn mark is set so that the stored name is looked at; its wrong case then makes it a
    // stray value.
    settings.SetInt(LocalPublisherServices::kCohortDrawnKey, 1);
    settings.SetString(LocalPublisherServices::kCohortKey, "nobalancing");
    Random rng(3);
    auto cohort = LocalPublisherServices::ResolveCohort(settings, rng);
    EXPECT_TRUE(log->ContainsSubstring("\"nobalancing\" is not a cohort"));
    EXPECT_EQ(settings.GetString(LocalPublisherServices::kCohortKey), cohort.value_or(""));

    // The drawn mark in another encoding still keeps the install's cohort.
    settings.SetString(LocalPublisherServices::kCohortDrawnKey, "1");
    settings.SetString(LocalPublisherServices::kCohortKey, "LowFrequency");
    EXPECT_EQ(LocalPublisherServices::ResolveCohort(settings, rng), "LowFrequency");
    // A stray value of any length is quoted in part.
    log->Clear();
    settings.SetString(LocalPublisherServices::kCohortKey, std::string(1 << 20, 'x'));
    LocalPublisherServices::ResolveCohort(settings, rng);
    // An assertion that ends the test, since the next line indexes the first entry.
    ASSERT_EQ(log->Lines().size(), 2u);  // the error, and the new draw
    EXPECT_LT(log->Lines()[0].size(), 400u);
}

TEST(PublisherConfigTest, AssetFileLoadsCleanAndOverridesReportTheirMistakes) {
    LocalPublisherConfig config;
    std::vector<std::string> errors;
    config.Load(pg::test::AssetsPath(), errors);
    // The front of the list is only read when the check fails, and then the list is not empty.
    EXPECT_TRUE(errors.empty()) << errors.front();

    config.ApplyOverrides(
        "rewardedLoadDelaySeconds=0.5,headlessPolicy=closeEarly,gdprApplies=false,"
        "showOnStart=banner+rewarded",
        errors);
    EXPECT_TRUE(errors.empty());
    EXPECT_DOUBLE_EQ(config.rewardedLoadDelaySeconds, 0.5);
    EXPECT_EQ(config.headlessPolicy, HeadlessAdPresenter::Policy::CloseEarly);
    EXPECT_FALSE(config.gdprApplies);
    EXPECT_EQ(config.showOnStart, (std::vector<AdPanel>{AdPanel::Banner, AdPanel::Rewarded}));

    // The same call also takes a JSON object. Errors add up over both calls, two from each, and
    // need not follow the written order: bannerHieght is reported before rewardedFillRate, and the
    // entry without a value before the bad policy.
    config.ApplyOverrides("{\"rewardedFillRate\": 1.5, \"bannerHieght\": 3}", errors);
    config.ApplyOverrides("headlessPolicy=sometimes,rewardedCountdownSeconds", errors);
    ASSERT_EQ(errors.size(), 4u);
    EXPECT_EQ(errors[0], "--publisher: /bannerHieght: unknown setting");
    EXPECT_EQ(errors[1],
              "--publisher: /rewardedFillRate: expected a number from 0 to 1; keeping the "
              "previous value");
    EXPECT_NE(errors[2].find("is not key=value"), std::string::npos);
    EXPECT_NE(errors[3].find("/headlessPolicy"), std::string::npos);
    EXPECT_DOUBLE_EQ(config.rewardedFillRate, 1.0);
}

}  // namespace
}  // namespace pg::test
