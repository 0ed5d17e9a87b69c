#pragma once
#include <chrono>
#include <string>
#include <vector>

namespace pg {

// Per-stage times of the frame, collected while enabled; Report gives median and worst.
// A stage may hold parts ("fixed steps/pose sync"): a part's time is summed over the frame
// (the physics parts run once per fixed step) and reported after its stage, in the order
// the parts first ran.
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
    // The stage-th stage of this frame took micros; the parts added since the last stage
    // belong to it.
    void Record(size_t stage, const char* name, double micros);
    // Time spent in a part of the stage under way.
    void AddPart(const char* part, double micros);
    std::vector<StageStats> Report() const;

    // Times consecutive parts: each Mark ends the part named and starts the next. Costs
    // nothing while the profile is off.
    class PartClock {
    public:
        explicit PartClock(FrameProfile* profile)
            : profile_(profile && profile->enabled() ? profile : nullptr) {
            if (profile_) mark_ = std::chrono::steady_clock::now();
        }
        void Mark(const char* part) {
            if (!profile_) return;
            auto now = std::chrono::steady_clock::now();
            profile_->AddPart(part, std::chrono::duration<double, std::micro>(now - mark_).count());
            mark_ = now;
        }

    private:
        FrameProfile* profile_;
        std::chrono::steady_clock::time_point mark_;
    };
    std::string ReportText() const;

private:
    struct Entry {
        std::string name;
        std::vector<float> micros;
    };
    struct Stage {
        Entry total;
        std::vector<Entry> parts;
    };
    struct PendingPart {
        std::string name;
        double micros = 0.0;
    };
    bool enabled_ = false;
    std::vector<Stage> stages_;
    std::vector<PendingPart> pending_;
};

}  // namespace pg
