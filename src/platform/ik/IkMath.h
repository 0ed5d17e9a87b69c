#pragma once
// Small rotation helpers the solvers share. Each stays exact for tiny angles (where an acos of
// a dot product loses everything below a few 1e-4 rad in float) and returns the identity for
// input that defines no rotation.
#include <cmath>

#include "platform/core/Math.h"

namespace pg::ik {

constexpr float kTiny = 1e-12f;  // squared length below which a vector has no direction

inline bool Finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
inline bool Finite(const Quat& q) {
    return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z);
}
inline bool FiniteUnit(const Quat& q) {
    return Finite(q) && std::abs(glm::length2(q) - 1.0f) < 1e-3f;
}

inline float SafeAcos(float c) {
    return std::acos(std::clamp(c, -1.0f, 1.0f));
}

// The shortest rotation taking direction a onto direction b.
inline Quat FromTo(const Vec3& a, const Vec3& b) {
    float la2 = glm::length2(a), lb2 = glm::length2(b);
    if (la2 < kTiny || lb2 < kTiny) return Quat(1, 0, 0, 0);
    float w = std::sqrt(la2 * lb2) + glm::dot(a, b);
    Vec3 axis = glm::cross(a, b);
    if (w < 1e-6f * std::sqrt(la2 * lb2)) {
        // Opposite: half a turn about any axis perpendicular to a.
        axis = std::abs(a.x) < 0.9f * std::sqrt(la2) ? glm::cross(a, Vec3(1, 0, 0))
                                                     : glm::cross(a, Vec3(0, 1, 0));
        return Quat(0.0f, glm::normalize(axis));
    }
    return glm::normalize(Quat(w, axis.x, axis.y, axis.z));
}

// Signed angle (radians) from a to b about unit axis, both projected onto the plane normal to
// it; false when either projection has no direction (they line up with the axis).
inline bool AngleAbout(const Vec3& axis, const Vec3& a, const Vec3& b, float minSin, float& angle) {
    Vec3 ap = a - axis * glm::dot(a, axis);
    Vec3 bp = b - axis * glm::dot(b, axis);
    float ap2 = glm::length2(ap), bp2 = glm::length2(bp);
    if (ap2 < kTiny || bp2 < kTiny) return false;
    if (ap2 < minSin * minSin * glm::length2(a) || bp2 < minSin * minSin * glm::length2(b))
        return false;
    angle = std::atan2(glm::dot(glm::cross(ap, bp), axis), glm::dot(ap, bp));
    return true;
}

// The rotation about unit axis by the angle whose cosine and sine are c and s (not
// necessarily normalised together), from the half-angle identity: no trigonometry.
inline Quat HalfTurn(const Vec3& axis, float c, float s) {
    const float r = std::sqrt(c * c + s * s);
    if (r < 1e-12f) return Quat(1, 0, 0, 0);
    c /= r;
    s /= r;
    if (c < -0.9999f) {
        // Near half a turn the identity loses precision; the angle itself is fine there.
        return glm::angleAxis(std::atan2(s, c), axis);
    }
    return glm::normalize(Quat(1.0f + c, axis * s));
}

// The turn about unit axis taking the projection of a onto that of b (both projected onto the
// plane normal to the axis), without trigonometry; false when either projection has no
// direction or is shorter than minSin times its vector.
inline bool TurnAbout(const Vec3& axis, const Vec3& a, const Vec3& b, float minSin, Quat& turn) {
    const Vec3 ap = a - axis * glm::dot(a, axis);
    const Vec3 bp = b - axis * glm::dot(b, axis);
    const float ap2 = glm::length2(ap), bp2 = glm::length2(bp);
    if (ap2 < kTiny || bp2 < kTiny) return false;
    if (ap2 < minSin * minSin * glm::length2(a) || bp2 < minSin * minSin * glm::length2(b)) {
        return false;
    }
    const float len = std::sqrt(ap2 * bp2);
    const float c = glm::dot(ap, bp) / len;
    const float s = glm::dot(glm::cross(ap, bp), axis) / len;
    turn = HalfTurn(axis, c, s);
    return true;
}

// Any unit vector perpendicular to v (v non-zero).
inline Vec3 AnyPerpendicular(const Vec3& v) {
    Vec3 other = std::abs(v.x) < 0.57f * glm::length(v) ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
    return glm::normalize(glm::cross(v, other));
}

}  // namespace pg::ik
