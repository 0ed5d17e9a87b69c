/*
 * Picks the 3D resolution scale, either set directly or moved in steps by how long frames stay
 * over or under budget.
 */
#include "platform/render/RenderScale.h"

#include <algorithm>

namespace pg {

float RenderScale::ForPixelRatio(float ratio) {
    // Written as a negation so that NaN also gives full scale. A ratio of 3 gives 0.5; 5 gives
    // 0.3, raised to 0.35.
    if (!(ratio > 1.5f)) return kMax;
    return std::clamp(1.5f / ratio, kMin, kMax);
}

void RenderScale::SetFixed(float scale) {
    value_ = std::clamp(scale, kMin, kMax);
    automatic_ = false;
    overFor_ = underFor_ = 0.0;
}

void RenderScale::SetAutomatic() {
    automatic_ = true;
    overFor_ = underFor_ = 0.0;
}

void RenderScale::Update(double frameSeconds, bool pointerHeld) {
    if (!automatic_) return;
    // A drag's frames are not counted either way: its slow frames are the drag's own work.
    if (pointerHeld) {
        overFor_ = underFor_ = 0.0;
        return;
    }
    // At the default budget, frames between 20 and 33 ms reset both timers, so only unbroken runs
    // count.
    if (frameSeconds > budgetSeconds) {
        overFor_ += frameSeconds;
        underFor_ = 0.0;
    } else if (frameSeconds < 0.6 * budgetSeconds) {
        underFor_ += frameSeconds;
        overFor_ = 0.0;
    } else {
        overFor_ = underFor_ = 0.0;
    }
    if (overFor_ >= 1.0) {
        value_ = std::max(kMin, value_ * kStep);
        overFor_ = 0.0;
    } else if (underFor_ >= 2.0) {
        value_ = std::min(kMax, value_ / kStep);
        underFor_ = 0.0;
    }
}

}  // namespace pg
