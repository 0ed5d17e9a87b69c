/*
 * Start records the world position and its offset from the parent; LateUpdate rebuilds the
 * position from those two, so errors do not add up over frames.
 */
#include "util/LockGlobalPosition.h"

#include "platform/core/Reflector.h"

namespace pg {

void LockGlobalPosition::Reflect(Reflector<LockGlobalPosition>& r) {
    r.Field("x", &LockGlobalPosition::x);
    r.Field("y", &LockGlobalPosition::y);
    r.Field("z", &LockGlobalPosition::z);
}

void LockGlobalPosition::Start() {
    // With no axis to hold, a missing parent is no error, so this test comes first.
    if (!x && !y && !z) {
        SetEnabled(false);
        return;
    }
    Transform* parent = transform()->parent();
    if (!parent) {
        Log::Error("LockGlobalPosition on \"" + name() + "\" has no parent to follow");
        SetEnabled(false);
        return;
    }
    relativeToParentGlobalPos = transform()->position() - parent->position();
    initial_GlobalPos = transform()->position();
}

void LockGlobalPosition::LateUpdate() {
    Transform* parent = transform()->parent();
    // The parent may have been removed since Start.
    if (!parent) return;
    Vec3 p = parent->position() + relativeToParentGlobalPos;
    if (x) p.x = initial_GlobalPos.x;
    if (y) p.y = initial_GlobalPos.y;
    if (z) p.z = initial_GlobalPos.z;
    transform()->SetPosition(p);
}

}  // namespace pg
