#include "platform/physics/FixedJoint.h"

#include "platform/physics/Rigidbody.h"

namespace pg {

void FixedJoint::Reflect(Reflector<FixedJoint>& r) {
    r.Field("connectedBody", &FixedJoint::connectedBody);
}

}  // namespace pg
