#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/publisher/PublisherServices.h"

struct sqlite3;

namespace pg {

class StoredSettings;

// The local analytics: one row per game started or finished in the table "events" of the
// stored settings' own file, on its connection. A row written inside a StoredSettings::Batch
// commits with the batch (a win's row and its raised level are one commit), any other row is
// durable when the call returns. The file is checked, moved aside or held in memory with the
// settings, and its rows kept with theirs until the file takes them; a row that fails for
// itself is logged and dropped. The game never stops over analytics.
class AnalyticsStore {
public:
    // The file earlier builds kept the events in; its rows are copied in once and it is left.
    static constexpr const char* kOldFileName = "analytics.db";
    static constexpr const char* kImportedKey = "Analytics.Imported";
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

    // dataDir is where an old analytics file may wait to be copied in (empty: none).
    AnalyticsStore(StoredSettings& settings, const std::string& dataDir);
    ~AnalyticsStore() = default;
    AnalyticsStore(const AnalyticsStore&) = delete;
    AnalyticsStore& operator=(const AnalyticsStore&) = delete;

    void RecordStarted(const std::string& level, const EventProperties& properties);
    void RecordFinished(bool completed, float score, const std::string& level,
                        const EventProperties& properties);
    std::vector<Row> ReadAll();

    // Reads the rows of an existing file without changing it (the report, the old file).
    static bool ReadFile(const std::string& path, std::vector<Row>& rows, std::string& error);
    // Levels in numeric order where they are numbers.
    static std::vector<LevelFunnel> Funnel(const std::vector<Row>& rows);
    static std::string FunnelText(const std::vector<LevelFunnel>& funnel);

private:
    bool CreateTable();
    void ImportOldFile(const std::string& dataDir);
    void Insert(const char* event, const std::string& level, std::optional<bool> completed,
                std::optional<double> score, const EventProperties& properties);
    bool InsertRow(const Row& row);

    StoredSettings& settings_;
    bool usable_ = false;
};

}  // namespace pg
