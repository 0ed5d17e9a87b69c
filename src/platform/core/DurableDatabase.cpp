/*
 * Opens a SQLite database so that a bad file neither stops the run nor gets lost. Open tries the
 * file, then moves it aside and starts a new one, then reads it into memory, and last falls back
 * to an empty memory database. TryOpen accepts a database only after the integrity check and the
 * setup callback pass. Begin and End nest, and the outermost pair makes the transaction. The
 * commit counter, kill limit and listener are static, so all instances share them.
 */
#include "platform/core/DurableDatabase.h"

#include <sqlite3.h>
#include <unistd.h>

#include <csignal>
#include <ctime>
#include <filesystem>
#include <vector>

#include "platform/core/Log.h"

namespace pg {

int DurableDatabase::killAfterCommits_ = 0;
void (*DurableDatabase::commitListener_)() = nullptr;
int DurableDatabase::commits_ = 0;
int DurableDatabase::asideCounter_ = 0;

namespace {
// SQLite's main file, its write-ahead log and the log's shared index. They belong together and are
// checked and moved as a set.
constexpr const char* kSuffixes[] = {"", "-wal", "-shm"};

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

void DurableDatabase::Open(const std::string& dataDir, const std::string& fileName) {
    std::string reason;
    // path_ stays empty for a memory database. movedAside_ and notice_ tell only of the latest
    // Open.
    path_.clear();
    movedAside_.clear();
    notice_.clear();
    if (dataDir.empty()) {
        TryOpen(":memory:", reason);
        return;
    }
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    path_ = dataDir + "/" + fileName;
    if (TryOpen(path_, reason)) return;
    if (AnyExists(path_)) {
        // If the files cannot be moved they are left untouched, and their content is used from
        // memory where it can be read.
        if (!MoveAside(reason)) {
            std::string copyReason;
            if (CopyIntoMemory(copyReason)) {
                notice_ = "Progress cannot be saved: " + dataDir + " cannot be written.";
                Log::Error(what_ + ": " + path_ +
                           " is kept as it is and read into memory; nothing this run changes "
                           "will be saved");
                path_.clear();
                return;
            }
            Log::Error(what_ + ": " + path_ + " cannot be read either (" + copyReason + ")");
        } else if (TryOpen(path_, reason)) {
            return;
        }
    }
    Log::Error(what_ + ": cannot create " + path_ + " (" + reason +
               "); keeping it in memory for this run");
    notice_ = "Progress cannot be saved: " + dataDir + " cannot be written.";
    path_.clear();
    TryOpen(":memory:", reason);
}

void DurableDatabase::Close() {
    // Teardown runs while the handle is still open, because sqlite3_close refuses a connection
    // with unfinalized statements. It also runs when nothing is open and may run several times per
    // Open, so it must bear repeated calls.
    if (teardown_) teardown_();
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
    depth_ = 0;
}

// A sound database answers with the single row "ok"; otherwise the first row describes a problem
// and becomes the reason.
bool DurableDatabase::Check(std::string& reason) {
    sqlite3_stmt* check = nullptr;
    bool ok = sqlite3_prepare_v2(db_, "PRAGMA integrity_check", -1, &check, nullptr) == SQLITE_OK &&
              sqlite3_step(check) == SQLITE_ROW;
    const unsigned char* result = ok ? sqlite3_column_text(check, 0) : nullptr;
    if (ok && (!result || std::string(reinterpret_cast<const char*>(result)) != "ok")) {
        reason = std::string("integrity_check: ") +
                 (result ? reinterpret_cast<const char*>(result) : "no answer");
        ok = false;
    } else if (!ok) {
        reason = sqlite3_errmsg(db_);
    }
    // The result text belongs to the statement, so it is copied into reason before this.
    sqlite3_finalize(check);
    return ok;
}

bool DurableDatabase::TryOpen(const std::string& path, std::string& reason) {
    Close();
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        // A failed open usually still yields a handle, which carries the message and must be
        // closed; it is null only when memory ran out.
        reason = db_ ? sqlite3_errmsg(db_) : "out of memory";
        Close();
        return false;
    }
    sqlite3_busy_timeout(db_, 2000);
    // Installed before setup, so commits made by setup in WAL mode count as well.
    InstallCommitCounter();
    // The first failing step ends the chain and leaves its message in reason. FULL syncs the WAL
    // on each commit, which is what makes a commit durable.
    bool ok = Exec(db_, "PRAGMA journal_mode=WAL", reason) &&
              Exec(db_, "PRAGMA synchronous=FULL", reason) && Check(reason);
    // A schema of another shape is as unusable as a corrupt file.
    ok = ok && (!setup_ || setup_(db_, reason));
    if (!ok) {
        if (reason.empty()) reason = sqlite3_errmsg(db_);
        Close();
    }
    return ok;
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

// On success db_ is a memory copy that has passed setup, and the source file has only been read.
// Open then clears path_.
bool DurableDatabase::CopyIntoMemory(std::string& reason) {
    Close();
    sqlite3* source = nullptr;
    bool copied = false;
    // Plainly first, so that a WAL still beside it is read; as immutable when that needs writes.
    for (bool immutable : {false, true}) {
        if (copied) break;
        std::string name = immutable ? ImmutableUri(path_) : path_;
        int flags = SQLITE_OPEN_READONLY | (immutable ? SQLITE_OPEN_URI : 0);
        if (sqlite3_open_v2(name.c_str(), &source, flags, nullptr) == SQLITE_OK) {
            if (sqlite3_open(":memory:", &db_) == SQLITE_OK) copied = CopyDatabase(source, db_);
            if (!copied) reason = sqlite3_errmsg(source);
        } else {
            reason = source ? sqlite3_errmsg(source) : "out of memory";
        }
        // Closed even after a failed open, as SQLite requires; the message was taken before.
        sqlite3_close(source);
        source = nullptr;
        // Drops a partly filled copy, so the second pass starts with a new handle.
        if (!copied) Close();
    }
    if (copied && setup_ && !setup_(db_, reason)) copied = false;
    if (!copied) Close();
    return copied;
}

void DurableDatabase::Begin() {
    // Only the outermost call reaches SQLite: Begin, Begin, End, End gives one BEGIN and one
    // COMMIT. The depth rises even if BEGIN fails, so the matching End still pairs up.
    if (!db_ || depth_++ > 0) return;
    std::string reason;
    // IMMEDIATE takes the write lock now, so a conflict shows here and not at a later write.
    if (!Exec(db_, "BEGIN IMMEDIATE", reason))
        Log::Error(what_ + ": cannot start a transaction: " + reason);
}

bool DurableDatabase::End() {
    // An inner End returns true without saving anything yet; only the outermost result tells
    // whether the writes were committed.
    if (!db_ || depth_ == 0 || --depth_ > 0) return true;
    if (sqlite3_get_autocommit(db_)) return true;  // Begin failed, each write went alone
    std::string reason;
    if (Exec(db_, "COMMIT", reason)) return true;
    Log::Error(what_ + ": the writes of a transaction were not saved: " + reason);
    // A failed COMMIT can leave the transaction open, which would make the next BEGIN fail.
    Exec(db_, "ROLLBACK", reason);
    return false;
}

}  // namespace pg
