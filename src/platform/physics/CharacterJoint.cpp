/*
 * Gives the world a copy of the joint's settings, so edits after building need SettingsChanged.
 */
#include "platform/physics/CharacterJoint.h"

#include "platform/core/Reflector.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace pg {

void CharacterJoint::Reflect(Reflector<CharacterJoint>& r) {
    // Joint declares this field but no Reflect, so it is listed here.
    r.Field("connectedBody", &CharacterJoint::connectedBody);
    r.Flatten(&CharacterJoint::settings);
}

JointDesc CharacterJoint::Describe() const {
    JointDesc d;
    d.kind = JointDesc::Kind::Character;
    d.connected = connectedBody;
    d.character = settings;
    return d;
}

}  // namespace pg
