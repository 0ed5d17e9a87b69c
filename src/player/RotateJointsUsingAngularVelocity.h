#pragma once
#include <vector>

#include "platform/core/Core.h"

namespace pg {

class Rigidbody;

// Drives a physical armature toward another one by setting its bodies' angular velocities.
class RotateJointsUsingAngularVelocity : public Component {
    PG_COMPONENT(RotateJointsUsingAngularVelocity)
public:
    static void Reflect(Reflector<RotateJointsUsingAngularVelocity>& r);

    void Start() override;
    void FixedUpdate() override;

    Ref<Transform> targetArmatureParent;
    Ref<Transform> myArmatureParent;
    std::vector<Ref<Transform>> targetJoints;
    std::vector<Ref<Transform>> myJoints;
    std::vector<Ref<Rigidbody>> myRigidbodies;
};

}  // namespace pg
