#pragma once
#include <vector>

#include "platform/core/Core.h"

namespace pg {

class Animator;
class Collider;
class Rigidbody;

// Switches a character between animated (kinematic bodies, colliders off) and physical.
class Ragdoll : public Component {
    PG_COMPONENT(Ragdoll)
public:
    static void Reflect(Reflector<Ragdoll>& r);

    void Start() override;

    void InitalizeRagdoll();
    void SetRagdoll(bool value, Vec3 velocity);
    void SetVelocity(Vec3 velocity);
    void AddExplosionForce(Vec3 origin, float force, float blastRadius);
    Vec3 GetVelocity() const;

    std::vector<Ref<Rigidbody>> rigidbodies;
    std::vector<Ref<Collider>> colliders;
    bool isRagdoll = false;
    // Colliders that won't be set to enabled or disabled.
    std::vector<Ref<Collider>> ignoreColliders;
    Ref<Animator> animator;
    bool ragdollInitialized = false;
};

}  // namespace pg
