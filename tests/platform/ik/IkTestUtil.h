#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Core.h"
#include "platform/ik/IkMath.h"

namespace pg::test {

// Rebuilds a chain's joint positions from its first joint, its parent's rotation and the
// local rotations and offsets alone, independent of the transforms' cached world values.
inline std::vector<Vec3> ForwardChain(const std::vector<Transform*>& chain) {
    std::vector<Vec3> out;
    Transform* first = chain.front();
    Quat rot = first->parent() ? first->parent()->rotation() : Quat(1, 0, 0, 0);
    Vec3 pos = first->position();
    for (size_t i = 0; i < chain.size(); ++i) {
        // Walk the transforms between this joint and the last one so that non-joint links count.
        if (i > 0) {
            std::vector<Transform*> links;
            for (Transform* t = chain[i]; t != chain[i - 1]; t = t->parent())
                links.push_back(t);
            for (auto it = links.rbegin(); it != links.rend(); ++it) {
                pos += rot * (*it)->localPosition();
                if (*it != chain[i]) rot = rot * (*it)->localRotation();
            }
        }
        rot = rot * chain[i]->localRotation();
        out.push_back(pos);
    }
    return out;
}

inline void ExpectFinite(const Quat& q) {
    EXPECT_TRUE(ik::FiniteUnit(q)) << q.w << " " << q.x << " " << q.y << " " << q.z;
}
inline void ExpectFinite(const Vec3& v) {
    EXPECT_TRUE(ik::Finite(v)) << v.x << " " << v.y << " " << v.z;
}
inline void ExpectNear(const Vec3& a, const Vec3& b, float tol) {
    EXPECT_LE(glm::distance(a, b), tol) << "(" << a.x << ", " << a.y << ", " << a.z << ") vs ("
                                        << b.x << ", " << b.y << ", " << b.z << ")";
}
// Angle in degrees between two rotations, sign-blind; exact for tiny angles too.
inline float AngleBetween(const Quat& a, const Quat& b) {
    Quat d = glm::inverse(a) * b;
    return 2.0f * std::atan2(glm::length(Vec3(d.x, d.y, d.z)), std::abs(d.w)) * math::kRad2Deg;
}

}  // namespace pg::test
