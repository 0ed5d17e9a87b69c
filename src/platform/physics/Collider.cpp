/*
 * Ties a collider component to its counterpart in the physics world. Enabling creates it and keeps
 * the handle, disabling destroys it and clears the handle, and edits in between send a fresh
 * description. Collision's tag helpers are defined here too.
 */
#include "platform/physics/Collider.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"

namespace pg {

namespace {
ColliderDesc DescribeCollider(const Collider& c) {
    ColliderDesc d;
    d.shape = c.Describe();
    d.isTrigger = c.isTrigger();
    return d;
}
}  // namespace

void Collider::OnEnable() {
    handle_ = PhysicsWorld::Get().CreateCollider(*this, DescribeCollider(*this));
}

void Collider::OnDisable() {
    if (PhysicsWorld* w = PhysicsWorld::Find()) w->DestroyCollider(handle_);
    // With the handle cleared, ShapeChanged does nothing and attachedRigidbody looks through the
    // hierarchy instead.
    handle_ = {};
}

void Collider::SetIsTrigger(bool trigger) {
    if (trigger == isTrigger_) return;
    isTrigger_ = trigger;
    ShapeChanged();
}

void Collider::ShapeChanged() {
    // A collider not yet enabled needs no update, since OnEnable describes it as it is then.
    if (PhysicsWorld* w = PhysicsWorld::Find(); w && handle_.valid()) {
        w->SetColliderDesc(handle_, DescribeCollider(*this));
    }
}

Rigidbody* Collider::attachedRigidbody() const {
    PhysicsWorld* w = PhysicsWorld::Find();
    if (w && handle_.valid()) return w->AttachedBody(handle_);
    // Not in the world (switched off): the body it would join.
    return gameObject() ? gameObject()->GetComponentInParent<Rigidbody>() : nullptr;
}

const std::string& Collision::tag() const {
    // Static because the function returns a reference, which a plain local would leave dangling.
    static const std::string untagged = "Untagged";
    return gameObject ? gameObject->tag() : untagged;
}

bool Collision::CompareTag(const std::string& t) const {
    return tag() == t;
}

}  // namespace pg
