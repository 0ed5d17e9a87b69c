#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/StoredSettings.h"
#include "support/StoreFolder.h"

namespace pg {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Another process holding the store: a backup tool or a second instance of the game.
class Locker {
public:
    // Writers only: readers of a WAL store go on reading.
    static constexpr const char* kWrites = "BEGIN EXCLUSIVE";
    // Everyone, readers too.
    static constexpr const char* kEverything =
        "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; "
        "CREATE TABLE IF NOT EXISTS locker(a); INSERT INTO locker VALUES (1)";

    // Holds the lock for `seconds` (0: until destroyed), from when the constructor returns.
    Locker(const fs::path& file, const char* sql, double seconds) {
        int ready[2];
        if (pipe(ready) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(ready[0]);
            sqlite3* db = nullptr;
            sqlite3_open(file.c_str(), &db);
            char ok = sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK ? 1 : 0;
            if (write(ready[1], &ok, 1) != 1) _exit(1);
            if (seconds > 0) {
                std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
                sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
                sqlite3_close(db);
                _exit(0);
            }
            pause();
            _exit(0);
        }
        close(ready[1]);
        char ok = 0;
        locked_ = read(ready[0], &ok, 1) == 1 && ok == 1;
        close(ready[0]);
    }
    ~Locker() { Release(); }
    Locker(const Locker&) = delete;
    Locker& operator=(const Locker&) = delete;
    bool locked() const { return locked_; }
    void Release() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    // Waits for a timed lock to end by itself.
    void Wait() {
        if (pid_ <= 0) return;
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    bool locked_ = false;
};

class StoreLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = test::FreshStoreFolder("pg-lock-");
        StoredSettings s(dir.string());
        s.SetInt("Level", 6);
        s.SetInt("Coins", 40);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path file() const { return dir / StoredSettings::kFileName; }
    bool NothingMovedAside() const { return test::NothingMovedAside(dir); }
    fs::path dir;
};

// A write during someone else's write lock, as a win's commit is made inside one frame.
TEST_F(StoreLockTest, AWriteUnderAnotherProcesssLockTakesAFewMillisecondsAndIsSavedLater) {
    ScopedMemoryLog log;
    StoredSettings s(dir.string());
    std::vector<double> frames;
    {
        Locker locker(file(), Locker::kWrites, 0);
        ASSERT_TRUE(locker.locked());
        // PG_LOCK_FRAMES: fewer frames, to time a build whose writes wait on the lock.
        const char* frameCount = std::getenv("PG_LOCK_FRAMES");
        const int count = frameCount ? std::atoi(frameCount) : 200;
        for (int i = 0; i < count; ++i) {
            auto start = Clock::now();
            {
                StoredSettings::Batch batch(s);
                s.SetInt("Level", 7 + i % 3);
                s.SetInt("Coins", 100 + i);
            }
            frames.push_back(MsSince(start));
        }
        EXPECT_EQ(s.GetInt("Coins"), 100 + count - 1) << "the run goes on with its own writes";
        EXPECT_NE(s.notice(), "") << "the player is told the progress is not saved yet";
    }
    std::sort(frames.begin(), frames.end());
    std::printf("write under a lock: median %.3f ms, worst %.3f ms over %zu frames\n",
                frames[frames.size() / 2], frames.back(), frames.size());
    EXPECT_LT(frames.back(), 50.0) << "no write waits on the lock in the frame";
    {
        StoredSettings::Batch batch(s);  // the next commit, with the lock gone, saves them
        s.SetInt("Sound", 1);
    }
    EXPECT_EQ(s.notice(), "");
    StoredSettings again(dir.string());
    EXPECT_EQ(again.GetInt("Coins"), s.GetInt("Coins"));
    EXPECT_EQ(again.GetInt("Sound"), 1);
    EXPECT_TRUE(NothingMovedAside());
}

// A store nobody can read for a while (a tool holding it whole), at open: 4 s, then all run.
TEST_F(StoreLockTest, AStoreLockedWholeAtOpenIsNeverMovedAside) {
    for (double seconds : {4.0, 0.0}) {
        SCOPED_TRACE(seconds ? "locked for 4 s" : "locked for the whole run");
        ScopedMemoryLog log;
        Locker locker(file(), Locker::kEverything, seconds);
        ASSERT_TRUE(locker.locked());
        {
            StoredSettings s(dir.string());
            EXPECT_TRUE(s.movedAsideTo().empty());
            EXPECT_NE(s.notice(), "");
            EXPECT_EQ(s.GetInt("Level"), 6) << "the stored progress is played";
            const int coins = seconds > 0 ? 55 : 77;
            s.SetInt("Coins", coins);
            EXPECT_EQ(s.GetInt("Coins"), coins);
            if (seconds > 0) {
                locker.Wait();
                s.SetInt("Sound", 1);  // a commit after the lock: everything goes in
                EXPECT_EQ(s.notice(), "");
            }
        }
        locker.Release();
        EXPECT_TRUE(NothingMovedAside());
        StoredSettings after(dir.string());
        EXPECT_EQ(after.notice(), "");
        EXPECT_EQ(after.GetInt("Level"), 6);
        EXPECT_EQ(after.GetInt("Coins"), 55)
            << "a run that never got the store leaves it as it was";
    }
}

}  // namespace
}  // namespace pg
