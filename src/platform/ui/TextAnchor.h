#pragma once
#include "platform/core/Enum.h"
#include "platform/core/Math.h"

namespace pg {

// Where content sits inside a rectangle: text alignment, layout group child alignment.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};
PG_ENUM_NAMES_NS(TextAnchor, TextAnchor::UpperLeft, TextAnchor::UpperCenter, TextAnchor::UpperRight,
                 TextAnchor::MiddleLeft, TextAnchor::MiddleCenter, TextAnchor::MiddleRight,
                 TextAnchor::LowerLeft, TextAnchor::LowerCenter, TextAnchor::LowerRight)

// 0, 0.5 or 1 along x (left to right) and y (bottom to top).
inline Vec2 AnchorFraction(TextAnchor a) {
    const int i = static_cast<int>(a), column = i % 3, row = i / 3;
    return {static_cast<float>(column) * 0.5f, 1.0f - static_cast<float>(row) * 0.5f};
}

}  // namespace pg
