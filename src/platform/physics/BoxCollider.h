/*
 * A box-shaped collider; after editing its fields on a built one, call ShapeChanged.
 */
#pragma once
#include "platform/core/Reflector.h"
#include "platform/physics/Collider.h"

namespace pg {

class BoxCollider : public Collider {
    PG_COMPONENT(BoxCollider)
public:
    static void Reflect(Reflector<BoxCollider>& r);
    ShapeDesc Describe() const override;

    Vec3 center{0.0f};
    // Full extents, so the default reaches 0.5 to each side of center.
    Vec3 size{1.0f};
};

}  // namespace pg
