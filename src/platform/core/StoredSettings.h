#pragma once
#include <string>

#include "platform/core/DurableDatabase.h"

struct sqlite3_stmt;

namespace pg {

// Named integers, floats and strings that survive restarts, in one SQLite table in the data
// folder. Every write is durable when the call returns (WAL, synchronous=FULL), unless a Batch
// is open: then the batch's writes commit together when it closes. An absent key reads 0, 0.0
// or ""; so does a key stored as another kind, or a value that is corrupt (that one is
// logged). A corrupt store is moved aside, with its -wal and -shm files, and a fresh one is
// used; one that is busy, on a full disk or cannot be written is played from memory and its
// writes kept there until it takes them (DurableDatabase), and notice() says so meanwhile. The
// game never stops over it.
class StoredSettings {
public:
    // Every write from construction to destruction (or Commit) is one commit: a process killed
    // in between leaves none of them. Batches nest; the outermost one commits.
    class Batch {
    public:
        explicit Batch(StoredSettings& settings);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        // False when the writes were not saved (logged, rolled back).
        bool Commit();

    private:
        StoredSettings& settings_;
        bool open_ = true;
    };

    // An empty folder keeps the store in memory (tests, tools).
    explicit StoredSettings(const std::string& dataDir);
    ~StoredSettings();
    StoredSettings(const StoredSettings&) = delete;
    StoredSettings& operator=(const StoredSettings&) = delete;

    int GetInt(const std::string& key);
    // The value brought into [min, max]; a stored value outside it is logged.
    int GetInt(const std::string& key, int min, int max);
    float GetFloat(const std::string& key);
    std::string GetString(const std::string& key);
    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);
    bool HasKey(const std::string& key);
    void DeleteKey(const std::string& key);
    void DeleteAll();

    const std::string& path() const { return database_.path(); }
    bool inMemory() const { return database_.inMemory(); }
    // Where a broken store was moved, if it was.
    const std::string& movedAsideTo() const { return database_.movedAsideTo(); }
    // Empty while writes are saved to the data folder; else a line for the player saying not.
    const std::string& notice() const { return database_.notice(); }
    int noticeRevision() const { return database_.noticeRevision(); }
    // Writes kept in memory go to the file when it takes them again; cheap to call each frame.
    void Retry() { database_.Retry(); }
    // For data that writes on connection() and must be kept with the settings when held back.
    DurableDatabase& database() { return database_; }
    // The open connection, for data that must commit in one Batch with settings (analytics).
    sqlite3* connection() const { return db_; }

    static constexpr const char* kFileName = "settings.db";

private:
    enum Kind { kInt = 0, kFloat = 1, kString = 2 };

    bool Setup(sqlite3* db, std::string& reason);
    void Finalize();
    bool Prepare(sqlite3_stmt** stmt, const char* sql);
    // Steps a read of key; true with the statement on its row when the kind matches.
    bool ReadRow(const std::string& key, Kind kind);
    void Write(const std::string& key, Kind kind, const void* value);
    void Report(const std::string& what);

    sqlite3* db_ = nullptr;  // the open connection, while there is one
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    DurableDatabase database_;  // last: it finalises the statements above when it closes
};

}  // namespace pg
