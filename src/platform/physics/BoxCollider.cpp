/*
 * Hands the world a box by value, so later edits to center or size reach a built collider only
 * through ShapeChanged.
 */
#include "platform/physics/BoxCollider.h"

#include "platform/core/Reflector.h"

namespace pg {

void BoxCollider::Reflect(Reflector<BoxCollider>& r) {
    ReflectBase(r);
    r.Field("center", &BoxCollider::center);
    r.Field("size", &BoxCollider::size);
}

ShapeDesc BoxCollider::Describe() const {
    ShapeDesc d;
    d.kind = ShapeDesc::Kind::Box;
    d.center = center;
    d.size = size;
    return d;
}

}  // namespace pg
