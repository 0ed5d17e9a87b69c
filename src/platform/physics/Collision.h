#pragma once
#include <string>

#include "platform/core/Math.h"

namespace pg {

class Collider;
class GameObject;
class Rigidbody;

// What a collision-enter event tells the receiving side about the contact. "Other" is the
// collider that was hit; "this" is the receiver's own collider of the pair.
struct Collision {
    Collider* collider = nullptr;      // the other collider
    GameObject* gameObject = nullptr;  // the other collider's object
    Rigidbody* rigidbody = nullptr;    // the other collider's body, null when static
    Collider* thisCollider = nullptr;  // the receiving side's collider
    Vec3 point{0.0f};                  // a contact point, world space
    Vec3 normal{0.0f, 1.0f, 0.0f};     // from the other collider towards this one
    Vec3 relativeVelocity{0.0f};       // this side's velocity minus the other's, at the point

    const std::string& tag() const;
    bool CompareTag(const std::string& t) const;
};

// A raycast's first hit.
struct RaycastHit {
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
    float distance = 0.0f;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // null for a static collider
};

}  // namespace pg
