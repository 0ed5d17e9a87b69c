#include "platform/physics/CharacterJoint.h"

#include "platform/physics/Rigidbody.h"

namespace pg {

void CharacterJoint::Reflect(Reflector<CharacterJoint>& r) {
    r.Field("connectedBody", &CharacterJoint::connectedBody);
    r.Field("anchor", &CharacterJoint::anchor);
    r.Field("axis", &CharacterJoint::axis);
    r.Field("swingAxis", &CharacterJoint::swingAxis);
    r.Field("connectedAnchor", &CharacterJoint::connectedAnchor);
    r.Field("autoConfigureConnectedAnchor", &CharacterJoint::autoConfigureConnectedAnchor);
    r.Field("lowTwistLimit", &CharacterJoint::lowTwistLimit);
    r.Field("highTwistLimit", &CharacterJoint::highTwistLimit);
    r.Field("swing1Limit", &CharacterJoint::swing1Limit);
    r.Field("swing2Limit", &CharacterJoint::swing2Limit);
}

}  // namespace pg
