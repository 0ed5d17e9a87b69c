#pragma once
#include <optional>
#include <string>

namespace pg {

class Engine;

// Start-up of the publisher services for posegame: the local services with the settings of
// assets/publisher.json, overridden by --publisher and --cohort, and the analytics report.
class PublisherSetup {
public:
    static constexpr const char* kOption = "--publisher";

    // What the command line asked of the publisher services.
    struct Options {
        std::optional<std::string> overrides;  // --publisher
        std::optional<std::string> cohort;     // --cohort
        bool screenshot = false;               // --screenshot draws even beside --headless
    };

    // Installs the local services behind the facade; non-zero (with the reason on stderr) for a
    // bad option.
    static int Install(Engine& engine, const Options& options);
    // Prints the per-level funnel of the analytics in dataDir to stdout; non-zero when there is
    // nothing readable there.
    static int PrintAnalyticsReport(const std::string& dataDir);
};

}  // namespace pg
