/*
 * Packs the cone's fields and the stored default rotation into a CcdLimit, built afresh on each
 * call, so the inherited Apply follows an edited field at once.
 */
#include "platform/ik/RotationLimitAngle.h"

#include "platform/core/Reflector.h"

namespace pg {

CcdLimit RotationLimitAngle::Describe() const {
    CcdLimit out;
    out.kind = CcdLimit::Kind::Angle;
    out.axis_ls = axis;
    // Identity until Awake has stored the bone's rotation.
    out.default_ls = defaultLocalRotation_;
    out.swingLimit = limit;
    out.twistLimit = twistLimit;
    return out;
}

void RotationLimitAngle::Reflect(Reflector<RotationLimitAngle>& r) {
    r.Field("axis", &RotationLimitAngle::axis);
    r.Field("limit", &RotationLimitAngle::limit).Range(0.0f, 180.0f);
    r.Field("twistLimit", &RotationLimitAngle::twistLimit).Range(0.0f, 180.0f);
}

}  // namespace pg
