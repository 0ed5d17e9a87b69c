/*
 * Describes a capsule to the physics world as a copy of its current fields.
 */
#include "platform/physics/CapsuleCollider.h"

#include "platform/core/Reflector.h"

namespace pg {

void CapsuleCollider::Reflect(Reflector<CapsuleCollider>& r) {
    ReflectBase(r);
    r.Field("center", &CapsuleCollider::center);
    r.Field("radius", &CapsuleCollider::radius);
    r.Field("height", &CapsuleCollider::height);
    r.Field("direction", &CapsuleCollider::direction).Range(0, 2);
}

ShapeDesc CapsuleCollider::Describe() const {
    ShapeDesc d;
    d.kind = ShapeDesc::Kind::Capsule;
    d.center = center;
    d.radius = radius;
    // Caps are included: the defaults, height 2 and radius 0.5, leave a straight part of length 1.
    d.height = height;
    d.direction = direction;
    return d;
}

}  // namespace pg
