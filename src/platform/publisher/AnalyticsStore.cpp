/*
 * Records game starts and finishes as rows of an SQLite table kept in the stored settings'
 * database, and sums such rows up per level. The constructor creates the table first and then
 * copies in the events of an older separate file; if the table cannot be used, `usable_` stays
 * false, and recording and ReadAll do nothing. Live and imported events both go in through
 * InsertRow. ReadAll and ReadFile share one row reader, so Funnel and then FunnelText can work on
 * rows from either source.
 */
#include "platform/publisher/AnalyticsStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>

#include "platform/core/DurableDatabase.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/StoredSettings.h"

namespace pg {

namespace {
// The clock is split into whole seconds for gmtime_r and a remainder for the fraction: 1234567 ms
// gives 1234 s and 567, printed as 1970-01-01T00:20:34.567Z. tm_year counts from 1900 and tm_mon
// from 0, hence the additions.
std::string UtcNow() {
    auto now = std::chrono::system_clock::now();
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                  static_cast<int>(ms % 1000));
    return text;
}

// SQLite returns a null pointer for NULL, which must not reach std::string. The text is copied
// because SQLite's buffer lasts only until the statement moves on.
std::string Text(sqlite3_stmt* stmt, int column) {
    const unsigned char* t = sqlite3_column_text(stmt, column);
    return t ? reinterpret_cast<const char*>(t) : "";
}

// The parameter numbers must match the binds in InsertRow. CreateTable prepares this same
// statement to test the table's shape.
constexpr const char* kInsert =
    "INSERT INTO events (time, event, level, completed, score, properties) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6)";

// ReadRows picks columns by position, so a change of order here must be made there too.
constexpr const char* kSelect =
    "SELECT time, event, level, completed, score, properties FROM events ORDER BY id";

// Appends to `rows`; if a step fails, the rows read before it stay there and the result is false.
bool ReadRows(sqlite3* db, std::vector<AnalyticsStore::Row>& rows, std::string& error) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, kSelect, -1, &stmt, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(db);
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        AnalyticsStore::Row row;
        row.time = Text(stmt, 0);
        row.event = Text(stmt, 1);
        row.level = Text(stmt, 2);
        // SQLite reads NULL as 0, so without the type test a missing result would look like a
        // failure and a missing score like a real 0.
        if (sqlite3_column_type(stmt, 3) != SQLITE_NULL)
            row.completed = sqlite3_column_int(stmt, 3) != 0;
        if (sqlite3_column_type(stmt, 4) != SQLITE_NULL) row.score = sqlite3_column_double(stmt, 4);
        row.properties = Text(stmt, 5);
        rows.push_back(std::move(row));
    }
    // The message is taken before finalize, which is another call on the same connection.
    if (rc != SQLITE_DONE) error = sqlite3_errmsg(db);
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE;
}
}  // namespace

AnalyticsStore::AnalyticsStore(StoredSettings& settings, const std::string& dataDir)
    : settings_(settings) {
    usable_ = CreateTable();
    // The import writes into the new table, so it runs only once that table is known to take rows.
    if (usable_) ImportOldFile(dataDir);
}

bool AnalyticsStore::CreateTable() {
    sqlite3* db = settings_.connection();
    if (!db) return false;
    std::string reason;
    sqlite3_stmt* insert = nullptr;
    // Through the store, so that a file taken up again later gets the table too.
    bool ok = settings_.database().Run(
        "CREATE TABLE IF NOT EXISTS events ("
        "id INTEGER PRIMARY KEY, time TEXT NOT NULL, event TEXT NOT "
        "NULL, level TEXT NOT NULL, completed INTEGER, score REAL, "
        "properties TEXT NOT NULL DEFAULT '{}')",
        reason);
    // Asked for again after Run rather than relying on the pointer from before it.
    db = settings_.connection();
    // A table of that name but another shape takes no rows; the settings beside it are fine.
    if (ok && sqlite3_prepare_v2(db, kInsert, -1, &insert, nullptr) != SQLITE_OK) {
        reason = sqlite3_errmsg(db);
        ok = false;
    }
    // Finalizing a null statement does nothing, so this also fits the paths where nothing was
    // prepared. The insert is never stepped, so the test adds no row.
    sqlite3_finalize(insert);
    if (!ok) Log::Error("analytics: no events can be recorded (" + reason + ")");
    return ok;
}

void AnalyticsStore::ImportOldFile(const std::string& dataDir) {
    if (dataDir.empty()) return;
    const std::string path = dataDir + "/" + kOldFileName;
    std::error_code ec;
    // Any value under the mark is the mark ('1', 1.0 and 2 too): an exact 1 copied every old
    // event in again at each start.
    if (!std::filesystem::exists(path, ec) || settings_.HasKey(kImportedKey)) return;
    std::vector<Row> rows;
    std::string error;
    // A failed read returns before the mark is set, so the next start tries the file again.
    if (!ReadFile(path, rows, error)) {
        Log::Error("analytics: the events of " + error + " cannot be read; the file is left");
        return;
    }
    // With the mark in the same commit, a run killed half-way copies them again from scratch.
    StoredSettings::Batch batch(settings_);
    for (const Row& row : rows)
        InsertRow(row);  // a row that does not go in is logged
    settings_.SetInt(kImportedKey, 1);
    if (batch.Commit()) {
        Log::Info("analytics: " + std::to_string(rows.size()) + " events of " + path +
                  " now live beside the stored settings");
    }
}

// A start has no result or score yet; both columns stay NULL.
void AnalyticsStore::RecordStarted(const std::string& level, const EventProperties& properties) {
    Insert(kGameStarted, level, std::nullopt, std::nullopt, properties);
}

void AnalyticsStore::RecordFinished(bool completed, float score, const std::string& level,
                                    const EventProperties& properties) {
    std::optional<double> s;
    // A NaN or infinite score is left out, so it cannot spoil the level's sum; the finish itself
    // still counts.
    if (std::isfinite(score)) s = score;
    Insert(kGameFinished, level, completed, s, properties);
}

void AnalyticsStore::Insert(const char* event, const std::string& level,
                            std::optional<bool> completed, std::optional<double> score,
                            const EventProperties& properties) {
    if (!usable_) return;
    // Starting from an object makes an event without properties store "{}" instead of "null".
    Json props = Json::object();
    for (const auto& [key, value] : properties)
        props[key] = value;
    Row row;
    row.time = UtcNow();
    row.event = event;
    row.level = level;
    row.completed = completed;
    row.score = score;
    // Replace keeps a stray byte in a property from losing the whole event.
    row.properties = props.dump(-1, ' ', false, Json::error_handler_t::replace);
    InsertRow(row);
}

// Does the full prepare, bind, step and finalize for one row and logs its own failure, so callers
// may ignore the result.
bool AnalyticsStore::InsertRow(const Row& row) {
    sqlite3* db = settings_.connection();
    sqlite3_stmt* insert = nullptr;
    std::string reason;
    bool ok = db && sqlite3_prepare_v2(db, kInsert, -1, &insert, nullptr) == SQLITE_OK;
    if (ok) {
        auto text = [insert](int column, const std::string& value) {
            // SQLITE_TRANSIENT makes SQLite take its own copy of the text, so the binding does not
            // depend on how long the string lives.
            sqlite3_bind_text(insert, column, value.c_str(), static_cast<int>(value.size()),
                              SQLITE_TRANSIENT);
        };
        text(1, row.time);
        text(2, row.event);
        text(3, row.level);
        // A parameter left unbound is NULL in SQLite, which is how an absent result or score is
        // stored.
        if (row.completed) sqlite3_bind_int(insert, 4, *row.completed ? 1 : 0);
        if (row.score) sqlite3_bind_double(insert, 5, *row.score);
        text(6, row.properties);
        ok = settings_.database().Step(insert, reason);
    } else {
        reason = db ? sqlite3_errmsg(db) : "not open";
    }
    if (!ok)
        Log::Error("analytics: could not record " + row.event + " of level " + row.level + ": " +
                   reason);
    sqlite3_finalize(insert);
    return ok;
}

// A read error is logged and the rows read up to then are still returned, so a short list may be
// an incomplete one.
std::vector<AnalyticsStore::Row> AnalyticsStore::ReadAll() {
    std::vector<Row> rows;
    std::string error;
    sqlite3* db = settings_.connection();
    if (db && usable_ && !ReadRows(db, rows, error))
        Log::Error("analytics: reading events: " + error);
    return rows;
}

bool AnalyticsStore::ReadFile(const std::string& path, std::vector<Row>& rows, std::string& error) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        error = "no analytics file at " + path;
        return false;
    }
    sqlite3* db = nullptr;
    // Read-only mode neither creates nor alters the file.
    bool ok = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK;
    if (ok) {
        // Waits up to two seconds for a lock held by another connection instead of failing at
        // once.
        sqlite3_busy_timeout(db, 2000);
        ok = ReadRows(db, rows, error);
    } else {
        // After a failed open SQLite usually still hands back a handle that carries the message
        // and has to be closed; it is null only when memory ran out.
        error = db ? sqlite3_errmsg(db) : "out of memory";
    }
    if (!ok) error = path + ": " + error;
    sqlite3_close(db);
    return ok;
}

std::vector<AnalyticsStore::LevelFunnel> AnalyticsStore::Funnel(const std::vector<Row>& rows) {
    std::map<std::string, LevelFunnel> byLevel;
    for (const auto& row : rows) {
        // The entry is made before the event is looked at, so a level whose rows are all of other
        // kinds still appears, with zero counts.
        LevelFunnel& f = byLevel[row.level];
        f.level = row.level;
        if (row.event == kGameStarted) {
            ++f.started;
            continue;
        }
        if (row.event != kGameFinished) continue;
        // With exceptions off, broken JSON gives a value that is no object, so the row counts as
        // not skipped.
        Json props = Json::parse(row.properties, nullptr, false);
        bool skipped = props.is_object() && props.value("Skipped", Json(false)) == Json(true);
        // Skipped is tested first, so a finish adds to exactly one of the three counts. Two
        // starts, one completed finish and one skipped finish give started 2, completed 1, skipped
        // 1, failed 0.
        if (skipped) {
            ++f.skipped;
        } else if (row.completed.value_or(false)) {
            ++f.completed;
        } else {
            ++f.failed;
        }
        // Scores are counted apart from finishes, so a finish without one does not pull the mean
        // down.
        if (row.score) {
            f.scoreSum += *row.score;
            ++f.scored;
        }
    }
    std::vector<LevelFunnel> out;
    out.reserve(byLevel.size());
    for (auto& [level, f] : byLevel)
        out.push_back(f);
    auto number = [](const std::string& s, long& n) {
        char* end = nullptr;
        n = std::strtol(s.c_str(), &end, 10);
        // The whole string must be a number: "12a" is not one. The empty string needs its own test
        // because strtol stops at its terminator too.
        return !s.empty() && *end == '\0';
    };
    // Numeric levels come first, by value, then the others as text: "2", "10", "bonus", where
    // plain text order would put "10" before "2". Levels of equal value, such as "01" and "1",
    // keep the map's order.
    std::stable_sort(out.begin(), out.end(), [&](const LevelFunnel& a, const LevelFunnel& b) {
        long na = 0, nb = 0;
        bool ia = number(a.level, na), ib = number(b.level, nb);
        if (ia != ib) return ia;
        return ia ? na < nb : a.level < b.level;
    });
    return out;
}

std::string AnalyticsStore::FunnelText(const std::vector<LevelFunnel>& funnel) {
    std::string out = "level     started  completed  failed  skipped  mean score\n";
    char line[160];
    for (const auto& f : funnel) {
        // A level without any score shows "-", and meanScore is not called for it.
        std::string score = f.scored ? "" : "-";
        if (f.scored) {
            char s[32];
            std::snprintf(s, sizeof s, "%.3f", f.meanScore());
            score = s;
        }
        // The field widths follow the heading above, so a change to one needs the other.
        std::snprintf(line, sizeof line, "%-9s %7d  %9d  %6d  %7d  %10s\n", f.level.c_str(),
                      f.started, f.completed, f.failed, f.skipped, score.c_str());
        out += line;
    }
    return out;
}

}  // namespace pg
