#pragma once
#include <vector>

#include "platform/haptics/VibrationType.h"

namespace pg {

// One rumble of a pulse: when it starts after the pulse, how long it lasts, and the
// strengths (0..1) of the low-frequency (heavy) and high-frequency (sharp) motors.
struct HapticSegment {
    int startMs = 0;
    int durationMs = 0;
    float low = 0.0f;
    float high = 0.0f;
};

// The feel of each kind: taps for selection and impacts, double and triple taps for
// notifications, in the spirit of phone feedback generators.
struct HapticPattern {
    std::vector<HapticSegment> segments;

    static const HapticPattern& For(VibrationType type);
    int totalMs() const;
};

}  // namespace pg
