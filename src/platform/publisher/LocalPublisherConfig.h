#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/JsonFwd.h"
#include "platform/publisher/AdPresenter.h"
#include "platform/publisher/HeadlessAdPresenter.h"

namespace pg {

// The settings of the local publisher services: read from assets/publisher.json, then
// overridden from the command line. A bad value is reported with its place and problem and
// the previous value stays, so a typo never stops the game.
struct LocalPublisherConfig {
    static constexpr const char* kAssetPath = "publisher.json";

    double rewardedLoadDelaySeconds = 3.0;
    // Chance that a load attempt fills; an unfilled attempt retries after the same delay.
    double rewardedFillRate = 1.0;
    double rewardedCountdownSeconds = 5.0;
    double interstitialFillRate = 1.0;
    float bannerHeight = 90.0f;  // screen pixels
    bool gdprApplies = true;
    // Headless runs only: who stands in for the player.
    HeadlessAdPresenter::Policy headlessPolicy = HeadlessAdPresenter::Policy::Watch;
    double headlessCloseAfterSeconds = 1.0;
    // 0 takes one from the run's random source.
    uint32_t seed = 0;
    // Panels opened as if the game had asked, once each can be: for testers and screenshots.
    std::vector<AdPanel> showOnStart;
    // From --cohort: replaces the stored cohort for this run without changing it; "none"
    // means no cohort.
    bool hasCohortOverride = false;
    std::string cohortOverride;

    // Reads the asset file; a missing file keeps the defaults (logged).
    void Load(const std::string& assetsRoot, std::vector<std::string>& errors);
    // Every known key of an object; source names the file or option in the errors.
    void Apply(const Json& doc, const std::string& source, std::vector<std::string>& errors);
    // "key=value,key=value" (values read as JSON when they parse, else as text) or a JSON
    // object.
    void ApplyOverrides(const std::string& text, std::vector<std::string>& errors);
};

}  // namespace pg
