#pragma once
#include "platform/core/Component.h"
#include "platform/core/Enum.h"
#include "platform/core/Math.h"

namespace pg {

template <class T>
class Reflector;

// How big a canvas unit is on screen. With ScaleWithScreenSize the layout is made for a
// reference resolution and scaled to the screen. Expand (the default) scales by the smaller
// ratio, so the canvas is never smaller than the reference either way: a layout made for a
// tall phone keeps clear of itself on a 9:16 phone, a tablet or in landscape, and a taller
// phone gets more room between the edges. MatchWidthOrHeight scales by width, height or a
// blend (in log space, so halving the width and doubling the height at match 0.5 keeps the
// scale); Shrink by the larger ratio.
class CanvasScaler final : public Component {
    PG_COMPONENT(CanvasScaler)
public:
    static void Reflect(Reflector<CanvasScaler>& r);

    // ConstantPointSize: scaleFactor points per unit, the same physical size at any density.
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize, ConstantPointSize };
    PG_ENUM_NAMES(ScaleMode, ScaleMode::ConstantPixelSize, ScaleMode::ScaleWithScreenSize,
                  ScaleMode::ConstantPointSize)
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };
    PG_ENUM_NAMES(ScreenMatchMode, ScreenMatchMode::MatchWidthOrHeight, ScreenMatchMode::Expand,
                  ScreenMatchMode::Shrink)

    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    float scaleFactor = 1.0f;  // the constant modes only
    Vec2 referenceResolution{1080.0f, 2340.0f};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::Expand;
    float matchWidthOrHeight = 0.0f;  // MatchWidthOrHeight only: 0 matches width, 1 height

    float ComputeScale(const Vec2& screen) const;
};

}  // namespace pg
