/*
 * Names a sphere collider's centre and radius for reflection and copies them into a sphere
 * ShapeDesc, whose other fields keep their defaults.
 */
#include "platform/physics/SphereCollider.h"

#include "platform/core/Reflector.h"

namespace pg {

void SphereCollider::Reflect(Reflector<SphereCollider>& r) {
    ReflectBase(r);
    r.Field("center", &SphereCollider::center);
    r.Field("radius", &SphereCollider::radius);
}

ShapeDesc SphereCollider::Describe() const {
    ShapeDesc d;
    d.kind = ShapeDesc::Kind::Sphere;
    d.center = center;
    d.radius = radius;
    return d;
}

}  // namespace pg
