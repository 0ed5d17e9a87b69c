/*
 * Turns the hinge's fields into the CcdLimit that a solve job or the inherited Apply works from.
 */
#include "platform/ik/RotationLimitHinge.h"

#include "platform/core/Reflector.h"

namespace pg {

CcdLimit RotationLimitHinge::Describe() const {
    CcdLimit out;
    out.kind = CcdLimit::Kind::Hinge;
    out.axis_ls = axis;
    out.default_ls = defaultLocalRotation_;
    // min and max are copied even when this is false; the flag alone says whether the range
    // counts.
    out.useHingeLimits = useLimits;
    out.hingeMin = min;
    out.hingeMax = max;
    return out;
}

void RotationLimitHinge::Reflect(Reflector<RotationLimitHinge>& r) {
    r.Field("axis", &RotationLimitHinge::axis);
    r.Field("useLimits", &RotationLimitHinge::useLimits);
    r.Field("min", &RotationLimitHinge::min).Range(-180.0f, 180.0f);
    r.Field("max", &RotationLimitHinge::max).Range(-180.0f, 180.0f);
}

}  // namespace pg
