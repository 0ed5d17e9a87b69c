/*
 * Gathers stage and part timings and reduces them to median and worst figures. Part times wait in
 * pending_ until the next Record, which files them under its stage and empties the list, so parts
 * have to be added before their stage is recorded.
 */
#include "platform/core/FrameProfile.h"

#include <algorithm>
#include <cstdio>

namespace pg {

namespace {
constexpr int kNameWidth = 30;
}

void FrameProfile::Record(size_t stage, const char* name, double micros) {
    if (!enabled_) return;
    // A skipped index leaves an empty stage behind, which Report passes over.
    if (stage >= stages_.size()) stages_.resize(stage + 1);
    Stage& s = stages_[stage];
    // The first non-empty name given for an index sticks; the part names are built from it.
    if (s.total.name.empty()) s.total.name = name;
    s.total.micros.push_back(static_cast<float>(micros));
    for (const PendingPart& p : pending_) {
        std::string full = s.total.name + "/" + p.name;
        // A part that did not run this frame gets no sample, so its count can be lower than its
        // stage's.
        auto it = std::find_if(s.parts.begin(), s.parts.end(),
                               [&](const Entry& e) { return e.name == full; });
        if (it == s.parts.end()) it = s.parts.insert(s.parts.end(), Entry{full, {}});
        it->micros.push_back(static_cast<float>(p.micros));
    }
    pending_.clear();
}

void FrameProfile::AddPart(const char* part, double micros) {
    if (!enabled_) return;
    auto it = std::find_if(pending_.begin(), pending_.end(),
                           [&](const PendingPart& p) { return p.name == part; });
    if (it == pending_.end()) it = pending_.insert(pending_.end(), PendingPart{part, 0.0});
    it->micros += micros;
}

std::vector<FrameProfile::StageStats> FrameProfile::Report() const {
    std::vector<StageStats> out;
    auto add = [&](const Entry& e) {
        if (e.micros.empty()) return;
        std::vector<float> sorted = e.micros;
        std::sort(sorted.begin(), sorted.end());
        // For an even count this is the upper of the two middle values: four samples give index 2,
        // the third smallest.
        out.push_back({e.name, sorted[sorted.size() / 2], sorted.back(), sorted.size()});
    };
    for (const auto& s : stages_) {
        add(s.total);
        for (const Entry& part : s.parts)
            add(part);
    }
    return out;
}

std::string FrameProfile::ReportText() const {
    char line[200];
    std::snprintf(line, sizeof line, "%-*s %11s %11s %8s\n", kNameWidth, "stage", "median us",
                  "worst us", "frames");
    std::string text = line;
    for (const auto& s : Report()) {
        std::snprintf(line, sizeof line, "%-*s %11.2f %11.2f %8zu\n", kNameWidth, s.name.c_str(),
                      s.medianMicros, s.worstMicros, s.samples);
        text += line;
    }
    return text;
}

}  // namespace pg
