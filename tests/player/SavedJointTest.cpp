/*
 * Checks that a character joint can be removed and put back unchanged. Info::Of reads the live
 * joint into a record, the joint is destroyed, and AddJoint builds a new one on the same object
 * from that record.
 */
#include <gtest/gtest.h>

#include "platform/physics/CharacterJoint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "player/PlayerController.h"
#include "support/EngineTest.h"
#include "support/JointSettingsExpect.h"

namespace pg {
namespace {

using SavedJoints = test::EngineTest;
using Info = PlayerController::CharacterJointInfo;

// What the posing body keeps while it has no joints comes back whole on the re-added joint.
TEST_F(SavedJoints, SettingsSurviveSavingAndReAddingTheJoint) {
    // The edge case of a joint with no room to move whose bounciness is still set, so a save that
    // skipped fields of locked limits would show.
    CharacterJointSettings lockedBouncy;
    lockedBouncy.SetLimits(0, 0, 0, 0);
    lockedBouncy.swing1Limit.bounciness = 1;
    struct Case {
        const char* name;
        CharacterJointSettings settings;
        bool connected;
    };
    const Case cases[] = {
        {"defaults", {}, true},
        {"every field moved", test::MovedSettings(), true},
        {"locked and bouncy, held to the world", lockedBouncy, false},
    };
    for (const Case& c : cases) {
        GameObject* parent = GameObject::Create(std::string(c.name) + " parent");
        auto* parentBody = parent->AddComponent<Rigidbody>();
        GameObject* bone = GameObject::Create(c.name);
        bone->AddComponent<Rigidbody>();
        auto* joint = bone->AddComponent<CharacterJoint>();
        joint->settings = c.settings;
        if (c.connected) joint->connectedBody = parentBody;

        // The record must be taken before Destroy, since it is read from the live joint.
        const Info info = Info::Of(*joint);
        Object::Destroy(joint);
        // A frame has to pass before the joint is gone from the bone; the check below makes sure
        // that AddJoint's result is not the old one.
        RunFrames(1);
        ASSERT_EQ(bone->GetComponent<CharacterJoint>(), nullptr) << c.name;
        EXPECT_EQ(info.jointObject.get(), bone) << c.name;

        CharacterJoint* again = info.AddJoint();
        ASSERT_NE(again, nullptr) << c.name;
        EXPECT_EQ(again->gameObject(), bone) << c.name;
        EXPECT_EQ(again->connectedBody.get(), c.connected ? parentBody : nullptr) << c.name;
        test::ExpectSameSettings(again->settings, c.settings, c.name);
        // Describe() is compared as well, so the settings must also reach the joint's description,
        // not just its settings field.
        test::ExpectSameSettings(again->Describe().character, c.settings,
                                 std::string(c.name) + ", described");
    }
    EXPECT_EQ(Info().AddJoint(), nullptr) << "no object, no joint";
}

}  // namespace
}  // namespace pg
