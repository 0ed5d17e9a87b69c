#pragma once
#include <string>

namespace pg {

class CommandLine;
class Engine;

// Start-up of the publisher services for posegame: the local services with the settings of
// assets/publisher.json, overridden by --publisher and --cohort, and the analytics report.
class PublisherSetup {
public:
    static constexpr const char* kOption = "--publisher";

    // Before the command line is parsed.
    static void DeclareOptions();
    // Installs the local services behind the facade; non-zero (with the reason on stderr) for a
    // bad option.
    static int Install(Engine& engine, const CommandLine& commandLine);
    // Prints the per-level funnel of the analytics in dataDir to stdout; non-zero when there is
    // nothing readable there.
    static int PrintAnalyticsReport(const std::string& dataDir);
};

}  // namespace pg
