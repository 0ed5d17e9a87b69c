#pragma once
#include "platform/core/Reflector.h"
#include "platform/ik/RotationLimit.h"

namespace pg {

// A hinge: the bone turns about `axis` only, between `min` and `max` degrees from its
// default rotation (unbounded without useLimits).
class RotationLimitHinge final : public RotationLimit {
    PG_COMPONENT(RotationLimitHinge)
public:
    Vec3 axis{1, 0, 0};  // in the bone's local space
    bool useLimits = true;
    float min = -45.0f;
    float max = 90.0f;

    CcdLimit Describe() const override;
    static void Reflect(Reflector<RotationLimitHinge>& r);
};

}  // namespace pg
