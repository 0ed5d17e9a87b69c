#include "platform/core/DurableDatabase.h"

#include <sqlite3.h>
#include <unistd.h>

#include <csignal>
#include <ctime>
#include <filesystem>
#include <thread>
#include <vector>

#include "platform/core/Log.h"

namespace pg {

int DurableDatabase::killAfterCommits_ = 0;
void (*DurableDatabase::commitListener_)() = nullptr;
int DurableDatabase::commits_ = 0;
int DurableDatabase::asideCounter_ = 0;
const char* DurableDatabase::vfs_ = nullptr;
std::chrono::milliseconds DurableDatabase::openWait_{2000};

namespace {
constexpr const char* kSuffixes[] = {"", "-wal", "-shm"};
// The longest a statement in a frame waits for another connection's lock.
constexpr int kLockWaitMs = 1;
constexpr auto kRetryEvery = std::chrono::seconds(1);

bool IsBusy(int rc) {
    rc &= 0xff;
    return rc == SQLITE_BUSY || rc == SQLITE_LOCKED;
}

// What SQLite says of a file that is not (or no longer) a store: the only reason to move it.
bool IsBroken(int rc) {
    rc &= 0xff;
    return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB;
}

// A write that failed over the statement itself, not over the file: holding it back would
// only fail again.
bool IsOwnFault(int rc) {
    rc &= 0xff;
    return rc == SQLITE_ERROR || rc == SQLITE_CONSTRAINT || rc == SQLITE_MISMATCH ||
           rc == SQLITE_TOOBIG || rc == SQLITE_RANGE || rc == SQLITE_MISUSE || rc == SQLITE_AUTH;
}

int ErrorCode(sqlite3* db) {
    return db ? sqlite3_extended_errcode(db) : SQLITE_NOMEM;
}

bool AnyExists(const std::string& base) {
    std::error_code ec;
    for (const char* suffix : kSuffixes) {
        // An error counts as existing, so a path that cannot be examined is not taken for a free
        // one.
        if (std::filesystem::exists(base + suffix, ec) || ec) return true;
    }
    return false;
}

// A read-only URI for a path: the few characters a URI gives a meaning to are escaped.
std::string ImmutableUri(const std::string& path) {
    std::string uri = "file:";
    for (char c : path) {
        if (c == '?' || c == '#' || c == '%') {
            static const char* hex = "0123456789ABCDEF";
            // Percent-encoded as two hex digits: '#' is 0x23 and becomes %23.
            uri += '%';
            uri += hex[(static_cast<unsigned char>(c) >> 4) & 15];
            uri += hex[static_cast<unsigned char>(c) & 15];
        } else {
            uri += c;
        }
    }
    // immutable promises SQLite that the file will not change, so it takes no locks and needs no
    // side files; a WAL is then ignored.
    return uri + "?immutable=1";
}

// Copies the main database of `from` into `to`; false when `from` cannot be read.
bool CopyDatabase(sqlite3* from, sqlite3* to) {
    sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
    if (!backup) return false;
    // -1 copies all pages in one step; a busy or locked result is not SQLITE_DONE and counts as
    // failure.
    int rc = sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
    return rc == SQLITE_DONE;
}
}  // namespace

DurableDatabase::DurableDatabase(std::string what, Setup setup, Teardown teardown)
    : what_(std::move(what)), setup_(std::move(setup)), teardown_(std::move(teardown)) {}

DurableDatabase::~DurableDatabase() {
    // The last chance for what the run kept in memory.
    if (standIn_ && depth_ == 0) Flush();
    Close();
}

bool DurableDatabase::Exec(sqlite3* db, const char* sql, std::string& reason) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        reason = err ? err : sqlite3_errmsg(db);
        sqlite3_free(err);
        return false;
    }
    return true;
}

// Restarts the count. Call it before Open, since the hook is installed there only if a limit or a
// listener is already set.
void DurableDatabase::KillAfterCommits(int n) {
    killAfterCommits_ = n;
    commits_ = 0;
}

void DurableDatabase::SetCommitListener(void (*listener)()) {
    commitListener_ = listener;
}

void DurableDatabase::UseVfs(const char* name) {
    vfs_ = name;
}

void DurableDatabase::SetOpenWait(std::chrono::milliseconds wait) {
    openWait_ = wait;
}

void DurableDatabase::InstallCommitCounter() {
    // SQLite's automatic checkpoints use the same hook, so installing one replaces them; without a
    // limit or listener they stay on.
    if (killAfterCommits_ <= 0 && !commitListener_) return;
    // Called once the commit is in the synced WAL: the kill lands right after it is durable.
    sqlite3_wal_hook(
        db_,
        [](void*, sqlite3*, const char*, int) {
            // With a limit of 3 the third commit, counted over all databases, ends the process
            // before the listener hears of it.
            if (killAfterCommits_ > 0 && ++commits_ == killAfterCommits_) std::raise(SIGKILL);
            if (commitListener_) commitListener_();
            return SQLITE_OK;
        },
        nullptr);
}

void DurableDatabase::SetNotice(std::string notice) {
    if (notice == notice_) return;
    notice_ = std::move(notice);
    ++noticeRevision_;
}

void DurableDatabase::Open(const std::string& dataDir, const std::string& fileName) {
    std::string reason;
    Close();
    path_.clear();
    dataDir_ = dataDir;
    movedAside_.clear();
    SetNotice("");
    pending_.clear();
    standIn_ = false;
    writeBack_ = true;
    if (dataDir.empty()) {
        TryOpen(":memory:", reason);
        return;
    }
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    path_ = dataDir + "/" + fileName;
    const auto giveUp = std::chrono::steady_clock::now() + openWait_;
    int rc = TryOpen(path_, reason);
    // Another process's lock (a backup tool, a second instance) ends: wait for it a while.
    while (IsBusy(rc) && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        rc = TryOpen(path_, reason);
    }
    if (rc == SQLITE_OK) return;
    bool broken = IsBroken(rc) && AnyExists(path_);
    if (broken && MoveAside(reason)) {
        rc = TryOpen(path_, reason);
        if (rc == SQLITE_OK) return;
        broken = false;
    }

    // Memory stands in for the file, holding what it can read of it.
    std::string copyReason;
    const bool exists = AnyExists(path_);
    const bool copied = exists && CopyIntoMemory(copyReason);
    // A broken file is not written over, nor one whose data could not be read: what memory
    // holds then is not the player's progress.
    writeBack_ = !broken && (copied || !exists);
    if (!copied) TryOpen(":memory:", copyReason);
    standIn_ = true;
    if (writeBack_) {
        Log::Error(what_ + ": " + path_ + " cannot be used now (" + reason + "); " +
                   (copied ? "read into memory" : "kept in memory") +
                   ", its changes are written to it once it can be");
        SetNotice(IsBusy(rc)                   ? "Progress is not saved yet: another "
                                                 "program is using it. Trying again."
                  : (rc & 0xff) == SQLITE_FULL ? "Progress is not saved yet: the disk is full. "
                                                 "Trying again."
                                               : "Progress is not saved yet: " + dataDir +
                                                     " cannot be written. Trying again.");
    } else {
        Log::Error(what_ + ": " + path_ + " cannot be used (" + reason + "); " +
                   (copied
                        ? "it is kept as it is and read into memory"
                        : "it cannot be read either (" + copyReason + "), keeping it in memory") +
                   "; nothing this run changes will be saved");
        SetNotice(copied ? "Progress cannot be saved: " + dataDir + " cannot be written."
                         : "Progress cannot be read or saved: " + dataDir + " is not usable now.");
    }
}

void DurableDatabase::Close() {
    if (teardown_) teardown_();
    if (db_) sqlite3_close(db_);
    if (file_) sqlite3_close(file_);
    db_ = file_ = nullptr;
    depth_ = 0;
    transaction_.clear();
}

int DurableDatabase::Check(std::string& reason) {
    sqlite3_stmt* check = nullptr;
    int rc = sqlite3_prepare_v2(db_, "PRAGMA integrity_check", -1, &check, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(check);
    const unsigned char* result = rc == SQLITE_ROW ? sqlite3_column_text(check, 0) : nullptr;
    if (rc == SQLITE_ROW) {
        rc = SQLITE_OK;
        if (!result || std::string(reinterpret_cast<const char*>(result)) != "ok") {
            reason = std::string("integrity_check: ") +
                     (result ? reinterpret_cast<const char*>(result) : "no answer");
            rc = SQLITE_CORRUPT;
        }
    } else {
        reason = sqlite3_errmsg(db_);
        rc = ErrorCode(db_);
    }
    sqlite3_finalize(check);
    return rc;
}

int DurableDatabase::TryOpen(const std::string& path, std::string& reason) {
    Close();
    int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                             path == ":memory:" ? nullptr : vfs_);
    if (rc != SQLITE_OK) {
        reason = db_ ? sqlite3_errmsg(db_) : "out of memory";
        rc = ErrorCode(db_);
        Close();
        return rc;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kLockWaitMs);
    InstallCommitCounter();
    rc =
        Exec(db_, "PRAGMA journal_mode=WAL", reason) && Exec(db_, "PRAGMA synchronous=FULL", reason)
            ? Check(reason)
            : ErrorCode(db_);
    if (rc == SQLITE_OK && setup_ && !setup_(db_, reason)) {
        // A schema of another shape is as unusable as a corrupt file; a lock or a full disk
        // is not.
        rc = ErrorCode(db_);
        if (rc == SQLITE_OK || IsOwnFault(rc)) rc = SQLITE_CORRUPT;
    }
    if (rc != SQLITE_OK) {
        if (reason.empty()) reason = sqlite3_errmsg(db_);
        Close();
    }
    return rc;
}

bool DurableDatabase::MoveAside(const std::string& reason) {
    // Seconds, process and a count: two stores broken in one second keep both.
    const std::string stem = path_ + ".broken-" + std::to_string(std::time(nullptr)) + "-" +
                             std::to_string(static_cast<long>(getpid())) + "-";
    std::string aside;
    // The counter moves on until none of the three names is taken, so no earlier set is
    // overwritten.
    do {
        aside = stem + std::to_string(++asideCounter_);
    } while (AnyExists(aside));
    std::vector<std::string> moved;
    for (const char* suffix : kSuffixes) {
        std::error_code ec;
        std::string from = path_ + suffix;
        // A missing side file is normal: SQLite removes both when the last connection closes
        // cleanly.
        if (!std::filesystem::exists(from, ec)) continue;
        std::filesystem::rename(from, aside + suffix, ec);
        if (ec) {
            // A WAL left beside a fresh file would be replayed into it: all go, or none.
            for (const std::string& s : moved) {
                std::error_code back;
                std::filesystem::rename(aside + s, path_ + s, back);
            }
            Log::Error(what_ + " at " + path_ + " could not be used (" + reason +
                       ") and could not be moved aside to " + aside + suffix + " (" + ec.message() +
                       ")");
            return false;
        }
        moved.push_back(suffix);
    }
    movedAside_ = aside;
    Log::Error(what_ + " at " + path_ + " could not be used (" + reason + "); moved aside to " +
               aside + " and starting afresh");
    return true;
}

bool DurableDatabase::CopyIntoMemory(std::string& reason) {
    Close();
    sqlite3* source = nullptr;
    bool copied = false;
    // Plainly first, so that a WAL still beside it is read; as immutable when that needs writes
    // or another process holds the file whole.
    for (bool immutable : {false, true}) {
        if (copied) break;
        std::string name = immutable ? ImmutableUri(path_) : path_;
        int flags = SQLITE_OPEN_READONLY | (immutable ? SQLITE_OPEN_URI : 0);
        if (sqlite3_open_v2(name.c_str(), &source, flags, vfs_) == SQLITE_OK) {
            sqlite3_busy_timeout(source, kLockWaitMs);
            if (sqlite3_open(":memory:", &db_) == SQLITE_OK) copied = CopyDatabase(source, db_);
            if (!copied) reason = sqlite3_errmsg(source);
        } else {
            reason = source ? sqlite3_errmsg(source) : "out of memory";
        }
        sqlite3_close(source);
        source = nullptr;
        if (!copied) Close();
    }
    if (copied && setup_ && !setup_(db_, reason)) copied = false;
    if (!copied) Close();
    return copied;
}

void DurableDatabase::HoldBack(int rc, const std::string& reason) {
    // The owner's statements belong to the file's connection, which stays open for the retry.
    if (teardown_) teardown_();
    sqlite3* memory = nullptr;
    bool copied = sqlite3_open(":memory:", &memory) == SQLITE_OK && CopyDatabase(db_, memory);
    if (!copied) {
        // Nothing to go on with in memory: the file stays in use and this write is lost.
        sqlite3_close(memory);
        std::string setupReason;
        if (setup_) setup_(db_, setupReason);
        Log::Error(what_ + ": a write to " + path_ + " was lost (" + reason + ")");
        SetNotice("A change could not be saved: " + dataDir_ + " cannot be written.");
        return;
    }
    file_ = db_;
    db_ = memory;
    standIn_ = true;
    std::string setupReason;
    if (setup_) setup_(db_, setupReason);
    Log::Error(what_ + ": " + path_ + " does not take writes now (" + reason +
               "); they are kept in memory and written to it once it can be");
    SetNotice(IsBusy(rc) ? "Progress is not saved yet: another program is "
                           "using it. Trying again."
              : (rc & 0xff) == SQLITE_FULL
                  ? "Progress is not saved yet: the disk is full. "
                    "Trying again."
                  : "Progress is not saved yet: " + dataDir_ + " cannot be written. Trying again.");
}

bool DurableDatabase::Apply(sqlite3* db, const std::string& sql, std::string& reason, int& rc) {
    bool ok = Exec(db, sql.c_str(), reason);
    rc = ok ? SQLITE_OK : ErrorCode(db);
    return ok;
}

bool DurableDatabase::Step(sqlite3_stmt* stmt, std::string& reason) {
    if (!db_ || !stmt) {
        reason = "not open";
        return false;
    }
    // The statement as text, to write again later; taken before a hold-back finalises it.
    char* expanded = standIn_ && !writeBack_ ? nullptr : sqlite3_expanded_sql(stmt);
    std::string sql = expanded ? expanded : "";
    sqlite3_free(expanded);
    int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    if (rc == SQLITE_ROW || rc == SQLITE_DONE) {
        if (standIn_) {
            if (writeBack_ && !sql.empty()) pending_.push_back(std::move(sql));
            if (depth_ == 0) Flush();
        } else if (!sqlite3_get_autocommit(db_)) {
            transaction_.push_back(std::move(sql));
        }
        return true;
    }
    reason = sqlite3_errmsg(db_);
    rc = ErrorCode(db_);
    if (standIn_ || IsOwnFault(rc) || sql.empty()) return false;
    std::vector<std::string> kept = std::move(transaction_);
    transaction_.clear();
    kept.push_back(std::move(sql));
    if (!sqlite3_get_autocommit(db_)) {
        std::string ignored;
        Exec(db_, "ROLLBACK", ignored);
    }
    HoldBack(rc, reason);
    if (!standIn_) return false;
    for (const std::string& write : kept) {
        int applied = SQLITE_OK;
        if (Apply(db_, write, reason, applied)) pending_.push_back(write);
    }
    return true;
}

bool DurableDatabase::Run(const char* sql, std::string& reason) {
    sqlite3_stmt* stmt = nullptr;
    if (!db_ || sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        reason = db_ ? sqlite3_errmsg(db_) : "not open";
        return false;
    }
    bool ok = Step(stmt, reason);
    sqlite3_finalize(stmt);
    return ok;
}

bool DurableDatabase::Flush() {
    if (!standIn_) return true;
    if (!writeBack_) return false;
    std::string reason;
    if (!file_) {
        // Open the file as at the start, keeping the memory connection aside meanwhile.
        sqlite3* memory = db_;
        const int depth = depth_;
        db_ = nullptr;
        auto teardown = std::move(teardown_);
        auto setup = std::move(setup_);
        teardown_ = nullptr;
        setup_ = nullptr;
        int rc = TryOpen(path_, reason);
        teardown_ = std::move(teardown);
        setup_ = std::move(setup);
        file_ = rc == SQLITE_OK ? db_ : nullptr;
        db_ = memory;
        depth_ = depth;
        if (!file_) return false;
    }
    // The owner's statements move to the file's connection; its setup makes any table missing.
    if (teardown_) teardown_();
    bool ok = !setup_ || setup_(file_, reason);
    int rc = SQLITE_OK;
    ok = ok && Apply(file_, "BEGIN IMMEDIATE", reason, rc);
    for (size_t i = 0; ok && i < pending_.size(); ++i) {
        if (!Apply(file_, pending_[i], reason, rc) && !IsOwnFault(rc)) ok = false;
        if (rc != SQLITE_OK && IsOwnFault(rc))
            Log::Error(what_ + ": a kept write does not go in (" + reason + "): " + pending_[i]);
    }
    ok = ok && Apply(file_, "COMMIT", reason, rc);
    if (!ok) {
        std::string ignored;
        if (!sqlite3_get_autocommit(file_)) Exec(file_, "ROLLBACK", ignored);
        if (teardown_) teardown_();
        if (setup_) setup_(db_, ignored);
        return false;
    }
    Log::Info(what_ + ": the " + std::to_string(pending_.size()) +
              " writes kept in memory are now in " + path_);
    sqlite3_close(db_);
    db_ = file_;
    file_ = nullptr;
    standIn_ = false;
    pending_.clear();
    SetNotice("");
    return true;
}

void DurableDatabase::Retry() {
    if (!standIn_ || !writeBack_ || depth_ > 0) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - lastRetry_ < kRetryEvery) return;
    lastRetry_ = now;
    Flush();
}

void DurableDatabase::Begin() {
    if (!db_ || depth_++ > 0) return;
    transaction_.clear();
    if (standIn_) return;  // the kept writes go to the file in one commit anyway
    std::string reason;
    if (Exec(db_, "BEGIN IMMEDIATE", reason)) return;
    const int rc = ErrorCode(db_);
    if (IsOwnFault(rc)) {
        Log::Error(what_ + ": cannot start a transaction: " + reason);
        return;
    }
    HoldBack(rc, reason);
}

bool DurableDatabase::End() {
    if (!db_ || depth_ == 0 || --depth_ > 0) return true;
    if (standIn_) return Flush();
    if (sqlite3_get_autocommit(db_)) return true;  // Begin failed, each write went alone
    std::string reason;
    if (Exec(db_, "COMMIT", reason)) {
        transaction_.clear();
        return true;
    }
    const int rc = ErrorCode(db_);
    std::vector<std::string> kept = std::move(transaction_);
    transaction_.clear();
    std::string ignored;
    Exec(db_, "ROLLBACK", ignored);
    if (!IsOwnFault(rc)) {
        HoldBack(rc, reason);
        if (standIn_) {
            for (const std::string& write : kept) {
                int applied = SQLITE_OK;
                if (Apply(db_, write, ignored, applied)) pending_.push_back(write);
            }
            return false;
        }
    }
    Log::Error(what_ + ": the writes of a transaction were not saved: " + reason);
    return false;
}

}  // namespace pg
