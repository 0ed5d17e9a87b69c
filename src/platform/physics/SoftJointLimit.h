#pragma once
#include "platform/core/Reflector.h"

namespace pg {

// One limit of a character joint: the angle in degrees, how much the body bounces off it
// (0..1) and the contact distance (kept for scene data; the solver does not use it).
struct SoftJointLimit {
    static constexpr const char* kTypeName = "SoftJointLimit";
    float limit = 0.0f;
    float bounciness = 0.0f;
    float contactDistance = 0.0f;

    static void Reflect(Reflector<SoftJointLimit>& r) {
        r.Field("limit", &SoftJointLimit::limit);
        r.Field("bounciness", &SoftJointLimit::bounciness).Range(0, 1);
        r.Field("contactDistance", &SoftJointLimit::contactDistance);
    }
};

}  // namespace pg
