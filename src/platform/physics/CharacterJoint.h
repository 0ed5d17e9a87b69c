#pragma once
#include "platform/core/Reflector.h"
#include "platform/physics/CharacterJointSettings.h"
#include "platform/physics/Joint.h"

namespace pg {

// A ball joint with limits, for ragdoll limbs, built from `settings` (see
// CharacterJointSettings for the angles and defaults). Scene files write the settings' fields
// directly among the component's fields.
class CharacterJoint : public Joint {
    PG_COMPONENT(CharacterJoint)
public:
    static void Reflect(Reflector<CharacterJoint>& r);
    JointDesc Describe() const override;

    CharacterJointSettings settings;
};

}  // namespace pg
