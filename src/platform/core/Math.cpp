/*
 * Implements the colour, rotation, angle and matrix helpers as functions without state over GLM
 * types. Angles come in and go out in degrees and are converted to radians just around the GLM and
 * trigonometric calls. FromEuler and ToEuler must keep the same axis order, because one undoes the
 * other. Near-zero axes and directions give an identity rotation instead of a division by zero.
 */
#include "platform/core/Math.h"

namespace pg {

Color Color::Lerp(const Color& a, const Color& b, float t) {
    t = math::Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

namespace math {

Quat Nlerp(const Quat& a, const Quat& b, float t) {
    t = Clamp01(t);
    // q and -q are the same rotation, so b is negated when its dot product with a is negative;
    // without that the blend would go the long way round.
    Quat bb = glm::dot(a, b) < 0.0f ? -b : b;
    Quat q(a.w + (bb.w - a.w) * t, a.x + (bb.x - a.x) * t, a.y + (bb.y - a.y) * t,
           a.z + (bb.z - a.z) * t);
    float len = glm::length(q);
    return len > kEpsilon ? q / len : a;
}

Quat Slerp(const Quat& a, const Quat& b, float t) {
    return glm::slerp(a, b, Clamp01(t));
}

Quat FromEuler(const Vec3& d) {
    Quat qx = glm::angleAxis(d.x * kDeg2Rad, Vec3(1, 0, 0));
    Quat qy = glm::angleAxis(d.y * kDeg2Rad, Vec3(0, 1, 0));
    Quat qz = glm::angleAxis(d.z * kDeg2Rad, Vec3(0, 0, 1));
    return qy * qx * qz;
}

float WrapAngle360(float degrees) {
    float a = std::fmod(degrees, 360.0f);
    if (a < 0) a += 360.0f;
    // A tiny negative angle such as -1e-9 plus 360 rounds to exactly 360 in float; this step
    // brings it back to 0 and keeps the range half open.
    if (a >= 360.0f) a -= 360.0f;
    return a;
}

float WrapAngle180(float degrees) {
    float a = WrapAngle360(degrees);
    return a > 180.0f ? a - 360.0f : a;
}

Vec3 ToEuler(const Quat& q) {
    // R = Ry * Rx * Rz; GLM matrices are column-major, m[col][row].
    Mat3 m = glm::mat3_cast(glm::normalize(q));
    float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    // Within about a quarter of a degree of straight up or down, cos x scales the terms of both
    // atan2 calls close to zero, too small to give stable angles.
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down: z folds into y.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return {WrapAngle360(x * kRad2Deg), WrapAngle360(y * kRad2Deg), WrapAngle360(z * kRad2Deg)};
}

Quat AngleAxis(float degrees, const Vec3& axis) {
    float len = glm::length(axis);
    if (len < kEpsilon) return Quat(1, 0, 0, 0);
    return glm::angleAxis(degrees * kDeg2Rad, axis / len);
}

float Angle(const Quat& a, const Quat& b) {
    float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    return 2.0f * std::acos(d) * kRad2Deg;
}

float Angle(const Vec3& a, const Vec3& b) {
    float denom = std::sqrt(glm::length2(a) * glm::length2(b));
    if (denom < 1e-15f) return 0.0f;
    return std::acos(std::clamp(glm::dot(a, b) / denom, -1.0f, 1.0f)) * kRad2Deg;
}

Quat FromToRotation(const Vec3& from, const Vec3& to) {
    float lf = glm::length(from), lt = glm::length(to);
    if (lf < kEpsilon || lt < kEpsilon) return Quat(1, 0, 0, 0);
    Vec3 f = from / lf, t = to / lt;
    float d = glm::dot(f, t);
    if (d > 1.0f - 1e-7f) return Quat(1, 0, 0, 0);
    if (d < -1.0f + 1e-7f) {
        // Opposite: any axis perpendicular to from will do.
        Vec3 axis = glm::cross(Vec3(1, 0, 0), f);
        if (glm::length2(axis) < 1e-8f) axis = glm::cross(Vec3(0, 1, 0), f);
        return glm::angleAxis(kPi, glm::normalize(axis));
    }
    Vec3 axis = glm::cross(f, t);
    // s is twice the cosine of the half angle, so w is s / 2 and the cross product over s has the
    // length of the half angle's sine. Perpendicular vectors give d = 0, s = 1.414 and w = 0.707,
    // a 90 degree turn.
    float s = std::sqrt((1.0f + d) * 2.0f);
    return glm::normalize(Quat(s * 0.5f, axis.x / s, axis.y / s, axis.z / s));
}

Quat LookRotation(const Vec3& forward, const Vec3& up) {
    float lf = glm::length(forward);
    if (lf < kEpsilon) return Quat(1, 0, 0, 0);
    Vec3 f = forward / lf;
    Vec3 r = glm::cross(up, f);
    // A forward parallel to up leaves no right vector, so z and then x stand in for up; f cannot
    // be parallel to both.
    if (glm::length2(r) < 1e-10f) r = glm::cross(Vec3(0, 0, 1), f);
    if (glm::length2(r) < 1e-10f) r = glm::cross(Vec3(1, 0, 0), f);
    r = glm::normalize(r);
    Vec3 u = glm::cross(f, r);
    Mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

Vec3 ProjectOnPlane(const Vec3& v, const Vec3& normal) {
    float n2 = glm::length2(normal);
    if (n2 < 1e-12f) return v;
    // Dividing by the squared length lets normal have any length: (1, 2, 3) against (0, 2, 0)
    // gives (1, 0, 3).
    return v - normal * (glm::dot(v, normal) / n2);
}

Mat4 TRS(const Vec3& t, const Quat& r, const Vec3& s) {
    Mat4 m = glm::mat4_cast(r);
    // Scaling the rotation's columns amounts to R * S, so a point is scaled, then rotated, then
    // moved.
    m[0] *= s.x;
    m[1] *= s.y;
    m[2] *= s.z;
    m[3] = Vec4(t, 1.0f);
    return m;
}

Mat4 AffineMultiply(const Mat4& a, const Mat4& b) {
    const Mat3 a3(a);
    Mat4 out(a3 * Mat3(b));
    out[3] = Vec4(a3 * Vec3(b[3]) + Vec3(a[3]), 1.0f);
    return out;
}

}  // namespace math
}  // namespace pg
