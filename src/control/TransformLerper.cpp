/*
 * Moves and turns its object a fraction of the remaining way toward currentTarget on each fixed
 * step, and rests while none is set. Start turns the Euler angles of the listed targets into
 * quaternions, LerpToTarget picks the target, and FixedUpdate follows it.
 */
#include "control/TransformLerper.h"

#include "platform/core/Reflector.h"

namespace pg {

void TransformLerper::Target::Reflect(Reflector<Target>& r) {
    r.Field("name", &Target::name);
    r.Field("position", &Target::position);
    r.Field("eulerRotation", &Target::eulerRotation);
    r.Field("positionLerpSpeed", &Target::positionLerpSpeed);
    r.Field("rotationLerpSpeed", &Target::rotationLerpSpeed);
}

void TransformLerper::Reflect(Reflector<TransformLerper>& r) {
    r.Field("targets", &TransformLerper::targets);
}

void TransformLerper::Start() {
    for (Target& t : targets)
        t.rotation = math::FromEuler(t.eulerRotation);
}

void TransformLerper::FixedUpdate() {
    if (!currentTarget) return;
    // Speeds are shares of the remaining gap per second: 5 over a 0.02 s step closes a tenth of
    // it, so the approach slows as it nears.
    float s = Time::fixedDeltaTime();
    Transform* t = transform();
    t->SetRotation(
        math::Nlerp(t->rotation(), currentTarget->rotation, currentTarget->rotationLerpSpeed * s));
    t->SetPosition(
        math::Lerp(t->position(), currentTarget->position, currentTarget->positionLerpSpeed * s));
}

void TransformLerper::LerpToTarget(Target& newTarget, const Vec3& addPosition) {
    bool inList = &newTarget == adopted_.get();
    for (const Target& t : targets)
        inList = inList || &t == &newTarget;
    if (inList) {
        currentTarget = &newTarget;
    } else {
        // A target from elsewhere is copied, so the caller's may go away. Start converts only the
        // listed ones, so this one must arrive with its rotation already set.
        adopted_ = std::make_unique<Target>(newTarget);
        currentTarget = adopted_.get();
    }
    currentTarget->position += addPosition;
}

int TransformLerper::FindTargetIndex(const std::string& targetName) const {
    for (size_t i = 0; i < targets.size(); ++i) {
        if (targets[i].name == targetName) return static_cast<int>(i);
    }
    Log::Error("No Target contains the name: " + targetName);
    return 0;
}

}  // namespace pg
