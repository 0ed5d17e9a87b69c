/*
 * Drives a body forward while easing it sideways to the steered x. Each physics step reads the
 * shared input value, moves the transform across, sets the body's velocity and then turns it
 * towards its path.
 */
#include "control/SlidingPlayerMovement.h"

#include "control/InputController.h"
#include "platform/core/Reflector.h"
#include "platform/physics/Rigidbody.h"

namespace pg {

void SlidingPlayerMovement::Reflect(Reflector<SlidingPlayerMovement>& r) {
    r.Field("rb", &SlidingPlayerMovement::rb);
    r.Field("forwardSpeed", &SlidingPlayerMovement::forwardSpeed);
    r.Field("forwardAccelerationLerpSpeed", &SlidingPlayerMovement::forwardAccelerationLerpSpeed);
    r.Field("slidingLerpSpeed", &SlidingPlayerMovement::slidingLerpSpeed);
    r.Field("yRotationAmount", &SlidingPlayerMovement::yRotationAmount);
}

void SlidingPlayerMovement::Start() {
    if (!InputController::CheckSteeredObject(*this)) return;
    // A body assigned in the scene is kept.
    if (!rb) rb = GetComponent<Rigidbody>();
}

void SlidingPlayerMovement::FixedUpdate() {
    InputController* input = InputController::instance;
    Rigidbody* body = rb.get();
    if (!input || !body) return;
    float s = Time::fixedDeltaTime();
    float steeredX = input->inputValue.x;

    lerping_Velocity.z =
        math::Lerp(lerping_Velocity.z, forwardSpeed, forwardAccelerationLerpSpeed * s);
    Transform* t = transform();
    Vec3 p = t->position();
    p = math::Lerp(p, Vec3(steeredX, p.y, p.z), slidingLerpSpeed * s);
    t->SetPosition(p);

    // Sideways motion is done through the position, so x is zero here; y is carried over so that
    // falling is not cancelled.
    Vec3 v(0.0f, body->velocity().y, lerping_Velocity.z);
    body->SetVelocity(v);

    // Uses the sideways gap left after this step's move: a gap of 0.5, an amount of 2 and a
    // forward speed of 4 face (1, 0, 4), about 14 degrees off straight, and the turn fades as the
    // gap closes.
    Vec3 facing((steeredX - p.x) * yRotationAmount, 0.0f, v.z);
    // Standing still on its lane there is no way to face: keep the facing it has.
    if (glm::length2(facing) > math::kEpsilon * math::kEpsilon)
        t->SetRotation(math::LookRotation(glm::normalize(facing)));
}

}  // namespace pg
