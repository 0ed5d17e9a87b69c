/*
 * Keeps typed values in one SQLite table through two long-lived prepared statements, select_ and
 * upsert_. The database object calls Setup with a connection and Finalize to let go of it, so
 * these pointers are null while nothing is open. Getters share ReadRow, which leaves select_ on
 * its row; they copy the value out and then reset the statement. Setters share Write, and changes
 * run through database_ so that an open Batch covers them.
 */
#include "platform/core/StoredSettings.h"

#include <sqlite3.h>

#include <algorithm>

#include "platform/core/Log.h"

namespace pg {

// Both callbacks capture this, and Open runs in the body, once every member exists.
StoredSettings::StoredSettings(const std::string& dataDir)
    : database_(
          "stored settings", [this](sqlite3* db, std::string& reason) { return Setup(db, reason); },
          [this] { Finalize(); }) {
    database_.Open(dataDir, kFileName);
}

StoredSettings::~StoredSettings() = default;

StoredSettings::Batch::Batch(StoredSettings& settings) : settings_(settings) {
    settings_.database_.Begin();
}

StoredSettings::Batch::~Batch() {
    Commit();
}

bool StoredSettings::Batch::Commit() {
    // A repeated call, such as the destructor's after an explicit Commit, returns true whatever
    // the first one returned.
    if (!open_) return true;
    // Cleared before End, so each Begin is matched by one End even when the commit fails.
    open_ = false;
    return settings_.database_.End();
}

bool StoredSettings::Setup(sqlite3* db, std::string& reason) {
    db_ = db;
    return DurableDatabase::Exec(db,
                                 "CREATE TABLE IF NOT EXISTS settings ("
                                 "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)",
                                 reason) &&
           Prepare(&select_, "SELECT kind, value FROM settings WHERE key = ?1") &&
           Prepare(&upsert_,
                   "INSERT INTO settings (key, kind, value) VALUES (?1, ?2, ?3) "
                   "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value");
}

// sqlite3_finalize accepts null, so this also works after a Setup that stopped halfway. Nulling
// the pointers makes later reads return defaults and later writes report.
void StoredSettings::Finalize() {
    sqlite3_finalize(select_);
    sqlite3_finalize(upsert_);
    select_ = upsert_ = nullptr;
    db_ = nullptr;
}

bool StoredSettings::Prepare(sqlite3_stmt** stmt, const char* sql) {
    return sqlite3_prepare_v2(db_, sql, -1, stmt, nullptr) == SQLITE_OK;
}

void StoredSettings::Report(const std::string& what) {
    Log::Error("stored settings: " + what + ": " + (db_ ? sqlite3_errmsg(db_) : "not open"));
}

// The caller must read its column before resetting select_, and resets it after a false result
// too.
bool StoredSettings::ReadRow(const std::string& key, Kind kind) {
    if (!select_) return false;
    // SQLite refuses to bind to a statement that has been stepped and not reset.
    sqlite3_reset(select_);
    sqlite3_bind_text(select_, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(select_);
    if (rc == SQLITE_DONE) return false;
    if (rc != SQLITE_ROW) {
        Report("reading \"" + key + "\"");
        return false;
    }
    // A key written by SetFloat and read by GetInt ends here, silently, and reads as 0.
    if (sqlite3_column_int(select_, 0) != kind) return false;
    int type = sqlite3_column_type(select_, 1);
    int expected = kind == kInt ? SQLITE_INTEGER : kind == kFloat ? SQLITE_FLOAT : SQLITE_TEXT;
    // The kind matched but the storage class did not. A NaN float also lands here, since SQLite
    // stores it as NULL.
    if (type != expected) {
        Log::Error("stored settings: the value of \"" + key +
                   "\" is corrupt; reading it as absent");
        return false;
    }
    if (kind == kInt) {
        sqlite3_int64 v = sqlite3_column_int64(select_, 1);
        // SQLite integers have 64 bits and sqlite3_column_int keeps the low 32, so without this
        // check 4294967297 would read as 1.
        if (v < INT32_MIN || v > INT32_MAX) {
            Log::Error("stored settings: the value of \"" + key +
                       "\" is out of range; reading it as absent");
            return false;
        }
    }
    return true;
}

int StoredSettings::GetInt(const std::string& key) {
    int v = ReadRow(key, kInt) ? sqlite3_column_int(select_, 1) : 0;
    // Ends the read; a statement left on its row would keep a read transaction open.
    if (select_) sqlite3_reset(select_);
    return v;
}

int StoredSettings::GetInt(const std::string& key, int min, int max) {
    const int stored = GetInt(key);
    // Needs min <= max, as std::clamp does.
    const int value = std::clamp(stored, min, max);
    // An absent key reads 0, so with a range of 1..10 it returns 1 unlogged, while a stored 15
    // returns 10 and is logged.
    if (value != stored && HasKey(key)) {
        Log::Error("stored settings: \"" + key + "\" is " + std::to_string(stored) + ", outside " +
                   std::to_string(min) + ".." + std::to_string(max) + "; reading it as " +
                   std::to_string(value));
    }
    return value;
}

float StoredSettings::GetFloat(const std::string& key) {
    float v = ReadRow(key, kFloat) ? static_cast<float>(sqlite3_column_double(select_, 1)) : 0.0f;
    if (select_) sqlite3_reset(select_);
    return v;
}

std::string StoredSettings::GetString(const std::string& key) {
    std::string v;
    if (ReadRow(key, kString)) {
        const unsigned char* text = sqlite3_column_text(select_, 1);
        int bytes = sqlite3_column_bytes(select_, 1);
        // Copied by byte count, so embedded zeros survive, and before the reset, which invalidates
        // the pointer.
        if (text) v.assign(reinterpret_cast<const char*>(text), bytes);
    }
    if (select_) sqlite3_reset(select_);
    return v;
}

// The kind decides how value is cast: it must point to an int, a float or a std::string to match.
void StoredSettings::Write(const std::string& key, Kind kind, const void* value) {
    if (!upsert_) return Report("writing \"" + key + "\"");
    sqlite3_reset(upsert_);
    sqlite3_bind_text(upsert_, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(upsert_, 2, kind);
    if (kind == kInt) {
        sqlite3_bind_int(upsert_, 3, *static_cast<const int*>(value));
    } else if (kind == kFloat) {
        sqlite3_bind_double(upsert_, 3, *static_cast<const float*>(value));
    } else {
        const auto* s = static_cast<const std::string*>(value);
        // SQLITE_TRANSIENT makes SQLite take its own copy; upsert_ keeps its bindings after this
        // call, when the caller's string may be gone.
        sqlite3_bind_text(upsert_, 3, s->c_str(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
    }
    std::string reason;
    if (!database_.Step(upsert_, reason)) Report("writing \"" + key + "\"");
}

void StoredSettings::SetInt(const std::string& key, int value) {
    Write(key, kInt, &value);
}
void StoredSettings::SetFloat(const std::string& key, float value) {
    Write(key, kFloat, &value);
}
void StoredSettings::SetString(const std::string& key, const std::string& value) {
    Write(key, kString, &value);
}

// Ignores the kind, so a mistyped or corrupt value still counts as present. It reuses select_, so
// a getter must have copied its value out first.
bool StoredSettings::HasKey(const std::string& key) {
    if (!select_) return false;
    sqlite3_reset(select_);
    sqlite3_bind_text(select_, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    bool has = sqlite3_step(select_) == SQLITE_ROW;
    sqlite3_reset(select_);
    return has;
}

void StoredSettings::DeleteKey(const std::string& key) {
    sqlite3_stmt* stmt = nullptr;
    // The db_ test comes first because Prepare needs a connection. Deleting an absent key succeeds
    // and changes nothing.
    if (!db_ || !Prepare(&stmt, "DELETE FROM settings WHERE key = ?1")) return Report("deleting");
    sqlite3_bind_text(stmt, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    std::string reason;
    if (!database_.Step(stmt, reason)) Report("deleting \"" + key + "\"");
    sqlite3_finalize(stmt);
}

// Removes the rows but keeps the table, so the prepared statements stay usable.
void StoredSettings::DeleteAll() {
    std::string reason;
    if (!db_ || !database_.Run("DELETE FROM settings", reason)) Report("deleting every key");
}

}  // namespace pg
