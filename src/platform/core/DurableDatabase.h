#pragma once
#include <functional>
#include <string>

struct sqlite3;

namespace pg {

// A SQLite file in the data folder whose every write is durable when the call returns (WAL,
// synchronous=FULL) and which is checked (quick_check) when opened. A file that cannot be
// opened, fails its check or does not take its owner's schema is moved aside together with its
// -wal and -shm files (never deleted) and a fresh one is made; failing that, the data lives in
// memory for the run. The game never stops over its own files.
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

    static bool Exec(sqlite3* db, const char* sql, std::string& reason);

private:
    bool TryOpen(const std::string& path, std::string& reason);
    void Close();
    void MoveAside(const std::string& reason);

    std::string what_;
    Setup setup_;
    Teardown teardown_;
    std::string path_;
    std::string movedAside_;
    sqlite3* db_ = nullptr;
};

}  // namespace pg
