/*
 * Describes a weld to the world by its kind and connected body.
 */
#include "platform/physics/FixedJoint.h"

#include "platform/core/Reflector.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace pg {

void FixedJoint::Reflect(Reflector<FixedJoint>& r) {
    r.Field("connectedBody", &FixedJoint::connectedBody);
}

JointDesc FixedJoint::Describe() const {
    JointDesc d;
    d.kind = JointDesc::Kind::Fixed;
    // The character settings stay at their defaults, since a Fixed joint does not use them.
    d.connected = connectedBody;
    return d;
}

}  // namespace pg
