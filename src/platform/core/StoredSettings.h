#pragma once
#include <string>

#include "platform/core/DurableDatabase.h"

struct sqlite3_stmt;

namespace pg {

// Named integers, floats and strings that survive restarts, in one SQLite table in the data
// folder. Every write is durable when the call returns (WAL, synchronous=FULL). An absent key
// reads 0, 0.0 or ""; so does a key stored as another kind, or a value that is corrupt (that
// one is logged). A store that cannot be opened or fails its check is moved aside, with its
// -wal and -shm files, and a fresh one is used: the game never stops over it.
class StoredSettings {
public:
    // An empty folder keeps the store in memory (tests, tools).
    explicit StoredSettings(const std::string& dataDir);
    ~StoredSettings();
    StoredSettings(const StoredSettings&) = delete;
    StoredSettings& operator=(const StoredSettings&) = delete;

    int GetInt(const std::string& key);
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
