#pragma once
#include "platform/core/Core.h"

namespace pg {

// Spins its object by a fixed angle every physics step, so the speed follows the step length.
class ContinuousRotate : public Component {
    PG_COMPONENT(ContinuousRotate)
public:
    static void Reflect(Reflector<ContinuousRotate>& r);

    Vec3 rotation{0.0f, 1.0f, 0.0f};  // degrees a step, about the object's own axes

    void FixedUpdate() override;
};

}  // namespace pg
