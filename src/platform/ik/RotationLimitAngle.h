#pragma once
#include "platform/core/Reflector.h"
#include "platform/ik/RotationLimit.h"

namespace pg {

// A cone: the bone's axis may tilt up to `limit` degrees from its default direction and
// turn about itself up to `twistLimit` degrees either way.
class RotationLimitAngle final : public RotationLimit {
    PG_COMPONENT(RotationLimitAngle)
public:
    Vec3 axis{0, 0, 1};  // in the bone's local space
    float limit = 45.0f;
    float twistLimit = 180.0f;

    CcdLimit Describe() const override;
    static void Reflect(Reflector<RotationLimitAngle>& r);
};

}  // namespace pg
