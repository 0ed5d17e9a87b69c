/*
 * Welds a listed rigidbody when its collider enters the trigger, using a FixedJoint on the
 * parent's body or, if the parent has none, on the locker's own object. The body leaves
 * targetJoints before the weld is made, so a second collider of the same body does not weld it
 * again.
 */
#include "player/JointLocker.h"

#include <algorithm>

#include "platform/core/Reflector.h"
#include "platform/physics/Collider.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/Rigidbody.h"

namespace pg {

void JointLocker::Reflect(Reflector<JointLocker>& r) {
    r.Field("targetJoints", &JointLocker::targetJoints);
    r.Field("fj", &JointLocker::fj);
}

void JointLocker::OnTriggerEnter(Collider* other) {
    Rigidbody* rb = other ? other->attachedRigidbody() : nullptr;
    if (!rb) return;
    auto it = std::find_if(targetJoints.begin(), targetJoints.end(),
                           [&](const Ref<Rigidbody>& r) { return r == rb; });
    if (it == targetJoints.end()) return;
    targetJoints.erase(it);

    Transform* parent = transform()->parent();
    GameObject* holder = parent && parent->gameObject()->GetComponent<Rigidbody>()
                             ? parent->gameObject()
                             : gameObject();
    // A joint needs a body on its own side; a locker on plain level geometry holds in place.
    if (!holder->GetComponent<Rigidbody>()) holder->AddComponent<Rigidbody>()->SetIsKinematic(true);
    auto* joint = holder->AddComponent<FixedJoint>();
    joint->connectedBody = rb;
    // Holds the newest weld only; earlier joints stay on the holder without a reference here.
    fj = joint;
    Log::Info("joined");
}

}  // namespace pg
