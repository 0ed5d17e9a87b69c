#include "util/LockGlobalSize.h"

#include "platform/core/Reflector.h"

namespace pg {

void LockGlobalSize::Reflect(Reflector<LockGlobalSize>& r) {
    (void)r;
}

void LockGlobalSize::Awake() {
    size = transform()->lossyScale().x;
    parent = transform()->parent();
}

void LockGlobalSize::Update() {
    Transform* p = parent.get();
    if (!p) {
        Log::Error("LockGlobalSize on \"" + name() + "\" has no parent to measure against");
        SetEnabled(false);
        return;
    }
    float parentSize = p->lossyScale().x;
    // A parent shrunk to nothing has no size to divide by; keep the last scale.
    if (parentSize == 0.0f) return;
    transform()->SetLocalScale(Vec3(size / parentSize));
}

}  // namespace pg
