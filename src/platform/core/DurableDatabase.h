#pragma once
#include <chrono>
#include <functional>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace pg {

// A SQLite file in the data folder whose every commit is durable when the call returns (WAL,
// synchronous=FULL) and which is checked in full (integrity_check: the stores are tiny) when
// opened. Only a file SQLite finds corrupt (or not a database), that fails its check or does
// not take its owner's schema is moved aside together with its -wal and -shm files (never
// deleted, never over another one) and a fresh one made; one that cannot be moved aside is
// read into memory for the run and nothing is written back to it.
//
// A file that is merely busy (another process holds it), on a full disk or failing with I/O
// errors is the player's progress all the same: it is waited for at open, then read into
// memory as it is, and the run's writes are kept there and written to the file in one commit
// as soon as it takes them (at the next commit, or Retry). No write waits more than a few
// milliseconds for a lock. While writes are held back, notice() says so. The game never stops
// over its own files.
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
    // True when no file is in use: none was asked for, or memory stands in for it.
    bool inMemory() const { return path_.empty() || standIn_; }
    const std::string& movedAsideTo() const { return movedAside_; }
    // Empty while writes reach the data folder (or none was asked for); else why they do not.
    const std::string& notice() const { return notice_; }

    // Changes with every change of notice(), for a screen that shows it.
    int noticeRevision() const { return noticeRevision_; }
    // True while some writes live only in memory, waiting for the file to take them.
    bool holdingWrites() const { return !pending_.empty(); }

    // Writes between Begin and the matching End commit together, in one transaction; nested
    // pairs join the outermost one. False when the commit did not reach the file (the writes
    // are kept in memory when the file can take them later, else rolled back).
    void Begin();
    bool End();
    bool inTransaction() const { return depth_ > 0; }

    // Every write of the owner goes through one of these, so that a write the file does not
    // take now can be kept and written later. Step runs a statement prepared on db() (and
    // resets it); Run a statement without parameters. False when it failed for good.
    bool Step(sqlite3_stmt* stmt, std::string& reason);
    bool Run(const char* sql, std::string& reason);
    // Tries again to write what is held back; at most once a second, so a frame may call it.
    void Retry();

    static bool Exec(sqlite3* db, const char* sql, std::string& reason);

    // Crash testing: the process kills itself right after the nth commit (counted over every
    // database opened from now on); 0 switches it off.
    static void KillAfterCommits(int n);
    // Fault testing: the SQLite VFS of every file opened from now on; nullptr for the default.
    static void UseVfs(const char* name);
    // How long Open waits for a busy file before reading it as it is (2 s by default).
    static void SetOpenWait(std::chrono::milliseconds wait);
    // Called after every commit of every database opened from now on, once it is in the file
    // (the browser build copies the files to persistent storage then); nullptr for none.
    static void SetCommitListener(void (*listener)());

private:
    // A SQLite result code; SQLITE_CORRUPT too for a failed check or a schema of another shape.
    int TryOpen(const std::string& path, std::string& reason);
    int Check(std::string& reason);
    void Close();
    bool MoveAside(const std::string& reason);
    // The file's contents in a database in memory; false when none could be read.
    bool CopyIntoMemory(std::string& reason);
    void InstallCommitCounter();
    // The file did not take a write (code rc): the run goes on in memory with what it holds.
    void HoldBack(int rc, const std::string& reason);
    // Writes what is held back to the file; true when it took all of it.
    bool Flush();
    bool Apply(sqlite3* db, const std::string& sql, std::string& reason, int& rc);
    void SetNotice(std::string notice);

    std::string what_;
    Setup setup_;
    Teardown teardown_;
    std::string path_;
    std::string dataDir_;
    std::string movedAside_;
    std::string notice_;
    int noticeRevision_ = 0;
    sqlite3* db_ = nullptr;    // the owner's connection: the file's, or memory while holding back
    sqlite3* file_ = nullptr;  // the file's own, while it is held back and open
    int depth_ = 0;
    // The open transaction's writes, to keep if its commit fails.
    std::vector<std::string> transaction_;
    // Written in memory only, in order, for the file once it takes writes again.
    std::vector<std::string> pending_;
    bool standIn_ = false;  // db_ is memory standing in for the file at path_
    // False when the file is never to be written this run: what memory holds is not its data.
    bool writeBack_ = true;
    std::chrono::steady_clock::time_point lastRetry_{};

    static const char* vfs_;
    static std::chrono::milliseconds openWait_;

    static int killAfterCommits_;
    static void (*commitListener_)();
    static int commits_;
    static int asideCounter_;
};

}  // namespace pg
