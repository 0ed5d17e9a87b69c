/*
 * Works out the scale of a canvas from the screen size and the chosen scale mode.
 */
#include "platform/ui/CanvasScaler.h"

#include "platform/core/Reflector.h"
#include "platform/render/Screen.h"

#include <algorithm>
#include <cmath>

namespace pg {

void CanvasScaler::Reflect(Reflector<CanvasScaler>& r) {
    r.Field("uiScaleMode", &CanvasScaler::uiScaleMode);
    r.Field("scaleFactor", &CanvasScaler::scaleFactor);
    r.Field("referenceResolution", &CanvasScaler::referenceResolution);
    r.Field("screenMatchMode", &CanvasScaler::screenMatchMode);
    r.Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight).Range(0.0f, 1.0f);
}

float CanvasScaler::ComputeScale(const Vec2& screen) const {
    // A zero or negative factor counts as 1.
    const float constant = scaleFactor > 0 ? scaleFactor : 1.0f;
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return constant;
    if (uiScaleMode == ScaleMode::ConstantPointSize) return Screen::Points(constant);
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1.0f;
    // Logarithms make the blend even between doubling and halving. A 1080x1170 screen against a
    // 540x1170 reference gives w = 1 and h = 0: Expand returns 1, Shrink 2, and a match of 0.5
    // about 1.41.
    float w = std::log2(screen.x / referenceResolution.x);
    float h = std::log2(screen.y / referenceResolution.y);
    if (screenMatchMode == ScreenMatchMode::Expand) return std::exp2(std::min(w, h));
    if (screenMatchMode == ScreenMatchMode::Shrink) return std::exp2(std::max(w, h));
    return std::exp2(w + (h - w) * math::Clamp01(matchWidthOrHeight));
}

}  // namespace pg
