#pragma once
#include "platform/core/Reflector.h"
#include "platform/physics/Collider.h"

namespace pg {

// A capsule along one local axis (direction 0, 1, 2 = x, y, z); height counts the caps.
class CapsuleCollider : public Collider {
    PG_COMPONENT(CapsuleCollider)
public:
    static void Reflect(Reflector<CapsuleCollider>& r);
    ShapeDesc Describe() const override;

    Vec3 center{0.0f};
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;
};

}  // namespace pg
