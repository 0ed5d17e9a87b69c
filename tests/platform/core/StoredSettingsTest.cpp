/*
 * Exercises StoredSettings mainly through what a second store finds in the same folder: typed
 * values, batches, writes by a killed process, damaged files and folders that refuse writes. The
 * inner scopes matter, because a store has to be closed before its file is altered or reopened.
 * Some tests damage the file directly, and others fork a child that kills itself, so that no
 * destructor tidies up. Each test gets its own folder, which the fixture removes afterwards.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/core/Log.h"
#include "platform/core/StoredSettings.h"
#include "support/StoreFolder.h"

namespace pg {
namespace {

namespace fs = std::filesystem;

class StoredSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { dir = test::FreshStoreFolder("pg-settings-"); }
    void TearDown() override {
        // A test that locked the folder unlocks it even when it failed.
        if (locked) std::system(("chattr -i '" + dir.string() + "' 2>/dev/null").c_str());
        // Comes after the unlock because entries of an immutable folder cannot be deleted, and
        // this overload of remove_all throws on failure.
        fs::remove_all(dir);
    }
    // Binary mode returns the bytes unaltered, which the page edit below relies on. A file that
    // cannot be opened gives an empty string.
    static std::string Contents(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The first row of a check pragma run on its own connection.
    static std::string CheckResult(const fs::path& file, const char* pragma) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_stmt* stmt = nullptr;
        std::string out = "no answer";
        if (sqlite3_prepare_v2(db, pragma, -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW)
            out = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        // The column text belongs to the statement, so it has to be copied into out before this
        // call. Finalizing a null statement does nothing.
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        return out;
    }
    // True only while the folder carries the immutable flag, so that TearDown knows whether to
    // take it off.
    bool locked = false;
    fs::path dir;
};

TEST_F(StoredSettingsTest, AbsentKeysReadDefaultsAndKindsDoNotMix) {
    StoredSettings s(dir.string());
    EXPECT_EQ(s.GetInt("Level"), 0);
    EXPECT_EQ(s.GetFloat("Level"), 0.0f);
    EXPECT_EQ(s.GetString("Level"), "");
    s.SetInt("Level", 7);
    s.SetFloat("Level_Ground Length", 100.5f);
    s.SetString("Level_Obstacles", "1/2/3");
    EXPECT_EQ(s.GetInt("Level"), 7);
    EXPECT_EQ(s.GetFloat("Level"), 0.0f) << "an integer key reads as absent when a float is asked";
    EXPECT_EQ(s.GetString("Level"), "");
    // 100.5 has an exact binary form, so comparing floats for equality is sound here. The same
    // goes for 61.5 further down.
    EXPECT_EQ(s.GetFloat("Level_Ground Length"), 100.5f);
    EXPECT_EQ(s.GetString("Level_Obstacles"), "1/2/3");
    s.SetString("Level", "seven");  // rewriting as another kind replaces the value
    EXPECT_EQ(s.GetInt("Level"), 0);
    EXPECT_EQ(s.GetString("Level"), "seven");
    s.SetInt("Min", INT32_MIN);
    EXPECT_EQ(s.GetInt("Min"), INT32_MIN);
    // The quotes and the semicolon would break the statement if the key were pasted into the SQL
    // text.
    s.SetString("Quote'\"; DROP TABLE settings; --", "x");
    EXPECT_EQ(s.GetString("Quote'\"; DROP TABLE settings; --"), "x");
    s.DeleteAll();
    EXPECT_FALSE(s.HasKey("Level_Obstacles"));
    EXPECT_EQ(s.GetInt("Min"), 0);
}

TEST_F(StoredSettingsTest, WritesSurviveAProcessKilledRightAfterThem) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        StoredSettings s(dir.string());
        s.SetInt("Level", 12);
        s.SetInt("Coins", 345);
        s.SetFloat("TestAppCamera.fov", 61.5f);
        s.SetString("Level_Positions", "10/20/30");
        raise(SIGKILL);  // no destructor, no close, no checkpoint
        // Reached only if the signal did not end the child. It keeps the child from running on
        // into the parent's checks, and the WIFSIGNALED test then fails.
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    // SQLite deletes the WAL when the last connection closes cleanly, so finding it proves that no
    // such close took place. The values read next have to be recovered with its help.
    EXPECT_TRUE(fs::exists(dir / "settings.db-wal")) << "WAL left behind, as after a real crash";
    StoredSettings s(dir.string());
    EXPECT_EQ(s.GetInt("Level"), 12);
    EXPECT_EQ(s.GetInt("Coins"), 345);
    EXPECT_EQ(s.GetFloat("TestAppCamera.fov"), 61.5f);
    EXPECT_EQ(s.GetString("Level_Positions"), "10/20/30");
}

TEST_F(StoredSettingsTest, ABatchCommitsAllItsWritesOrNone) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        StoredSettings s(dir.string());
        // Committed on its own before the batch opens, so this 5 is what must remain when the
        // batch is lost.
        s.SetInt("Coins", 5);
        StoredSettings::Batch batch(s);
        s.SetInt("Level", 2);
        s.SetInt("Coins", 7);
        raise(SIGKILL);  // before the batch closes
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    {
        StoredSettings s(dir.string());
        EXPECT_EQ(s.GetInt("Coins"), 5);
        EXPECT_FALSE(s.HasKey("Level"));
        // Declared after the store and therefore destroyed before it, while the store it refers to
        // still exists.
        StoredSettings::Batch batch(s);
        s.SetInt("Level", 2);
        {
            StoredSettings::Batch inner(s);  // joins the outer one
            s.SetInt("Coins", 7);
        }
        EXPECT_TRUE(batch.Commit());
    }
    StoredSettings s(dir.string());
    EXPECT_EQ(s.GetInt("Level"), 2);
    EXPECT_EQ(s.GetInt("Coins"), 7);
}

TEST_F(StoredSettingsTest, StoredIntegersReadIntoTheirRangeAndSayWhenTheyWereOut) {
    ScopedMemoryLog log;
    StoredSettings s("");
    s.SetInt("Level", -4);
    // A value outside the bounds is moved to the nearer one: -4 reads as 1 and INT32_MAX as 100.
    EXPECT_EQ(s.GetInt("Level", 1, 100), 1);
    EXPECT_TRUE(log->ContainsSubstring("\"Level\" is -4, outside 1..100; reading it as 1"));
    s.SetInt("Level", INT32_MAX);
    EXPECT_EQ(s.GetInt("Level", 1, 100), 100);
    s.SetInt("Level", 50);
    // Drops the messages of the two reads that were out of range, so the list must stay empty from
    // here on.
    log->Clear();
    EXPECT_EQ(s.GetInt("Level", 1, 100), 50);
    EXPECT_EQ(s.GetInt("Absent", 1, 100), 1);
    EXPECT_TRUE(log->Lines().empty()) << "in range or absent: nothing to say";
}

// The second pass overwrites the fresh store left by the first with new garbage, so two broken
// files are set aside almost at once. Were their names equal, the later one could replace the
// earlier, hence the checks on both names and contents.
TEST_F(StoredSettingsTest, TwoBrokenStoresMovedAsideInOneSecondAreBothKept) {
    std::vector<std::string> asides;
    for (int i = 0; i < 2; ++i) {
        {
            std::ofstream garbage(dir / "settings.db", std::ios::binary);
            garbage << "broken store number " << i << std::string(200, '.');
        }
        ScopedMemoryLog log;
        StoredSettings s(dir.string());
        asides.push_back(s.movedAsideTo());
        s.SetInt("Level", 3);  // the fresh store is used
    }
    ASSERT_NE(asides[0], asides[1]);
    for (int i = 0; i < 2; ++i) {
        // rfind with position 0 can match only at the very start, so this is a prefix test.
        EXPECT_EQ(Contents(asides[i]).rfind("broken store number " + std::to_string(i), 0), 0u)
            << asides[i];
    }
}

TEST_F(StoredSettingsTest, AStoreWhoseIndexDisagreesWithItsTableIsMovedAside) {
    {
        StoredSettings s(dir.string());
        s.SetInt("Level", 5);
        s.SetInt("Coins", 9);
    }  // closed: everything is checkpointed into the file
    // Rename the key in the table's page only; the key's index still names "Coins".
    const fs::path file = dir / "settings.db";
    std::string bytes = Contents(file);
    // The SQLite header stores the page size at offset 16 as two bytes, high byte first: 0x10 and
    // 0x00 give 4096.
    const size_t pageSize =
        (static_cast<unsigned char>(bytes[16]) << 8) | static_cast<unsigned char>(bytes[17]);
    // Starts behind the first page, which holds the header and the schema. With pages of 4096
    // bytes a hit must lie in 4096 to 8191 to be in the second page.
    size_t at = bytes.find("Coins", pageSize);
    ASSERT_NE(at, std::string::npos);
    ASSERT_LT(at, 2 * pageSize) << "the table is the second page";
    // Turns "Coins" into "Coint". The length is unchanged, so the page stays well formed and only
    // a comparison with the index shows the damage.
    bytes[at + 4] = 't';
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    // quick_check does not compare index content with the table, while integrity_check does. The
    // pair proves that the damage is of the kind only the full check finds.
    ASSERT_EQ(CheckResult(file, "PRAGMA quick_check"), "ok") << "a quick check misses it";
    ASSERT_NE(CheckResult(file, "PRAGMA integrity_check"), "ok");

    ScopedMemoryLog log;
    StoredSettings s(dir.string());
    EXPECT_FALSE(s.movedAsideTo().empty());
    EXPECT_TRUE(log->ContainsSubstring("integrity_check"));
    EXPECT_EQ(s.GetInt("Level"), 0) << "a fresh store";
}

TEST_F(StoredSettingsTest, AFolderThatCannotBeWrittenKeepsTheStoredProgressReadable) {
    {
        StoredSettings s(dir.string());
        s.SetInt("Level", 6);
    }
    // An immutable folder takes no new files, so SQLite cannot create its WAL or shared-memory
    // file beside the database. Setting the flag needs privileges and a file system that supports
    // it, hence the skip.
    locked = std::system(("chattr +i '" + dir.string() + "' 2>/dev/null").c_str()) == 0;
    if (!locked) GTEST_SKIP() << "no way to lock the folder here";
    ScopedMemoryLog log;
    {
        StoredSettings s(dir.string());
        EXPECT_EQ(s.GetInt("Level"), 6) << "the stored progress is still there to play";
        EXPECT_TRUE(s.movedAsideTo().empty());
        EXPECT_NE(s.notice(), "");
        EXPECT_FALSE(log->ContainsSubstring("starting afresh"));
        EXPECT_FALSE(log->ContainsSubstring("moved aside")) << "it is not broken";
        EXPECT_TRUE(log->ContainsSubstring("written to it once it can be"));
        s.SetInt("Level", 7);
        EXPECT_EQ(s.GetInt("Level"), 7);
    }
    // Unlocked only after the store has closed, so the 7 had no chance to be written and the file
    // still says 6.
    std::system(("chattr -i '" + dir.string() + "'").c_str());
    locked = false;
    StoredSettings s(dir.string());
    EXPECT_EQ(s.GetInt("Level"), 6) << "the file is as it was";
    EXPECT_EQ(s.notice(), "");
}

TEST_F(StoredSettingsTest, ACorruptFileIsMovedAsideAndAFreshStoreIsUsed) {
    {
        // A SQLite file starts with a fixed header text, which these bytes lack, so it is rejected
        // as no database at all.
        std::ofstream garbage(dir / "settings.db", std::ios::binary);
        garbage << "this is not a database, just bytes that happen to be here................";
    }
    ScopedMemoryLog log;
    StoredSettings s(dir.string());
    EXPECT_FALSE(s.movedAsideTo().empty());
    EXPECT_TRUE(fs::exists(s.movedAsideTo())) << "the broken file is kept for inspection";
    EXPECT_TRUE(log->ContainsSubstring("moved aside"));
    EXPECT_EQ(s.GetInt("Level"), 0);
    s.SetInt("Level", 3);
    EXPECT_EQ(s.GetInt("Level"), 3);
}

TEST_F(StoredSettingsTest, ACorruptValueReadsAsAbsentAndIsLogged) {
    {
        StoredSettings s(dir.string());
        s.SetInt("Level", 5);
    }
    // Another writer left text in an integer row.
    {
        StoredSettings s(dir.string());
        s.SetString("Tmp", "x");
    }
    std::string db = (dir / "settings.db").string();
    // Changes the value alone and leaves the rest of the row as SetInt wrote it, so the entry no
    // longer fits its kind.
    std::string cmd =
        "sqlite3 '" + db + "' \"UPDATE settings SET value = 'five' WHERE key = 'Level'\"";
    if (std::system(cmd.c_str()) != 0) GTEST_SKIP() << "sqlite3 command-line tool missing";
    ScopedMemoryLog log;
    StoredSettings s(dir.string());
    EXPECT_EQ(s.GetInt("Level"), 0);
    EXPECT_TRUE(log->ContainsSubstring("\"Level\" is corrupt"));
}

TEST_F(StoredSettingsTest, AnUnwritableFolderFallsBackToMemory) {
    ScopedMemoryLog log;
    // The proc file system refuses new folders even to root, so this fails where plain permission
    // bits would not stop a privileged run.
    StoredSettings s("/proc/no-such-place");
    EXPECT_TRUE(s.inMemory());
    s.SetInt("Level", 2);
    EXPECT_EQ(s.GetInt("Level"), 2);
}

}  // namespace
}  // namespace pg
