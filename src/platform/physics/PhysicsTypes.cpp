/*
 * Passes the six component types of the physics layer (a body, three colliders, two joints) to
 * RegisterType; a further type needs its own line to be registered by this call.
 */
#include "platform/physics/PhysicsTypes.h"

#include "platform/core/Reflector.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace pg {

void RegisterPhysicsTypes() {
    RegisterType<Rigidbody>();
    RegisterType<BoxCollider>();
    RegisterType<SphereCollider>();
    RegisterType<CapsuleCollider>();
    RegisterType<CharacterJoint>();
    RegisterType<FixedJoint>();
}

}  // namespace pg
