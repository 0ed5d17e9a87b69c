/*
 * Follows analytics events from the calls that record them to rows on disk, to per-level totals
 * and to the printed report. It also checks how events from a separate older file are brought in:
 * one time, without deleting that file, and without stopping new events when it cannot be read.
 * Restarts are imitated by building StoredSettings and AnalyticsStore again on the same directory,
 * with the settings outliving the store that uses them.
 */
#include <cstdio>
#include <fstream>

#include "PublisherFixture.h"
#include "platform/core/Json.h"
#include "platform/core/StoredSettings.h"
#include "platform/publisher/AnalyticsStore.h"
#include "support/TestPaths.h"

namespace pg::test {
namespace {

using AnalyticsTest = LocalServicesTest;

// Returns what the command prints to standard output. status is the raw pclose result, so it is 0
// for a clean exit and nonzero otherwise, and -1 if the pipe could not be opened. Output is read
// to its end before pclose, so the child is not cut off while writing; lines longer than the
// buffer arrive in pieces and are joined.
std::string RunCommand(const std::string& command, int& status) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    char buffer[512];
    while (pipe && fgets(buffer, sizeof buffer, pipe))
        out += buffer;
    status = pipe ? pclose(pipe) : -1;
    return out;
}

TEST_F(AnalyticsTest, StartedAndFinishedGamesAreRowsOnDiskAndMakeTheReport) {
    TempDir dir;
    UseDataDir(dir.path);
    Install({}, dir.path);
    Tessaly::OnGameStarted("3");
    Tessaly::OnGameFinished(true, 0.75f, "3");
    Tessaly::OnGameStarted("3");
    Tessaly::OnGameFinished(true, 0.25f, "3", {{"Skipped", true}});
    Tessaly::OnGameStarted("12");
    Tessaly::OnGameFinished(false, 0.5f, "12");

    // Read through a connection of its own: what is there survives the game.
    std::vector<AnalyticsStore::Row> rows;
    std::string error;
    ASSERT_TRUE(AnalyticsStore::ReadFile(dir.path + "/settings.db", rows, error)) << error;
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0].event, "game_started");
    EXPECT_EQ(rows[0].level, "3");
    EXPECT_FALSE(rows[0].completed);
    // Tests for presence, not for zero: a start has no score, which differs from a score of 0.
    EXPECT_FALSE(rows[0].score);
    EXPECT_EQ(rows[0].properties, "{}");
    EXPECT_EQ(rows[0].time.size(), 24u);  // 2024-01-02T03:04:05.678Z
    EXPECT_EQ(rows[1].event, "game_finished");
    EXPECT_EQ(rows[1].completed, true);
    EXPECT_DOUBLE_EQ(*rows[1].score, 0.75);
    EXPECT_EQ(rows[3].properties, "{\"Skipped\":true}");
    EXPECT_EQ(rows[5].completed, false);

    // Level 3 has two starts and two finishes reported as completed, but the one marked Skipped
    // counts as skipped, leaving one completed. Its score still enters the mean: (0.75 + 0.25) / 2
    // = 0.5.
    auto funnel = AnalyticsStore::Funnel(rows);
    ASSERT_EQ(funnel.size(), 2u);
    EXPECT_EQ(funnel[0].level, "3");  // numeric order: 3 before 12
    EXPECT_EQ(funnel[0].started, 2);
    EXPECT_EQ(funnel[0].completed, 1);
    EXPECT_EQ(funnel[0].skipped, 1);
    EXPECT_EQ(funnel[0].failed, 0);
    EXPECT_DOUBLE_EQ(funnel[0].meanScore(), 0.5);
    EXPECT_EQ(funnel[1].failed, 1);

    int status = 0;
    // The report comes from a second process that is given just the data directory, so it shows
    // what is on disk and not what this process holds in memory.
    std::string report = RunCommand(
        std::string(pg::test::BinaryPath()) + " --analytics-report --data '" + dir.path + "'",
        status);
    EXPECT_EQ(status, 0);
    EXPECT_NE(report.find("level     started  completed  failed  skipped  mean score"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("3               2          1       0        1       0.500"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("12              1          0       1        0       0.500"),
              std::string::npos)
        << report;
}

TEST_F(AnalyticsTest, AnOldAnalyticsFileIsCopiedInOnceAndAnUnreadableOneIsLeft) {
    TempDir dir;
    {
        // What an earlier build left: the events in a file of their own.
        StoredSettings old(dir.path + "/old");
        AnalyticsStore events(old, "");
        events.RecordStarted("2", {});
        events.RecordFinished(true, std::nanf(""), "2", {});
    }
    // The inner scope has ended, so the store and its settings are closed before their file is
    // moved under the old name.
    std::filesystem::rename(dir.path + "/old/settings.db", dir.path + "/analytics.db");
    // The second pass acts as the next start of the game. The old file is still there, so without
    // a remembered import it would read four rows.
    for (int run = 0; run < 2; ++run) {
        StoredSettings settings(dir.path);
        AnalyticsStore store(settings, dir.path);
        auto rows = store.ReadAll();
        ASSERT_EQ(rows.size(), 2u) << "run " << run << ": copied in once, not twice";
        EXPECT_EQ(rows[1].event, "game_finished");
        EXPECT_FALSE(rows[1].score);  // a score that is not a number is stored as none
    }
    EXPECT_TRUE(std::filesystem::exists(dir.path + "/analytics.db")) << "never deleted";

    TempDir junkDir;
    {
        std::ofstream junk(junkDir.path + "/analytics.db", std::ios::binary);
        // 8192 equal bytes make a file that exists and has a plausible size but is no database, so
        // opening it by name is not enough to accept it.
        junk << std::string(8192, '\x5a');
    }
    StoredSettings settings(junkDir.path);
    AnalyticsStore store(settings, junkDir.path);
    EXPECT_TRUE(log->ContainsSubstring("cannot be read; the file is left"));
    // A failed import must not disable the store: the new event is saved and is the one row found.
    store.RecordStarted("1", {});
    EXPECT_EQ(store.ReadAll().size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(junkDir.path + "/analytics.db"));

    int status = 0;
    // The directory does not exist, and the report must fail instead of printing an empty table.
    // 2>&1 sends the error text into the captured output.
    RunCommand(std::string(pg::test::BinaryPath()) + " --analytics-report --data '" + dir.path +
                   "/none' 2>&1",
               status);
    EXPECT_NE(status, 0);
}

// A mark stored as text, as a float or as another number is still the mark: read as exactly
// the integer 1, each of them copied every old event in again at every start.
TEST_F(AnalyticsTest, AnImportMarkOfAnyEncodingKeepsTheOldEventsFromComingInAgain) {
    struct Mark {
        const char* what;
        void (*store)(StoredSettings&);
    };
    // Lambdas without captures convert to the plain function pointer in Mark.
    const Mark marks[] = {
        {"text '1'", [](StoredSettings& s) { s.SetString(AnalyticsStore::kImportedKey, "1"); }},
        {"float 1.0", [](StoredSettings& s) { s.SetFloat(AnalyticsStore::kImportedKey, 1.0f); }},
        {"integer 2", [](StoredSettings& s) { s.SetInt(AnalyticsStore::kImportedKey, 2); }},
    };
    for (const Mark& mark : marks) {
        SCOPED_TRACE(mark.what);
        TempDir dir;
        {
            StoredSettings old(dir.path + "/old");
            AnalyticsStore events(old, "");
            events.RecordStarted("2", {});
        }
        std::filesystem::rename(dir.path + "/old/settings.db", dir.path + "/analytics.db");
        {
            StoredSettings settings(dir.path);
            AnalyticsStore store(settings, dir.path);
            ASSERT_EQ(store.ReadAll().size(), 1u);
            // The first start has imported the one old event and set its own mark; this overwrites
            // that mark with the encoding under test before the settings close.
            mark.store(settings);
        }
        // Two starts, because the first could honour the mark and yet leave it in a state that the
        // second misreads. A repeated import would show as 2 rows.
        for (int run = 0; run < 2; ++run) {
            StoredSettings settings(dir.path);
            AnalyticsStore store(settings, dir.path);
            EXPECT_EQ(store.ReadAll().size(), 1u) << "start " << run;
        }
    }
}

}  // namespace
}  // namespace pg::test
