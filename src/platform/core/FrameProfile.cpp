#include "platform/core/FrameProfile.h"

#include <algorithm>
#include <cstdio>

namespace pg {

void FrameProfile::Record(size_t stage, const char* name, double micros) {
    if (!enabled_) return;
    if (stage >= stages_.size()) stages_.resize(stage + 1);
    if (stages_[stage].name.empty()) stages_[stage].name = name;
    stages_[stage].micros.push_back(static_cast<float>(micros));
}

std::vector<FrameProfile::StageStats> FrameProfile::Report() const {
    std::vector<StageStats> out;
    for (const auto& s : stages_) {
        if (s.micros.empty()) continue;
        std::vector<float> sorted = s.micros;
        std::sort(sorted.begin(), sorted.end());
        out.push_back({s.name, sorted[sorted.size() / 2], sorted.back(), sorted.size()});
    }
    return out;
}

std::string FrameProfile::ReportText() const {
    std::string text = "stage               median us    worst us   frames\n";
    char line[160];
    for (const auto& s : Report()) {
        std::snprintf(line, sizeof line, "%-18s %11.2f %11.2f %8zu\n", s.name.c_str(),
                      s.medianMicros, s.worstMicros, s.samples);
        text += line;
    }
    return text;
}

}  // namespace pg
