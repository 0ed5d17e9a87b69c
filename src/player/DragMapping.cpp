#include "player/DragMapping.h"

#include <cmath>

#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "player/PlayerController.h"

namespace pg {

Vec3 DragMapping::PointerToWorld(const Camera& camera, const Vec2& pointer) {
    Vec2 p = pointer + Vec2(PlayerController::mobileScreenPosOffset);
    return camera.ScreenToWorldPoint(Vec3(p, -camera.transform()->position().z));
}

// The mapping is affine in the pointer (a fixed view depth), so one Newton step from the
// projected guess lands it; the further steps only absorb rounding.
Vec2 DragMapping::WorldToPointer(const Camera& camera, const Vec3& world) {
    auto mapped = [&](Vec2 f) { return Vec2(PointerToWorld(camera, f)); };
    Vec3 s = camera.WorldToScreenPoint(Vec3(world.x, world.y, 0.0f));
    Vec2 f = Vec2(s) - Vec2(PlayerController::mobileScreenPosOffset);
    for (int i = 0; i < 3; ++i) {
        Vec2 at = mapped(f);
        Vec2 e = at - Vec2(world);
        glm::mat2 j(mapped(f + Vec2(1, 0)) - at, mapped(f + Vec2(0, 1)) - at);
        if (std::abs(glm::determinant(j)) < 1e-12f) break;
        f -= glm::inverse(j) * e;
    }
    return f;
}

}  // namespace pg
