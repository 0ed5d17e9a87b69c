/*
 * Gathers the bodies and colliders below a character and flips them together between animation and
 * physics. InitalizeRagdoll must fill the lists before SetRagdoll, SetVelocity or
 * AddExplosionForce can reach anything, since these walk the stored lists; Start does so if nobody
 * has yet.
 */
#include "player/Ragdoll.h"

#include <algorithm>

#include "platform/anim/Animator.h"
#include "platform/core/Reflector.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace pg {

void Ragdoll::Reflect(Reflector<Ragdoll>& r) {
    r.Field("rigidbodies", &Ragdoll::rigidbodies);
    r.Field("colliders", &Ragdoll::colliders);
    r.Field("isRagdoll", &Ragdoll::isRagdoll);
    r.Field("ignoreColliders", &Ragdoll::ignoreColliders);
    r.Field("animator", &Ragdoll::animator);
    r.Field("ragdollInitialized", &Ragdoll::ragdollInitialized);
    r.Method("InitalizeRagdoll", &Ragdoll::InitalizeRagdoll);
}

void Ragdoll::Start() {
    // An earlier explicit call is respected: running the setup again would put a character that is
    // already physical back to animated.
    if (!ragdollInitialized) InitalizeRagdoll();
}

void Ragdoll::InitalizeRagdoll() {
    ragdollInitialized = true;
    rigidbodies.clear();
    for (Rigidbody* rb : GetComponentsInChildren<Rigidbody>())
        rigidbodies.push_back(rb);
    colliders.clear();
    for (Collider* c : GetComponentsInChildren<Collider>()) {
        bool ignored = std::any_of(ignoreColliders.begin(), ignoreColliders.end(),
                                   [&](const Ref<Collider>& i) { return i == c; });
        if (!ignored) colliders.push_back(c);
    }
    // Forces the switch below to run in full.
    isRagdoll = true;
    SetRagdoll(false, Vec3(0.0f));
}

void Ragdoll::SetRagdoll(bool value, Vec3 velocity) {
    // Asking for the current state changes nothing, and the velocity passed in is dropped too;
    // SetVelocity changes the speed without a switch.
    if (isRagdoll == value) return;
    isRagdoll = value;
    if (animator) animator->SetEnabled(!value);
    for (const Ref<Rigidbody>& rb : rigidbodies) {
        if (rb) rb->SetIsKinematic(!value);
    }
    for (const Ref<Collider>& c : colliders) {
        if (c) c->SetEnabled(value);
    }
    SetVelocity(velocity);
}

void Ragdoll::SetVelocity(Vec3 velocity) {
    for (const Ref<Rigidbody>& rb : rigidbodies) {
        if (rb) rb->SetVelocity(velocity);
    }
}

void Ragdoll::AddExplosionForce(Vec3 origin, float force, float blastRadius) {
    for (const Ref<Rigidbody>& rb : rigidbodies) {
        if (rb) rb->AddExplosionForce(force, origin, blastRadius, ForceMode::Impulse);
    }
}

// The velocity of the first body found, not an average, and zero without one. It searches the
// hierarchy itself, so it does not depend on the stored lists.
Vec3 Ragdoll::GetVelocity() const {
    Rigidbody* first = GetComponentInChildren<Rigidbody>();
    return first ? first->velocity() : Vec3(0.0f);
}

}  // namespace pg
