/*
 * MovedSettings makes a value to send through a copy, and ExpectSameSettings compares the outcome
 * with it, handing the four limits to ExpectLimit. The checks are non-fatal, so one run reports
 * all fields that differ.
 */
#pragma once
// Field-by-field comparison of two character joint settings, so a field that one copy path
// forgets shows by name.
#include <gtest/gtest.h>

#include <string>

#include "platform/physics/CharacterJointSettings.h"

namespace pg::test {

inline void ExpectLimit(const SoftJointLimit& got, const SoftJointLimit& want,
                        const std::string& what) {
    // Compared exactly, without a tolerance, because a copied float has to arrive unchanged.
    EXPECT_EQ(got.limit, want.limit) << what;
    EXPECT_EQ(got.bounciness, want.bounciness) << what;
    EXPECT_EQ(got.contactDistance, want.contactDistance) << what;
}

// The text in what is put before each field name, so a test with several copy paths can tell which
// one failed.
inline void ExpectSameSettings(const CharacterJointSettings& got,
                               const CharacterJointSettings& want, const std::string& what) {
    EXPECT_EQ(got.anchor, want.anchor) << what << ": anchor";
    EXPECT_EQ(got.axis, want.axis) << what << ": axis";
    EXPECT_EQ(got.swingAxis, want.swingAxis) << what << ": swingAxis";
    EXPECT_EQ(got.connectedAnchor, want.connectedAnchor) << what << ": connectedAnchor";
    EXPECT_EQ(got.autoConfigureConnectedAnchor, want.autoConfigureConnectedAnchor)
        << what << ": autoConfigureConnectedAnchor";
    ExpectLimit(got.lowTwistLimit, want.lowTwistLimit, what + ": lowTwistLimit");
    ExpectLimit(got.highTwistLimit, want.highTwistLimit, what + ": highTwistLimit");
    ExpectLimit(got.swing1Limit, want.swing1Limit, what + ": swing1Limit");
    ExpectLimit(got.swing2Limit, want.swing2Limit, what + ": swing2Limit");
}

// Settings with every field away from its default.
inline CharacterJointSettings MovedSettings() {
    CharacterJointSettings s;
    s.anchor = {0.1f, -0.2f, 0.3f};
    s.axis = {0, 0, 1};
    s.swingAxis = {1, 0, 0};
    s.connectedAnchor = {-0.1f, 0.4f, 0.05f};
    s.autoConfigureConnectedAnchor = false;
    // The four limits differ from each other in every number, so a copy that swaps two of them
    // fails as surely as one that drops a field.
    s.lowTwistLimit = {-35, 0.2f, 0.01f};
    s.highTwistLimit = {50, 0.3f, 0.02f};
    s.swing1Limit = {15, 0.4f, 0.03f};
    s.swing2Limit = {25, 0.5f, 0.04f};
    return s;
}

}  // namespace pg::test
