#pragma once
#include "platform/core/Math.h"

namespace pg {

class Camera;

// How a handle drag maps the finger onto the posing plane: it reads the point
// PlayerController::mobileScreenPosOffset above the finger (so the finger does not hide the
// limb) at the camera's distance to z = 0. The drag uses the forward mapping; whatever aims
// a finger at a place (the autoplay, tests) uses the inverse.
class DragMapping {
public:
    static Vec3 PointerToWorld(const Camera& camera, const Vec2& pointer);
    // The pointer position whose mapped point has the x and y of `world`.
    static Vec2 WorldToPointer(const Camera& camera, const Vec3& world);
};

}  // namespace pg
