#pragma once
// Small rotation helpers the solvers share. Each stays exact for tiny angles (where an acos of
// a dot product loses everything below a few 1e-4 rad in float) and returns the identity for
// input that defines no rotation.
#include <algorithm>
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
// necessarily normalised together), from the half-angle identities: no trigonometry. Each
// branch divides by a half-angle term of at least 1/sqrt(2), so it stays exact up to half a
// turn.
inline Quat HalfTurn(const Vec3& axis, float c, float s) {
    const float r2 = c * c + s * s;
    if (r2 < 1e-24f) return Quat(1, 0, 0, 0);
    // The solvers pass pairs that are unit up to rounding; only others are scaled.
    if (std::abs(r2 - 1.0f) > 1e-6f) {
        const float inv = 1.0f / std::sqrt(r2);
        c *= inv;
        s *= inv;
    }
    float cosHalf, sinHalf;
    if (c >= 0.0f) {
        cosHalf = std::sqrt(0.5f * (1.0f + c));
        sinHalf = 0.5f * s / cosHalf;
    } else {
        sinHalf = std::copysign(std::sqrt(0.5f * (1.0f - c)), s);
        cosHalf = 0.5f * s / sinHalf;
    }
    return Quat(cosHalf, axis * sinHalf);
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

// q scaled to unit length, skipping the square root when it is unit up to rounding already
// (products of unit rotations are); the zero rotation gives the identity.
inline Quat Renormalize(const Quat& q) {
    const float len2 = glm::length2(q);
    if (std::abs(len2 - 1.0f) <= 1e-6f) return q;
    if (len2 < kTiny) return Quat(1, 0, 0, 0);
    return q * (1.0f / std::sqrt(len2));
}

// Spherical interpolation from x to y along the shorter arc, t in [0, 1], with no
// trigonometry: each weight sin(t a) / sin(a) is t times the series
// 1 + d1 (1 + d2 (1 + ... (1 + d12))) in z = cos(a) - 1, with d_i = (t^2 - i^2) z / (i (2i + 1));
// the last term, scaled by kSlerpTail, stands in for the rest. Each weight stays within 8e-7 of
// the exact one (1e-7 for arcs up to 120 degrees), exact at t = 0, t = 1 and for vanishing arcs.
namespace detail {
constexpr int kSlerpTerms = 12;
constexpr float kSlerpTail = 1.8926f;
struct SlerpSeries {
    float u[kSlerpTerms + 1], v[kSlerpTerms + 1];
};
constexpr SlerpSeries kSlerp = [] {
    SlerpSeries r{};
    for (int i = 1; i <= kSlerpTerms; ++i) {
        r.u[i] = 1.0f / float(i * (2 * i + 1));
        r.v[i] = float(i) / float(2 * i + 1);
    }
    r.u[kSlerpTerms] *= kSlerpTail;
    r.v[kSlerpTerms] *= kSlerpTail;
    return r;
}();

// The series for one weight (t2 = t^2). It is the end of a solve, so it is summed as two
// halves side by side, 1 + ... + d1..d5 and d1..d6 (1 + d7 (...)), not as one long chain.
inline float SlerpSeriesSum(float t2, float z) {
    float d[kSlerpTerms + 1];
    for (int i = 1; i <= kSlerpTerms; ++i)
        d[i] = (kSlerp.u[i] * t2 - kSlerp.v[i]) * z;
    float head = 1.0f + d[5];
    for (int i = 4; i >= 1; --i)
        head = 1.0f + d[i] * head;
    float tail = 1.0f + d[12];
    for (int i = 11; i >= 7; --i)
        tail = 1.0f + d[i] * tail;
    const float p6 = ((d[1] * d[2]) * (d[3] * d[4])) * (d[5] * d[6]);
    return head + p6 * tail;
}
}  // namespace detail

inline Quat Slerp(const Quat& x, Quat y, float t) {
    float cosArc = glm::dot(x, y);
    if (cosArc < 0.0f) {
        y = -y;
        cosArc = -cosArc;
    }
    const float z = std::min(cosArc, 1.0f) - 1.0f;
    const float s = 1.0f - t;
    return x * (s * detail::SlerpSeriesSum(s * s, z)) + y * (t * detail::SlerpSeriesSum(t * t, z));
}

// Any unit vector perpendicular to v (v non-zero).
inline Vec3 AnyPerpendicular(const Vec3& v) {
    Vec3 other = std::abs(v.x) < 0.57f * glm::length(v) ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
    return glm::normalize(glm::cross(v, other));
}

}  // namespace pg::ik
