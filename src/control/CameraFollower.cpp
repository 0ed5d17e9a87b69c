/*
 * Moves its object after a target in the physics step. Start finds the target and records the
 * offsets, then FixedUpdate takes one of two paths: easing towards a fixed offset and rotation, or
 * sitting on the target and easing round with it. Without a target both stay idle.
 */
#include "control/CameraFollower.h"

#include "platform/core/Reflector.h"

#include <vector>

namespace pg {

void CameraFollower::Reflect(Reflector<CameraFollower>& r) {
    r.Field("findTargetByTag", &CameraFollower::findTargetByTag);
    r.Field("targetTag", &CameraFollower::targetTag);
    r.Field("target", &CameraFollower::target);
    r.Field("setCurrentFollowPositionOnStart", &CameraFollower::setCurrentFollowPositionOnStart);
    r.Field("followPosition", &CameraFollower::followPosition);
    r.Field("positionLerpSpeed", &CameraFollower::positionLerpSpeed);
    r.Field("pivotMode", &CameraFollower::pivotMode);
    r.Field("setCurrentFollowRotationOnStart", &CameraFollower::setCurrentFollowRotationOnStart);
    r.Field("followRotation", &CameraFollower::followRotation);
    r.Field("rotationLerpSpeed", &CameraFollower::rotationLerpSpeed);
    r.Field("enablePivotX", &CameraFollower::enablePivotX);
    r.Field("enablePivotY", &CameraFollower::enablePivotY);
    r.Field("enablePivotZ", &CameraFollower::enablePivotZ);
}

void CameraFollower::Start() {
    // A target set in the scene wins; the tag is searched only when there is none.
    if (!target && findTargetByTag) {
        if (GameObject* found = GameObject::FindWithTag(targetTag)) target = found->transform();
    }
    Transform* t = target.get();
    if (!t) {
        Log::Error("CameraFollower couldn't find the Target");
        return;
    }
    // Comes before the offset is taken, because it moves this object onto the target; in pivot
    // mode the recorded followPosition is therefore zero.
    if (pivotMode) SetUpPivot();
    if (setCurrentFollowPositionOnStart) followPosition = transform()->position() - t->position();
    if (setCurrentFollowRotationOnStart) followRotation = transform()->rotation();
}

void CameraFollower::SetUpPivot() {
    Transform* self = transform();
    followRotation = self->rotation();
    std::vector<Transform*> children = self->children();
    // Detached with their world placement kept, so that moving the pivot below does not drag them
    // along. The loop walks its own list, as detaching changes the parent's children.
    for (Transform* c : children)
        c->SetParent(nullptr, true);
    self->SetPosition(target->position());
    // Their world values become their local ones: a pivot authored at the origin carries its
    // children to the target with their authored offsets.
    for (Transform* c : children)
        c->SetParent(self, false);
}

void CameraFollower::FixedUpdate() {
    if (!target) return;
    float s = Time::fixedDeltaTime();
    if (pivotMode) {
        PivotUpdate(s);
    } else {
        FollowUpdate(s);
    }
}

void CameraFollower::FollowUpdate(float s) {
    Transform* self = transform();
    // The lerp closes a share of the remaining gap each step: at speed 1 and a 0.02 s step that is
    // 2 %, so the approach slows as it nears the goal.
    self->SetPosition(
        math::Lerp(self->position(), target->position() + followPosition, positionLerpSpeed * s));
    self->SetRotation(math::Nlerp(self->rotation(), followRotation, rotationLerpSpeed * s));
}

void CameraFollower::PivotUpdate(float s) {
    Quat goal = target->rotation();
    float t = rotationLerpSpeed * s;
    // Each enabled axis takes its angle from the eased whole rotation; the others stay put.
    bool enabled[3] = {enablePivotX, enablePivotY, enablePivotZ};
    // Angles are kept in lerping_Rotation rather than read back from the transform. It starts at
    // zero, so a disabled axis stays at zero unless something sets it, and a later axis eases from
    // angles that earlier ones have already updated.
    for (int axis = 0; axis < 3; ++axis) {
        if (!enabled[axis]) continue;
        Quat q = math::Nlerp(math::FromEuler(lerping_Rotation), goal, t);
        lerping_Rotation[axis] = math::ToEuler(q)[axis];
    }
    transform()->SetRotation(math::FromEuler(lerping_Rotation));
    // Position is taken over whole, without easing; in this mode only the turning lags.
    transform()->SetPosition(target->position());
}

}  // namespace pg
