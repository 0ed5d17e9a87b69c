#pragma once
#include "platform/core/Math.h"
#include "platform/core/Reflector.h"
#include "platform/physics/SoftJointLimit.h"

namespace pg {

// What a character joint is built from besides its bodies. Angles are those of the joint's
// body relative to the connected one, measured from the placement both had when the joint
// was built:
// - twist about `axis` stays within [lowTwistLimit, highTwistLimit];
// - swing about `swingAxis` stays within +-swing1Limit;
// - swing about the third axis (axis x swingAxis) stays within +-swing2Limit.
// A limit of 0 locks that axis. Axes and anchor are in the joint object's local space;
// connectedAnchor is in the connected body's local space and, with
// autoConfigureConnectedAnchor, is taken from where the anchor lies when the joint is built.
// Defaults: anchor at the object's origin, twist axis x, swing axis y, twist -20..70, swings
// 40 and 40 degrees, no bounce.
struct CharacterJointSettings {
    static constexpr const char* kTypeName = "CharacterJointSettings";
    static void Reflect(Reflector<CharacterJointSettings>& r);

    // Sets the four limit angles, without bounce.
    void SetLimits(float lowTwist, float highTwist, float swing1, float swing2);
    // Takes the four limits of `other`, keeping axes and anchors.
    void SetLimits(const CharacterJointSettings& other);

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
