#pragma once
#include "platform/core/Enum.h"

namespace pg {

// The kinds of haptic pulse. The game hands its own values over unchanged, so the numbers
// are fixed.
enum class VibrationType : int {
    Selection = 0,
    Success = 1,
    Warning = 2,
    Failure = 3,
    LightImpact = 4,
    MediumImpact = 5,
    HeavyImpact = 6,
};
PG_ENUM_NAMES_NS(VibrationType, VibrationType::Selection, VibrationType::Success,
                 VibrationType::Warning, VibrationType::Failure, VibrationType::LightImpact,
                 VibrationType::MediumImpact, VibrationType::HeavyImpact)

constexpr int kVibrationTypeCount = 7;

}  // namespace pg
