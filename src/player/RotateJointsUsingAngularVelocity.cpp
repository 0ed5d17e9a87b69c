/*
 * Sets the angular velocity of each body in one armature from how its joint's rotation differs
 * from that of a counterpart in another armature. Start lists the joints of both, and FixedUpdate
 * pairs them purely by position in those lists, so the two hierarchies need the same order.
 */
#include "player/RotateJointsUsingAngularVelocity.h"

#include "platform/core/Reflector.h"
#include "platform/physics/Rigidbody.h"

namespace pg {

void RotateJointsUsingAngularVelocity::Reflect(Reflector<RotateJointsUsingAngularVelocity>& r) {
    r.Field("targetArmatureParent", &RotateJointsUsingAngularVelocity::targetArmatureParent);
    r.Field("myArmatureParent", &RotateJointsUsingAngularVelocity::myArmatureParent);
    r.Field("targetJoints", &RotateJointsUsingAngularVelocity::targetJoints);
    r.Field("myJoints", &RotateJointsUsingAngularVelocity::myJoints);
    r.Field("myRigidbodies", &RotateJointsUsingAngularVelocity::myRigidbodies);
}

void RotateJointsUsingAngularVelocity::Start() {
    targetJoints.clear();
    myJoints.clear();
    if (targetArmatureParent) {
        for (Transform* t : targetArmatureParent->GetComponentsInChildren<Transform>())
            targetJoints.push_back(t);
    }
    if (myArmatureParent) {
        for (Transform* t : myArmatureParent->GetComponentsInChildren<Transform>()) {
            myJoints.push_back(t);
            // Joints without a body add a null entry, which keeps a body's index equal to its
            // joint's index.
            myRigidbodies.push_back(t->gameObject()->GetComponent<Rigidbody>());
        }
    }
}

void RotateJointsUsingAngularVelocity::FixedUpdate() {
    for (const Ref<Rigidbody>& ref : myRigidbodies) {
        Rigidbody* rb = ref.get();
        if (!rb) continue;
        size_t i = 0;
        // Recovers the body's index, which is also the index of its joint and of the counterpart.
        while (i < myRigidbodies.size() && myRigidbodies[i].get() != rb)
            ++i;
        // Lists of different lengths leave the unmatched bodies alone.
        if (i >= myJoints.size() || i >= targetJoints.size()) continue;
        if (!myJoints[i] || !targetJoints[i]) continue;
        // Equal rotations give the identity, whose angles are zero, so a body in line with its
        // counterpart has its spin stopped.
        Quat q = myJoints[i]->rotation() * glm::inverse(targetJoints[i]->rotation());
        // The Euler angles in degrees, taken directly as the angular velocity.
        rb->SetAngularVelocity(math::ToEuler(q));
    }
}

}  // namespace pg
