#pragma once
#include <functional>
#include <string>

struct sqlite3;

namespace pg {

// A SQLite file in the data folder whose every commit is durable when the call returns (WAL,
// synchronous=FULL) and which is checked in full (integrity_check: the stores are tiny) when
// opened. A file that cannot be opened, fails its check or does not take its owner's schema is
// moved aside together with its -wal and -shm files (never deleted, never over another one)
// and a fresh one is made. When it cannot be moved aside, its contents are copied into memory
// so that what it holds stays readable for the run; when no file can be made at all, the data
// lives in memory. Either way notice() says that this run's writes will not last. The game
// never stops over its own files.
class DurableDatabase {
public:
    // Creates tables and prepares statements on a fresh connection; false, with a reason, marks
    // the file as unusable.
    using Setup = std::function<bool(sqlite3* db, std::string& reason)>;
    // Finalises what Setup prepared, before the connection closes.
    using Teardown = std::function<void()>;

    // what names the data in log lines ("stored settings", "analytics").
    DurableDatabase(std::string what, Setup setup, Teardown teardown);
    ~DurableDatabase();
    DurableDatabase(const DurableDatabase&) = delete;
    DurableDatabase& operator=(const DurableDatabase&) = delete;

    // An empty folder keeps the database in memory (tests, tools).
    void Open(const std::string& dataDir, const std::string& fileName);

    sqlite3* db() const { return db_; }
    const std::string& path() const { return path_; }
    bool inMemory() const { return path_.empty(); }
    const std::string& movedAsideTo() const { return movedAside_; }
    // Empty while writes reach the data folder (or none was asked for); else why they do not.
    const std::string& notice() const { return notice_; }

    // Writes between Begin and the matching End commit together, in one transaction; nested
    // pairs join the outermost one. False when the commit failed (it is rolled back).
    void Begin();
    bool End();
    bool inTransaction() const { return depth_ > 0; }

    static bool Exec(sqlite3* db, const char* sql, std::string& reason);

    // Crash testing: the process kills itself right after the nth commit (counted over every
    // database opened from now on); 0 switches it off.
    static void KillAfterCommits(int n);
    // Called after every commit of every database opened from now on, once it is in the file
    // (the browser build copies the files to persistent storage then); nullptr for none.
    static void SetCommitListener(void (*listener)());

private:
    bool TryOpen(const std::string& path, std::string& reason);
    bool Check(std::string& reason);
    void Close();
    bool MoveAside(const std::string& reason);
    // The unusable file's contents in a database in memory; false when none could be read.
    bool CopyIntoMemory(std::string& reason);
    void InstallCommitCounter();

    std::string what_;
    Setup setup_;
    Teardown teardown_;
    std::string path_;
    std::string movedAside_;
    std::string notice_;
    sqlite3* db_ = nullptr;
    int depth_ = 0;

    static int killAfterCommits_;
    static void (*commitListener_)();
    static int commits_;
    static int asideCounter_;
};

}  // namespace pg
