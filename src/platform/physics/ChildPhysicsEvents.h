#pragma once

namespace pg {

// A component that also derives from this marker hears the trigger-enter and collision-enter
// events of every collider below it in the hierarchy, through its ordinary OnTriggerEnter and
// OnCollisionEnter hooks, as if those colliders sat on its own object. It is how a character's
// root hears what any of its ragdoll bodies touched:
//
//     class PlayerController : public Component, public ChildPhysicsEvents { ... };
//
// The world walks up from each collider to the scene root once per event (events are rare:
// enters only). A component never hears one event twice, also when it sits on the collider's
// own object or on its body's object. Collision::thisCollider names which body part it was.
class ChildPhysicsEvents {
public:
    virtual ~ChildPhysicsEvents() = default;
};

}  // namespace pg
