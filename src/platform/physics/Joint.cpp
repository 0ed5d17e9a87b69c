/*
 * Keeps a joint component and its counterpart in the physics world together, through a handle
 * taken on enabling and cleared on disabling.
 */
#include "platform/physics/Joint.h"

#include "platform/physics/PhysicsWorld.h"

namespace pg {

void Joint::OnEnable() {
    handle_ = PhysicsWorld::Get().CreateJoint(*this, Describe());
}

void Joint::OnDisable() {
    if (PhysicsWorld* w = PhysicsWorld::Find()) w->DestroyJoint(handle_);
    handle_ = {};
}

void Joint::SettingsChanged() {
    // Without a handle nothing is sent; OnEnable describes the joint afresh anyway.
    if (PhysicsWorld* w = PhysicsWorld::Find(); w && handle_.valid()) {
        w->SetJointDesc(handle_, Describe());
    }
}

bool Joint::isBuilt() const {
    PhysicsWorld* w = PhysicsWorld::Find();
    return w && w->IsBuilt(handle_);
}

}  // namespace pg
