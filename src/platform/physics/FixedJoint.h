#pragma once
#include "platform/core/Reflector.h"
#include "platform/physics/Joint.h"

namespace pg {

// Welds its body to connectedBody (or to the world) in the placement they have when the joint
// is built.
class FixedJoint : public Joint {
    PG_COMPONENT(FixedJoint)
public:
    static void Reflect(Reflector<FixedJoint>& r);
    JointDesc Describe() const override;
};

}  // namespace pg
