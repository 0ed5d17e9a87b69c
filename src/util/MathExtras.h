#pragma once
#include "platform/core/Math.h"

namespace pg {

// Plain single-precision line helpers: a vertical line (or a horizontal one for
// GetXValueFromLine) gives an infinite or undefined result, as the formulas do.
class MathExtras {
public:
    struct Vector3 {
        // Multiplied component by component, each removes one axis.
        struct Plane {
            static inline const Vec3 x{0.0f, 1.0f, 1.0f};
            static inline const Vec3 y{1.0f, 0.0f, 1.0f};
            static inline const Vec3 z{1.0f, 1.0f, 0.0f};
        };
    };

    static float Difference(float value1, float value2);
    static float GetYValueFromLine(float x, const Vec2& point1, const Vec2& point2);
    static float GetXValueFromLine(float y, const Vec2& point1, const Vec2& point2);
};

}  // namespace pg
