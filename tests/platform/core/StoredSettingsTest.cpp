#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Log.h"
#include "platform/core/StoredSettings.h"

namespace pg {
namespace {

namespace fs = std::filesystem;

class StoredSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("pg-settings-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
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
    EXPECT_EQ(s.GetFloat("Level_Ground Length"), 100.5f);
    EXPECT_EQ(s.GetString("Level_Obstacles"), "1/2/3");
    s.SetString("Level", "seven");  // rewriting as another kind replaces the value
    EXPECT_EQ(s.GetInt("Level"), 0);
    EXPECT_EQ(s.GetString("Level"), "seven");
    s.SetInt("Min", INT32_MIN);
    EXPECT_EQ(s.GetInt("Min"), INT32_MIN);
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
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_TRUE(fs::exists(dir / "settings.db-wal")) << "WAL left behind, as after a real crash";
    StoredSettings s(dir.string());
    EXPECT_EQ(s.GetInt("Level"), 12);
    EXPECT_EQ(s.GetInt("Coins"), 345);
    EXPECT_EQ(s.GetFloat("TestAppCamera.fov"), 61.5f);
    EXPECT_EQ(s.GetString("Level_Positions"), "10/20/30");
}

TEST_F(StoredSettingsTest, ACorruptFileIsMovedAsideAndAFreshStoreIsUsed) {
    {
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
    StoredSettings s("/proc/no-such-place");
    EXPECT_TRUE(s.inMemory());
    s.SetInt("Level", 2);
    EXPECT_EQ(s.GetInt("Level"), 2);
}

}  // namespace
}  // namespace pg
