/*
 * Evaluates the line through two points, written as y = m * x + b, in either direction.
 */
#include "util/MathExtras.h"

#include <cmath>

namespace pg {

namespace {

float Slope(const Vec2& point1, const Vec2& point2) {
    return (point2.y - point1.y) / (point2.x - point1.x);
}

}  // namespace

float MathExtras::Difference(float value1, float value2) {
    return std::fabs(value1 - value2);
}

float MathExtras::GetYValueFromLine(float x, const Vec2& point1, const Vec2& point2) {
    float m = Slope(point1, point2);
    // Points (0, 1) and (2, 5) give m = 2 and b = 1, so x = 3 yields 7.
    float b = point1.y - m * point1.x;
    return b + m * x;
}

float MathExtras::GetXValueFromLine(float y, const Vec2& point1, const Vec2& point2) {
    float m = Slope(point1, point2);
    float b = point1.y - m * point1.x;
    return (y - b) / m;
}

}  // namespace pg
