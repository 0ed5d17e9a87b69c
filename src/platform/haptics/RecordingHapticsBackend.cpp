/*
 * Stores pulses in call order with their time, leaving the pattern aside, and lists their kinds
 * with repeats kept.
 */
#include "platform/haptics/RecordingHapticsBackend.h"

#include "platform/core/Time.h"

namespace pg {

void RecordingHapticsBackend::Pulse(VibrationType type, const HapticPattern&) {
    pulses_.push_back({type, Time::unscaledTime()});
}

std::vector<VibrationType> RecordingHapticsBackend::kinds() const {
    std::vector<VibrationType> out;
    for (const auto& p : pulses_)
        out.push_back(p.type);
    return out;
}

}  // namespace pg
