#include "platform/core/DurableDatabase.h"

#include <sqlite3.h>

#include <ctime>
#include <filesystem>

#include "platform/core/Log.h"

namespace pg {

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

void DurableDatabase::Open(const std::string& dataDir, const std::string& fileName) {
    std::string reason;
    path_.clear();
    if (dataDir.empty()) {
        TryOpen(":memory:", reason);
        return;
    }
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    path_ = dataDir + "/" + fileName;
    if (TryOpen(path_, reason)) return;
    MoveAside(reason);
    if (TryOpen(path_, reason)) return;
    Log::Error(what_ + ": cannot create " + path_ + " (" + reason +
               "); keeping it in memory for this run");
    path_.clear();
    TryOpen(":memory:", reason);
}

void DurableDatabase::Close() {
    if (teardown_) teardown_();
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

bool DurableDatabase::TryOpen(const std::string& path, std::string& reason) {
    Close();
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        reason = db_ ? sqlite3_errmsg(db_) : "out of memory";
        Close();
        return false;
    }
    sqlite3_busy_timeout(db_, 2000);
    bool ok = Exec(db_, "PRAGMA journal_mode=WAL", reason) &&
              Exec(db_, "PRAGMA synchronous=FULL", reason);
    if (ok) {
        sqlite3_stmt* check = nullptr;
        ok = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr) == SQLITE_OK &&
             sqlite3_step(check) == SQLITE_ROW;
        const unsigned char* result = ok ? sqlite3_column_text(check, 0) : nullptr;
        if (ok && (!result || std::string(reinterpret_cast<const char*>(result)) != "ok")) {
            reason = std::string("quick_check: ") +
                     (result ? reinterpret_cast<const char*>(result) : "no answer");
            ok = false;
        } else if (!ok) {
            reason = sqlite3_errmsg(db_);
        }
        sqlite3_finalize(check);
    }
    // A schema of another shape is as unusable as a corrupt file.
    ok = ok && (!setup_ || setup_(db_, reason));
    if (!ok) {
        if (reason.empty()) reason = sqlite3_errmsg(db_);
        Close();
    }
    return ok;
}

void DurableDatabase::MoveAside(const std::string& reason) {
    std::string aside = path_ + ".broken-" + std::to_string(std::time(nullptr));
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm"}) {
        std::string from = path_ + suffix;
        if (std::filesystem::exists(from, ec)) std::filesystem::rename(from, aside + suffix, ec);
    }
    movedAside_ = aside;
    Log::Error(what_ + " at " + path_ + " could not be used (" + reason + "); moved aside to " +
               aside + " and starting afresh");
}

}  // namespace pg
