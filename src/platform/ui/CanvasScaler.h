#pragma once
#include "platform/core/Component.h"
#include "platform/core/Enum.h"
#include "platform/core/Math.h"

namespace pg {

template <class T>
class Reflector;

// How big a canvas unit is on screen. With ScaleWithScreenSize the layout is made for a
// reference resolution and scaled by width, height or a blend (in log space, so halving the
// width and doubling the height at match 0.5 keeps the scale).
class CanvasScaler final : public Component {
    PG_COMPONENT(CanvasScaler)
public:
    static void Reflect(Reflector<CanvasScaler>& r);

    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    PG_ENUM_NAMES(ScaleMode, ScaleMode::ConstantPixelSize, ScaleMode::ScaleWithScreenSize)

    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    float scaleFactor = 1.0f;  // ConstantPixelSize only
    Vec2 referenceResolution{1080.0f, 2340.0f};
    float matchWidthOrHeight = 0.0f;  // 0 matches width, 1 height

    float ComputeScale(const Vec2& screen) const;
};

}  // namespace pg
