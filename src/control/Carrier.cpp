/*
 * Measures its object's sideways speed from the shift in x between physics steps and adds each
 * change to the velocity of the tagged dynamic bodies.
 */
#include "control/Carrier.h"

#include "platform/core/Reflector.h"
#include "platform/physics/Rigidbody.h"

namespace pg {

void Carrier::Reflect(Reflector<Carrier>& r) {
    r.Field("carriedTag", &Carrier::carriedTag);
}

void Carrier::Start() {
    // Seeds the first step, which would otherwise read the starting x as movement.
    lastX_ = transform()->position().x;
}

// Runs after the movers of its object, so the step's shift is the board's own.
void Carrier::FixedUpdate() {
    const float s = Time::fixedDeltaTime();
    if (s <= 0.0f) return;
    const float x = transform()->position().x;
    const float speed = (x - lastX_) / s;
    // A 0.1 shift in a 0.02 s step after standing still gains 5; the same shift next step gains 0,
    // and stopping gains -5, taking the push back.
    const float gained = speed - lastSpeed_;
    lastX_ = x;
    lastSpeed_ = speed;
    if (gained == 0.0f) return;
    for (GameObject* o : GameObject::FindGameObjectsWithTag(carriedTag)) {
        Rigidbody* body = o->GetComponent<Rigidbody>();
        if (!body || body->isKinematic() || !o->activeInHierarchy()) continue;
        body->SetVelocity(body->velocity() + Vec3(gained, 0.0f, 0.0f));
    }
}

}  // namespace pg
