#pragma once
// The engine's maths: GLM types under short names, plus the few conventions the game relies on
// (Euler angles in degrees applied z, then x, then y about world axes; angles read back in
// [0, 360)).
#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/gtx/norm.hpp>

namespace pg {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;
using Mat3 = glm::mat3;

struct Color {
    float r = 0, g = 0, b = 0, a = 1;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static constexpr Color Green() { return {0, 1, 0, 1}; }
    static constexpr Color Blue() { return {0, 0, 1, 1}; }

    Vec4 ToVec4() const { return {r, g, b, a}; }
    static Color FromVec4(const Vec4& v) { return {v.x, v.y, v.z, v.w}; }
    static Color Lerp(const Color& a, const Color& b, float t);
    Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    bool operator==(const Color& o) const = default;
};

namespace math {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;
constexpr float kEpsilon = 1e-6f;

inline float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}
// Interpolation toward b by t with t clamped to [0, 1].
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline Vec3 Lerp(const Vec3& a, const Vec3& b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline float InverseLerp(float a, float b, float v) {
    return a == b ? 0.0f : Clamp01((v - a) / (b - a));
}
// Normalised interpolation of quaternions, shortest way round, t clamped.
Quat Nlerp(const Quat& a, const Quat& b, float t);
Quat Slerp(const Quat& a, const Quat& b, float t);

// Rotation from Euler angles in degrees: about z, then x, then y (q = qy * qx * qz).
Quat FromEuler(const Vec3& degrees);
// Euler angles in degrees, each in [0, 360), of the same convention.
Vec3 ToEuler(const Quat& q);
Quat AngleAxis(float degrees, const Vec3& axis);
// Angle in degrees between two rotations.
float Angle(const Quat& a, const Quat& b);
// Angle in degrees between two vectors (0 for a zero vector).
float Angle(const Vec3& a, const Vec3& b);
Quat FromToRotation(const Vec3& from, const Vec3& to);
Quat LookRotation(const Vec3& forward, const Vec3& up = Vec3(0, 1, 0));
Vec3 ProjectOnPlane(const Vec3& v, const Vec3& normal);
Mat4 TRS(const Vec3& t, const Quat& r, const Vec3& s);
// a * b for affine matrices (last row 0, 0, 0, 1): a third of the work of a full product.
Mat4 AffineMultiply(const Mat4& a, const Mat4& b);
// Wraps an angle in degrees into [0, 360).
float WrapAngle360(float degrees);
// Wraps an angle in degrees into (-180, 180].
float WrapAngle180(float degrees);

}  // namespace math
}  // namespace pg
