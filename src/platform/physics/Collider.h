#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/physics/PhysicsIds.h"

namespace pg {

class Rigidbody;

// A primitive shape in the collider's local space (before its transform's scale).
struct ShapeDesc {
    enum class Kind { Box, Sphere, Capsule };
    Kind kind = Kind::Box;
    Vec3 center{0.0f};
    Vec3 size{1.0f};      // box: full extents
    float radius = 0.5f;  // sphere, capsule
    float height = 2.0f;  // capsule: end to end, caps included
    int direction = 1;    // capsule: 0, 1, 2 = x, y, z
};

// A shape that takes part in physics. Colliders on an object and its children join the
// compound shape of the nearest Rigidbody above them (or on the same object); a collider with
// no body above is static. A trigger collider does not push anything: it reports entries.
// Switching the component off removes it from the world. The layer of the collider's object
// and the layer collision matrix decide what it meets.
class Collider : public Component {
public:
    static constexpr const char* kTypeName = "Collider";

    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger);
    // The body this collider belongs to, or null for a static collider.
    Rigidbody* attachedRigidbody() const;

    // Subclasses report their shape. It is read when the world builds the collider (at the
    // next step); call ShapeChanged after changing it on a collider that is already built.
    virtual ShapeDesc Describe() const = 0;
    void ShapeChanged();

    void OnEnable() override;
    void OnDisable() override;

    ColliderId handle() const { return handle_; }

protected:
    template <class T>
    static void ReflectBase(Reflector<T>& r) {
        r.Field("isTrigger", &Collider::isTrigger_);
    }
    bool isTrigger_ = false;

private:
    ColliderId handle_;
};

}  // namespace pg
