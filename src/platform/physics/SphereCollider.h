/*
 * Adds a centre and a radius to Collider and hands them out as a sphere through Describe.
 */
#pragma once
#include "platform/core/Reflector.h"
#include "platform/physics/Collider.h"

namespace pg {

class SphereCollider : public Collider {
    PG_COMPONENT(SphereCollider)
public:
    static void Reflect(Reflector<SphereCollider>& r);
    ShapeDesc Describe() const override;

    Vec3 center{0.0f};
    float radius = 0.5f;
};

}  // namespace pg
