#include "platform/physics/Joint.h"

#include "platform/physics/CharacterJoint.h"
#include "platform/physics/PhysicsWorld.h"

namespace pg {

JointDesc Joint::Describe() const {
    JointDesc d;
    d.connected = connectedBody;
    if (auto* cj = dynamic_cast<const CharacterJoint*>(this)) {
        d.kind = JointDesc::Kind::Character;
        d.anchor = cj->anchor;
        d.axis = cj->axis;
        d.swingAxis = cj->swingAxis;
        d.connectedAnchor = cj->connectedAnchor;
        d.autoConfigureConnectedAnchor = cj->autoConfigureConnectedAnchor;
        d.lowTwist = cj->lowTwistLimit;
        d.highTwist = cj->highTwistLimit;
        d.swing1 = cj->swing1Limit;
        d.swing2 = cj->swing2Limit;
    }
    return d;
}

void Joint::OnEnable() {
    handle_ = PhysicsWorld::Get().CreateJoint(*this, Describe());
}

void Joint::OnDisable() {
    if (PhysicsWorld* w = PhysicsWorld::Find()) w->DestroyJoint(handle_);
    handle_ = {};
}

void Joint::SettingsChanged() {
    if (PhysicsWorld* w = PhysicsWorld::Find(); w && handle_.valid()) {
        w->SetJointDesc(handle_, Describe());
    }
}

bool Joint::isBuilt() const {
    PhysicsWorld* w = PhysicsWorld::Find();
    return w && w->IsBuilt(handle_);
}

}  // namespace pg
