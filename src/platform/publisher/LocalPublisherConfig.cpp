/*
 * Fills the settings struct from JSON, either the asset file or the command-line text. Load and
 * ApplyOverrides only turn their input into a JSON object; both hand it to Apply, which checks and
 * stores one key at a time, so one bad value costs only its own setting. Each source is laid over
 * the current values, so the one applied last wins. Problems are appended to the caller's list and
 * nothing is thrown from here on purpose.
 */
#include "platform/publisher/LocalPublisherConfig.h"

#include <cmath>
#include <cstdio>

#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/SceneLoader.h"

namespace pg {

namespace {
// Holds references only, so it must not outlive the Apply call that makes it. Number and Bool
// leave out untouched when the key is absent or its value is refused.
struct Reader {
    const std::string& source;
    std::vector<std::string>& errors;

    void Fail(const std::string& key, const std::string& problem) {
        errors.push_back(source + ": /" + ReadContext::Excerpt(key) + ": " + problem +
                         "; keeping the previous value");
    }
    void Number(const Json& doc, const std::string& key, double& out, double min, double max) {
        auto it = doc.find(key);
        if (it == doc.end()) return;
        // NaN compares false with both limits and would pass the range test below, so it is
        // refused first.
        if (!it->is_number() || !std::isfinite(it->get<double>())) {
            Fail(key, "expected a number");
        } else if (it->get<double>() < min || it->get<double>() > max) {
            char range[64];
            std::snprintf(range, sizeof range, "expected a number from %g to %g", min, max);
            Fail(key, range);
        } else {
            out = it->get<double>();
        }
    }
    void Bool(const Json& doc, const std::string& key, bool& out) {
        auto it = doc.find(key);
        if (it == doc.end()) return;
        if (it->is_boolean()) {
            out = it->get<bool>();
        } else {
            Fail(key, "expected true or false");
        }
    }
};

// Upper limit, in seconds, shared by the delays and the countdown: one hour.
constexpr double kLongest = 3600.0;

// Used only to report unknown keys. A setting read in Apply but not listed here would take effect
// and still be reported as unknown.
const char* kKnownKeys[] = {"rewardedLoadDelaySeconds",
                            "rewardedFillRate",
                            "rewardedCountdownSeconds",
                            "interstitialFillRate",
                            "bannerHeight",
                            "gdprApplies",
                            "headlessPolicy",
                            "headlessCloseAfterSeconds",
                            "seed",
                            "showOnStart"};
}  // namespace

// A file that can't be read is only logged, while text that doesn't parse is reported through
// errors. Both leave the settings as they were.
void LocalPublisherConfig::Load(const std::string& assetsRoot, std::vector<std::string>& errors) {
    std::string text, error;
    if (!SceneLoader::ReadAsset(assetsRoot, kAssetPath, text, error)) {
        Log::Warning("publisher services: " + error + "; using the built-in settings");
        return;
    }
    Json doc;
    if (!SceneLoader::Parse(kAssetPath, text, doc, errors)) return;
    Apply(doc, kAssetPath, errors);
}

void LocalPublisherConfig::Apply(const Json& doc, const std::string& source,
                                 std::vector<std::string>& errors) {
    Reader r{source, errors};
    if (!doc.is_object()) {
        errors.push_back(source + ": : expected an object of settings");
        return;
    }
    // An unknown key is reported without stopping the rest: the known keys beside it still apply.
    for (const auto& [key, value] : doc.items()) {
        bool known = false;
        for (const char* k : kKnownKeys)
            known = known || key == k;
        if (!known)
            errors.push_back(source + ": /" + ReadContext::Excerpt(key) + ": unknown setting");
    }
    r.Number(doc, "rewardedLoadDelaySeconds", rewardedLoadDelaySeconds, 0.0, kLongest);
    r.Number(doc, "rewardedFillRate", rewardedFillRate, 0.0, 1.0);
    r.Number(doc, "rewardedCountdownSeconds", rewardedCountdownSeconds, 0.0, kLongest);
    r.Number(doc, "interstitialFillRate", interstitialFillRate, 0.0, 1.0);
    // Number writes a double, so the float goes through a local that starts at the current value.
    // If the key is absent or refused, the same height is written back.
    double height = bannerHeight;
    r.Number(doc, "bannerHeight", height, 0.0, 4096.0);
    bannerHeight = static_cast<float>(height);
    r.Bool(doc, "gdprApplies", gdprApplies);
    r.Number(doc, "headlessCloseAfterSeconds", headlessCloseAfterSeconds, 0.0, kLongest);
    // A double holds each uint32_t exactly, and the range keeps the cast below defined. Fractions
    // are cut: 7.9 becomes 7, and 0.5 becomes 0, which means no configured seed.
    double seedValue = seed;
    r.Number(doc, "seed", seedValue, 0.0, 4294967295.0);
    seed = static_cast<uint32_t>(seedValue);
    // Manual can't be chosen from text. A value that isn't a string equals neither name and is
    // reported too.
    if (auto it = doc.find("headlessPolicy"); it != doc.end()) {
        if (*it == "watch") {
            headlessPolicy = HeadlessAdPresenter::Policy::Watch;
        } else if (*it == "closeEarly") {
            headlessPolicy = HeadlessAdPresenter::Policy::CloseEarly;
        } else {
            r.Fail("headlessPolicy", "expected \"watch\" or \"closeEarly\"");
        }
    }
    if (auto it = doc.find("showOnStart"); it != doc.end()) {
        // A list of panel names, or one text joining them with '+' (handy on the command line).
        std::vector<std::string> names;
        if (it->is_string()) {
            std::string all = it->get<std::string>();
            size_t start = 0;
            // "banner+rewarded" has 15 characters: the first pass takes 0 to 6, the second 7 to
            // 15, then start is 16 and the loop ends. Empty pieces are skipped, so an empty text
            // gives no names and clears the list.
            while (start <= all.size()) {
                size_t plus = all.find('+', start);
                if (plus == std::string::npos) plus = all.size();
                if (plus > start) names.push_back(all.substr(start, plus - start));
                start = plus + 1;
            }
        } else if (it->is_array()) {
            for (const auto& n : *it)
                names.push_back(n.is_string() ? n.get<std::string>() : "");
        }
        // Collected aside because the list is taken whole or not at all: one unknown name keeps
        // the previous list.
        std::vector<AdPanel> panels;
        bool ok = it->is_string() || it->is_array();
        for (const auto& n : names) {
            AdPanel p;
            if (AdPanelFromName(n, p)) {
                panels.push_back(p);
            } else {
                ok = false;
            }
        }
        if (ok) {
            showOnStart = panels;
        } else {
            r.Fail("showOnStart",
                   "expected panel names among banner, crossPromo, consentBanner, "
                   "consentSettings, interstitial, rewarded");
        }
    }
}

// Text is read as a JSON object only when its very first character is '{'; otherwise it is split
// into items. Items that aren't key=value are reported and skipped, and the others still apply.
void LocalPublisherConfig::ApplyOverrides(const std::string& text,
                                          std::vector<std::string>& errors) {
    const std::string source = "--publisher";
    Json doc = Json::object();
    if (!text.empty() && text.front() == '{') {
        doc = Json::parse(text, nullptr, false);
        if (doc.is_discarded()) {
            errors.push_back(source + ": not a JSON object");
            return;
        }
    } else {
        size_t start = 0;
        // "seed=7,headlessPolicy=watch" gives the number 7 and, since watch alone isn't JSON, the
        // text "watch". The split at commas comes first, so a value in this form can't contain
        // one. A repeated key keeps its last value.
        while (start < text.size()) {
            size_t comma = text.find(',', start);
            if (comma == std::string::npos) comma = text.size();
            std::string item = text.substr(start, comma - start);
            start = comma + 1;
            if (item.empty()) continue;
            size_t eq = item.find('=');
            if (eq == std::string::npos || eq == 0) {
                errors.push_back(source + ": \"" + item + "\" is not key=value");
                continue;
            }
            std::string value = item.substr(eq + 1);
            Json parsed = Json::parse(value, nullptr, false);
            doc[item.substr(0, eq)] = parsed.is_discarded() ? Json(value) : parsed;
        }
    }
    Apply(doc, source, errors);
}

}  // namespace pg
