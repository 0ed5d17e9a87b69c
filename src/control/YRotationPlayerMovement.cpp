/*
 * Turns its object toward a steered heading on each fixed step, then sends the rigidbody along the
 * new facing at a speed eased toward the set one. Without an InputController or a body, the step
 * does nothing.
 */
#include "control/YRotationPlayerMovement.h"

#include "control/InputController.h"
#include "platform/core/Reflector.h"
#include "platform/physics/Rigidbody.h"

namespace pg {

void YRotationPlayerMovement::Reflect(Reflector<YRotationPlayerMovement>& r) {
    r.Field("rb", &YRotationPlayerMovement::rb);
    r.Field("speed", &YRotationPlayerMovement::speed);
    r.Field("turnSensitivity", &YRotationPlayerMovement::turnSensitivity);
    r.Field("turnLerpSpeed", &YRotationPlayerMovement::turnLerpSpeed);
    r.Field("accelerationLerpSpeed", &YRotationPlayerMovement::accelerationLerpSpeed);
}

void YRotationPlayerMovement::Start() {
    if (!InputController::CheckSteeredObject(*this)) return;
    if (!rb) rb = GetComponent<Rigidbody>();
}

void YRotationPlayerMovement::FixedUpdate() {
    InputController* input = InputController::instance;
    Rigidbody* body = rb.get();
    if (!input || !body) return;
    float s = Time::fixedDeltaTime();

    // The angle is measured from initialRotation and does not add up: input 0.5 at sensitivity 90
    // gives 45, and input 0 leads back to the reference heading.
    Quat steered =
        initialRotation * math::AngleAxis(input->inputValue.x * turnSensitivity, Vec3(0, 1, 0));
    Transform* t = transform();
    t->SetRotation(math::Nlerp(t->rotation(), steered, turnLerpSpeed * s));

    Vec3 v = body->velocity();
    // Only ground speed is eased. From rest, 15 with a lerp speed of 10 and a 0.02 s step gives 3
    // after one step.
    float h = glm::length(Vec3(v.x, 0.0f, v.z));
    h = math::Lerp(h, speed, accelerationLerpSpeed * s);
    // Rebuilt from the facing alone, so a fall loses its speed every step.
    body->SetVelocity(t->forward() * h);
}

}  // namespace pg
