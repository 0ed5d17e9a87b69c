/*
 * Runs the game on temporary data folders and checks what its SQLite settings store holds when the
 * process is killed, the folder is locked or another process holds the database. The kill test
 * repeats one scripted run in a forked child, moving the kill one commit later each time, and the
 * parent then reads the folder and boots on it. The other two tests follow the storage notice from
 * its appearance to its removal once writes go through again. The engine is dropped before a
 * folder is booted a second time or removed.
 */
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <map>

#include "integration/FlowFixture.h"
#include "platform/core/DurableDatabase.h"
#include "platform/publisher/AnalyticsStore.h"
#include "platform/publisher/HeadlessAdPresenter.h"
#include "platform/publisher/LocalPublisherServices.h"
#include "platform/publisher/PublisherFixture.h"
#include "platform/ui/Text.h"
#include "progress/ScoreManager.h"

namespace pg::test {
namespace {

// What a data folder holds, read the way the next start reads it.
struct Stored {
    // Values are kept as text whatever they mean. A key that is absent stays absent here, which
    // the consistency checks rely on.
    std::map<std::string, std::string> keys;
    int started = 0;
    int won = 0;
    // Gives 0 for a missing key as well as for a stored 0, so checks that must tell the two apart
    // use keys.count instead.
    int Int(const std::string& key) const {
        auto it = keys.find(key);
        return it == keys.end() ? 0 : std::atoi(it->second.c_str());
    }
};

// The game with the local publisher, whose analytics live in the settings' file.
class KillHarnessTest : public FlowTest {
protected:
    // Boot has to come first, since the publisher is built on the engine it makes and on that
    // engine's settings.
    void BootLocal(const std::string& dataDir) {
        Boot(dataDir);
        LocalPublisherConfig config;
        // Fixed, because the kill test compares one run with the next and needs them to repeat.
        config.seed = 7;
        Tessaly::Install(*engine, std::make_unique<LocalPublisherServices>(
                                      config, engine->settings(), dataDir,
                                      std::make_unique<HeadlessAdPresenter>(
                                          HeadlessAdPresenter::Policy::Manual, 1.0)));
        publisher = nullptr;
    }
    // A first run, whose level 1 is started and won.
    void FirstRunAndAWin(const std::string& dataDir) {
        BootLocal(dataDir);
        StartApp();
        RunFrames(12);
        PlayManager::instance->StartGame();
        PlayManager::instance->LevelComplete();
        RunFrames(2);
    }
    // Runs the first run and the win in a child killed right after its nth commit; false when
    // the child got to the end first.
    bool KilledAfter(int n, const std::string& dataDir) {
        // The kill takes down the whole process, so the run needs one of its own; the folder is
        // all that comes back besides the exit status.
        pid_t child = fork();
        if (child == 0) {
            Log::SetStderrEnabled(false);
            // Set before the boot, so that commits made while the store is being opened count too.
            DurableDatabase::KillAfterCommits(n);
            FirstRunAndAWin(dataDir);
            // Leaves without destructors or exit handlers, so no orderly shutdown adds writes
            // after the win.
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        if (WIFSIGNALED(status)) {
            // Death by another signal, such as a crash, fails here but still counts as a kill, and
            // the caller goes on to read the folder.
            EXPECT_EQ(WTERMSIG(status), SIGKILL);
            return true;
        }
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child failed";
        return false;
    }
    static Stored Read(const std::string& dataDir) {
        Stored out;
        // Declared ahead of the AnalyticsStore that uses it, so it is destroyed after it. Both are
        // gone on return, before the next boot opens the folder.
        StoredSettings settings(dataDir);
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(settings.connection(), "SELECT key, value FROM settings", -1, &stmt,
                           nullptr);
        // If the prepare fails, for instance because an early kill left no settings table, stmt
        // stays null: the loop is skipped, finalize does nothing and keys stays empty.
        while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
            const unsigned char* v = sqlite3_column_text(stmt, 1);
            out.keys[reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))] =
                v ? reinterpret_cast<const char*>(v) : "";
        }
        sqlite3_finalize(stmt);
        AnalyticsStore analytics(settings, "");
        for (const auto& row : analytics.ReadAll()) {
            // Each comparison adds 0 or 1. A finished row without a completed value counts as not
            // won.
            out.started += row.event == AnalyticsStore::kGameStarted;
            out.won += row.event == AnalyticsStore::kGameFinished && row.completed.value_or(false);
        }
        return out;
    }
};

TEST_F(KillHarnessTest, AKillAtEveryCommitOfAFirstRunAndAWinLeavesAConsistentStore) {
    int trials = 0, lost = 0;
    Stored before;
    Stored finished;
    // Ends at the first n the child outlives. If a run made 8 commits, n = 1 to 8 would be killed
    // and n = 9 would fill finished. The cap stops an endless loop; reaching it leaves finished
    // empty and fails the checks below.
    for (int n = 1; n < 100; ++n) {
        TempDir dir;
        if (!KilledAfter(n, dir.path)) {
            finished = Read(dir.path);
            break;
        }
        ++trials;
        SCOPED_TRACE("killed after commit " + std::to_string(n));
        Stored now = Read(dir.path);
        // The first-run defaults are all there or none is.
        bool firstRunDone = now.Int("First Time") == 1;
        EXPECT_EQ(now.keys.count("Sound") == 1, firstRunDone);
        EXPECT_EQ(now.keys.count("Level") == 1, firstRunDone);
        if (firstRunDone) {
            EXPECT_EQ(now.Int("Sound"), 1);
            EXPECT_EQ(now.Int(Application::version()), 1);
            // Each won game raised the level, and no level was raised without its row.
            EXPECT_EQ(now.Int("Level"), 1 + now.won);
        }
        // The start is recorded before the win, so a kill between them leaves one started game and
        // no won one.
        EXPECT_LE(now.won, now.started);
        // Whatever an earlier kill found committed, a later one finds too.
        for (const auto& [key, value] : before.keys)
            lost += now.keys.count(key) == 0;
        // These add 1 for each value that went backwards. In the first trial before is empty, so
        // nothing can count as lost.
        lost += now.started < before.started;
        lost += now.won < before.won;
        lost += now.Int("Level") < before.Int("Level");
        before = now;

        // The next start finishes what the killed one left and loses nothing.
        BootLocal(dir.path);
        StartApp();
        EXPECT_EQ(settings().GetInt("First Time"), 1);
        EXPECT_EQ(settings().GetInt("Sound"), 1);
        // Holds for a kill before the defaults too: now.won is 0 and the new start must write
        // level 1.
        EXPECT_EQ(settings().GetInt("Level"), 1 + now.won);
        EXPECT_EQ(ScoreManager::level, 1 + now.won);
        // Must go before dir does at the end of this pass, as the engine still has the folder's
        // store open.
        engine.reset();
    }
    EXPECT_GE(trials, 5) << "tables, cohort, first run, start and win are commits of their own";
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(finished.won, 1);
    EXPECT_EQ(finished.Int("Level"), 2);
    // Here before is the state after the last kill, so equal keys mean the clean run wrote no
    // setting beyond that commit.
    EXPECT_EQ(before.keys, finished.keys) << "the last commit is the last write";
    std::printf("kill trials: %d, lost writes: %d\n", trials, lost);
}

TEST_F(KillHarnessTest, AStoreThatCannotBeSavedSaysSoOnTheStartScreen) {
    TempDir dir;
    BootLocal(dir.path);
    StartApp();
    settings().SetInt("Level", 4);
    // Closes the store with level 4 in it before the folder is locked.
    engine.reset();
    // An immutable folder takes no new files, such as a SQLite journal. Setting the flag needs
    // privileges, so an ordinary user gets a skip.
    if (std::system(("chattr +i '" + dir.path + "' 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "no way to lock the folder here";
    log->Clear();
    BootLocal(dir.path);
    StartApp();
    // Unlocked ahead of the assertions, since a failed ASSERT returns at once and the folder could
    // not then be removed.
    std::system(("chattr -i '" + dir.path + "'").c_str());
    EXPECT_EQ(ScoreManager::level, 4) << "the stored progress is played";
    GameObject* notice = GameObject::Find("Storage Notice");
    ASSERT_TRUE(notice);
    EXPECT_TRUE(notice->activeInHierarchy());
    EXPECT_EQ(notice->GetComponent<Text>()->text, settings().notice());
    EXPECT_NE(settings().notice(), "");
    EXPECT_TRUE(log->ContainsSubstring("written to it once it can be"));

    engine.reset();
    BootLocal(dir.path);
    StartApp();
    EXPECT_EQ(GameObject::Find("Storage Notice"), nullptr) << "saved again: no notice";
}

TEST_F(KillHarnessTest, AWriteTheStoreDoesNotTakeIsShownAndGoesInOnceItCan) {
    TempDir dir;
    BootLocal(dir.path);
    StartApp();
    RunFrames(2);
    ASSERT_EQ(GameObject::Find("Storage Notice"), nullptr);
    // Another process takes the store's write lock, as a second instance does.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t locker = fork();
    if (locker == 0) {
        sqlite3* db = nullptr;
        sqlite3_open((dir.path + "/settings.db").c_str(), &db);
        // The result goes through the pipe, so the parent's write cannot run before the lock is
        // held.
        char ok = sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
        if (write(ready[1], &ok, 1) != 1) _exit(1);
        // Keeps the lock until the parent's SIGKILL; the system frees file locks when their
        // process dies.
        pause();
        _exit(0);
    }
    char ok = 0;
    ASSERT_EQ(read(ready[0], &ok, 1), 1);
    ASSERT_TRUE(ok);
    settings().SetInt("Coins", 321);
    RunFrames(2);
    GameObject* notice = GameObject::Find("Storage Notice");
    ASSERT_TRUE(notice) << "the player sees that it is not saved";
    EXPECT_EQ(notice->GetComponent<Text>()->text, settings().notice());
    kill(locker, SIGKILL);
    waitpid(locker, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
    // Retried from the frame once a second, with no further write needed.
    for (int i = 0; i < 30 && notice->activeSelf(); ++i) {
        usleep(100 * 1000);
        RunFrames(1);
    }
    EXPECT_EQ(GameObject::Find("Storage Notice"), nullptr);
    sqlite3* db = nullptr;
    // A separate read-only connection sees what is in the file, where settings() could answer from
    // memory.
    sqlite3_open_v2((dir.path + "/settings.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT value FROM settings WHERE key = 'Coins'", -1, &stmt, nullptr);
    EXPECT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(stmt, 0), 321) << "in the file, not only in memory";
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

}  // namespace
}  // namespace pg::test
