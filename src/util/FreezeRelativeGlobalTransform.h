#pragma once
#include "platform/core/Core.h"

namespace pg {

// Keeps its world rotation and size while moving with its parent: the world position it was
// created at is applied as its local one.
class FreezeRelativeGlobalTransform : public Component {
    PG_COMPONENT(FreezeRelativeGlobalTransform)
public:
    static void Reflect(Reflector<FreezeRelativeGlobalTransform>& r);

    void Awake() override;
    void Update() override;

    Quat rotation{1, 0, 0, 0};
    Vec3 position{0.0f};
    Vec3 scale{1.0f};
};

}  // namespace pg
