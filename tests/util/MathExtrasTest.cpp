#include <gtest/gtest.h>

#include <cmath>

#include "util/MathExtras.h"

namespace pg {
namespace {

TEST(MathExtras, LineFunctionsReadTheLineThroughTwoPoints) {
    const Vec2 p1(0, 1), p2(10, 21);
    EXPECT_FLOAT_EQ(MathExtras::GetYValueFromLine(5, p1, p2), 11);
    EXPECT_FLOAT_EQ(MathExtras::GetXValueFromLine(11, p1, p2), 5);
    EXPECT_FLOAT_EQ(MathExtras::GetYValueFromLine(-5, p1, p2), -9) << "extended beyond";
    EXPECT_FLOAT_EQ(MathExtras::GetXValueFromLine(41, p2, p1), 20) << "either order";
    // A vertical line has no y at an x; a horizontal one has no x at a y.
    EXPECT_FALSE(std::isfinite(MathExtras::GetYValueFromLine(5, {3, 0}, {3, 1})));
    EXPECT_FALSE(std::isfinite(MathExtras::GetXValueFromLine(5, {0, 2}, {1, 2})));
}

TEST(MathExtras, DifferenceAndThePlanes) {
    EXPECT_FLOAT_EQ(MathExtras::Difference(2, 7.5f), 5.5f);
    EXPECT_FLOAT_EQ(MathExtras::Difference(7.5f, 2), 5.5f);
    const Vec3 v(3, 4, 5);
    EXPECT_EQ(MathExtras::Vector3::Plane::x * v, Vec3(0, 4, 5));
    EXPECT_EQ(MathExtras::Vector3::Plane::y * v, Vec3(3, 0, 5));
    EXPECT_EQ(MathExtras::Vector3::Plane::z * v, Vec3(3, 4, 0));
}

}  // namespace
}  // namespace pg
