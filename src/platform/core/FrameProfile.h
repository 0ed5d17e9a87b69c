#pragma once
#include <chrono>
#include <string>
#include <vector>

namespace pg {

// Per-stage times of the frame, collected while enabled; Report gives median and worst.
class FrameProfile {
public:
    struct StageStats {
        std::string name;
        double medianMicros = 0.0;
        double worstMicros = 0.0;
        size_t samples = 0;
    };

    void SetEnabled(bool enabled) { enabled_ = enabled; }
    bool enabled() const { return enabled_; }
    void Record(size_t stage, const char* name, double micros);
    std::vector<StageStats> Report() const;
    std::string ReportText() const;

private:
    struct Stage {
        std::string name;
        std::vector<float> micros;
    };
    bool enabled_ = false;
    std::vector<Stage> stages_;
};

}  // namespace pg
