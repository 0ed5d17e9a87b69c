#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/core/DurableDatabase.h"
#include "platform/publisher/PublisherServices.h"

struct sqlite3_stmt;

namespace pg {

// The local analytics: one row per game started or finished in the table "events" of its own
// SQLite file in the data folder. Each row is durable when the call returns (WAL,
// synchronous=FULL). A file that cannot be opened or fails its check is moved aside and a fresh
// one used; a failed write is logged and dropped. The game never stops over analytics.
class AnalyticsStore {
public:
    static constexpr const char* kFileName = "analytics.db";
    static constexpr const char* kGameStarted = "game_started";
    static constexpr const char* kGameFinished = "game_finished";

    struct Row {
        std::string time;  // UTC, ISO 8601 with milliseconds
        std::string event;
        std::string level;
        std::optional<bool> completed;
        std::optional<double> score;
        std::string properties;  // JSON object
    };

    // One level's funnel; skipped games count as skipped, not completed.
    struct LevelFunnel {
        std::string level;
        int started = 0;
        int completed = 0;
        int failed = 0;
        int skipped = 0;
        double scoreSum = 0.0;
        int scored = 0;
        double meanScore() const { return scored ? scoreSum / scored : 0.0; }
    };

    // An empty folder keeps the events in memory (tests, tools).
    explicit AnalyticsStore(const std::string& dataDir);
    ~AnalyticsStore();
    AnalyticsStore(const AnalyticsStore&) = delete;
    AnalyticsStore& operator=(const AnalyticsStore&) = delete;

    void RecordStarted(const std::string& level, const EventProperties& properties);
    void RecordFinished(bool completed, float score, const std::string& level,
                        const EventProperties& properties);
    std::vector<Row> ReadAll();

    const std::string& path() const { return database_.path(); }
    const std::string& movedAsideTo() const { return database_.movedAsideTo(); }

    // Reads the rows of an existing file without changing it (the report).
    static bool ReadFile(const std::string& path, std::vector<Row>& rows, std::string& error);
    // Levels in numeric order where they are numbers.
    static std::vector<LevelFunnel> Funnel(const std::vector<Row>& rows);
    static std::string FunnelText(const std::vector<LevelFunnel>& funnel);

private:
    bool Setup(sqlite3* db, std::string& reason);
    void Finalize();
    void Insert(const char* event, const std::string& level, std::optional<bool> completed,
                std::optional<double> score, const EventProperties& properties);

    sqlite3* db_ = nullptr;  // the open connection, while there is one
    sqlite3_stmt* insert_ = nullptr;
    DurableDatabase database_;  // last: it finalises the statement above when it closes
};

}  // namespace pg
