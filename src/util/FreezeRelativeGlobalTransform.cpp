/*
 * Records world rotation, position and scale in Awake, then writes them back on each update,
 * cancelling the parent's scale by dividing it out axis by axis.
 */
#include "util/FreezeRelativeGlobalTransform.h"

#include "platform/core/Reflector.h"

namespace pg {

void FreezeRelativeGlobalTransform::Reflect(Reflector<FreezeRelativeGlobalTransform>& r) {
    (void)r;
}

void FreezeRelativeGlobalTransform::Awake() {
    rotation = transform()->rotation();
    position = transform()->position();
    scale = transform()->lossyScale();
}

void FreezeRelativeGlobalTransform::Update() {
    Transform* parent = transform()->parent();
    if (!parent) {
        Log::Error("FreezeRelativeGlobalTransform on \"" + name() + "\" has no parent");
        // Off after the first error, which would otherwise repeat each frame.
        SetEnabled(false);
        return;
    }
    Vec3 parentScale = parent->lossyScale();
    transform()->SetRotation(rotation);
    // A parent axis shrunk to nothing has no size to divide by; that axis keeps its scale.
    Vec3 local = transform()->localScale();
    for (int axis = 0; axis < 3; ++axis) {
        // A recorded scale of 2 under a parent scaled to 4 gives a local 0.5.
        if (parentScale[axis] != 0.0f) local[axis] = scale[axis] / parentScale[axis];
    }
    transform()->SetLocalScale(local);
    transform()->SetLocalPosition(position);
}

}  // namespace pg
