/*
 * Assembles the settings of the local publisher services, picks a presenter and installs both
 * behind the Tessaly facade. Settings are applied in order, the asset file first, then the
 * override string, then the cohort, so a later source wins. A second entry point needs no engine
 * and prints the analytics funnel from a data directory.
 */
#include "platform/publisher/PublisherSetup.h"

#include <cstdio>
#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/StoredSettings.h"
#include "platform/publisher/AnalyticsStore.h"
#include "platform/publisher/HeadlessAdPresenter.h"
#include "platform/publisher/LocalPublisherServices.h"
#include "platform/publisher/ScreenAdPresenter.h"
#include "platform/publisher/Tessaly.h"

namespace pg {

int PublisherSetup::Install(Engine& engine, const Options& options) {
    LocalPublisherConfig config;
    std::vector<std::string> errors;
    config.Load(engine.assetsRoot(), errors);
    // The asset file is ours: a slip in it is logged and its defaults kept.
    for (const auto& e : errors)
        Log::Error("publisher services: " + e);
    // Both steps share this list, so the file's messages must go before the overrides are parsed.
    // Otherwise a slip in the asset file would be taken for a bad option and stop the start-up.
    errors.clear();
    if (options.overrides) {
        config.ApplyOverrides(*options.overrides, errors);
        if (!errors.empty()) {
            for (const auto& e : errors)
                std::fprintf(stderr, "posegame: %s\n", e.c_str());
            // Bad options return before Tessaly::Install is reached, so nothing is left half set
            // up.
            return 2;
        }
    }
    if (options.cohort) {
        config.hasCohortOverride = true;
        config.cohortOverride = *options.cohort;
        // Checked after it is stored, so the message below can quote the rejected text from the
        // config.
        if (!LocalPublisherServices::IsCohortOverride(config.cohortOverride)) {
            std::fprintf(stderr, "posegame: --cohort takes none, %s, not \"%s\"\n",
                         LocalPublisherServices::CohortList().c_str(),
                         config.cohortOverride.c_str());
            return 2;
        }
    }
    // A screenshot draws even beside --headless, and then the panels must show.
    bool onScreen = !engine.desc().headless || options.screenshot;
    std::unique_ptr<AdPresenter> presenter;
    if (!onScreen) {
        presenter = std::make_unique<HeadlessAdPresenter>(config.headlessPolicy,
                                                          config.headlessCloseAfterSeconds);
    } else {
        presenter = std::make_unique<ScreenAdPresenter>(config.bannerHeight);
    }
    Tessaly::Install(engine,
                     std::make_unique<LocalPublisherServices>(
                         config, engine.settings(), engine.desc().dataDir, std::move(presenter)));
    return 0;
}

int PublisherSetup::PrintAnalyticsReport(const std::string& dataDir) {
    if (dataDir.empty()) {
        std::fprintf(stderr, "posegame: --analytics-report needs --data DIR\n");
        return 2;
    }
    std::vector<AnalyticsStore::Row> rows;
    std::string error;
    // Exit codes differ by cause: 2 for a missing directory option, 1 for a file that could not be
    // read.
    if (!AnalyticsStore::ReadFile(dataDir + "/" + StoredSettings::kFileName, rows, error)) {
        std::fprintf(stderr, "posegame: %s\n", error.c_str());
        return 1;
    }
    std::printf("%s", AnalyticsStore::FunnelText(AnalyticsStore::Funnel(rows)).c_str());
    return 0;
}

}  // namespace pg
