/*
 * Sets the object's world position to the followed one's plus an offset on each update, leaving
 * rotation and scale alone.
 */
#include "util/FollowTransform.h"

#include "platform/core/Reflector.h"

namespace pg {

void FollowTransform::Reflect(Reflector<FollowTransform>& r) {
    r.Field("transformToFollow", &FollowTransform::transformToFollow);
    r.Field("followPosition", &FollowTransform::followPosition);
    r.Method("SetFollowPosition", &FollowTransform::SetFollowPosition);
}

void FollowTransform::Update() {
    Transform* followed = transformToFollow.get();
    if (!followed) {
        Log::Error("FollowTransform on \"" + name() + "\" has no transformToFollow");
        // Turned off so the error is not logged again on each frame.
        SetEnabled(false);
        return;
    }
    transform()->SetPosition(followed->position() + followPosition);
}

void FollowTransform::SetFollowPosition(const Vec3& pos) {
    followPosition = pos;
}

}  // namespace pg
