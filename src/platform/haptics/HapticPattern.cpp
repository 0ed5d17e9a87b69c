/*
 * Maps each pulse kind to a fixed rumble pattern in a table built on first use, and measures how
 * long a pattern runs.
 */
#include "platform/haptics/HapticPattern.h"

#include <algorithm>
#include <array>

namespace pg {

const HapticPattern& HapticPattern::For(VibrationType type) {
    // Rows are indexed by the enum's value, so their order must follow VibrationType.
    static const std::array<HapticPattern, kVibrationTypeCount> patterns = {{
        {{{0, 12, 0.10f, 0.35f}}},                                                   // Selection
        {{{0, 25, 0.30f, 0.60f}, {110, 35, 0.50f, 0.90f}}},                          // Success
        {{{0, 35, 0.50f, 0.70f}, {140, 35, 0.40f, 0.60f}}},                          // Warning
        {{{0, 40, 0.60f, 0.80f}, {100, 40, 0.60f, 0.80f}, {200, 60, 0.85f, 1.0f}}},  // Failure
        {{{0, 15, 0.20f, 0.40f}}},                                                   // LightImpact
        {{{0, 25, 0.50f, 0.60f}}},                                                   // MediumImpact
        {{{0, 40, 1.00f, 0.80f}}},                                                   // HeavyImpact
    }};
    // Out-of-range values take the nearest row: 9 becomes 6, HeavyImpact.
    int index = std::clamp(static_cast<int>(type), 0, kVibrationTypeCount - 1);
    return patterns[static_cast<size_t>(index)];
}

// Takes the latest segment end, not the sum of durations: Failure gives max(40, 140, 260) = 260,
// and no segments give 0.
int HapticPattern::totalMs() const {
    int end = 0;
    for (const auto& s : segments)
        end = std::max(end, s.startMs + s.durationMs);
    return end;
}

}  // namespace pg
