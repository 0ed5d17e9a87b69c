#pragma once
#include "platform/core/Math.h"
#include "platform/core/Reflector.h"
#include "platform/physics/Joint.h"
#include "platform/physics/SoftJointLimit.h"

namespace pg {

// A ball joint with limits, for ragdoll limbs. Angles are those of this body relative to the
// connected one, measured from the placement both had when the joint was built:
// - twist about `axis` stays within [lowTwistLimit, highTwistLimit];
// - swing about `swingAxis` stays within +-swing1Limit;
// - swing about the third axis (axis x swingAxis) stays within +-swing2Limit.
// A limit of 0 locks that axis. Axes and anchor are in this object's local space;
// connectedAnchor is in the connected body's local space and, with
// autoConfigureConnectedAnchor, is taken from where the anchor lies when the joint is built.
// Defaults of a fresh joint: anchor at the object's origin, twist axis x, swing axis y,
// twist -20..70, swings 40 and 40 degrees, no bounce.
class CharacterJoint : public Joint {
    PG_COMPONENT(CharacterJoint)
public:
    static void Reflect(Reflector<CharacterJoint>& r);

    Vec3 anchor{0.0f};
    Vec3 axis{1.0f, 0.0f, 0.0f};
    Vec3 swingAxis{0.0f, 1.0f, 0.0f};
    Vec3 connectedAnchor{0.0f};
    bool autoConfigureConnectedAnchor = true;
    SoftJointLimit lowTwistLimit{-20.0f, 0.0f, 0.0f};
    SoftJointLimit highTwistLimit{70.0f, 0.0f, 0.0f};
    SoftJointLimit swing1Limit{40.0f, 0.0f, 0.0f};
    SoftJointLimit swing2Limit{40.0f, 0.0f, 0.0f};
};

}  // namespace pg
