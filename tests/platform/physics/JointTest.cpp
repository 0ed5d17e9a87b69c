/*
 * Checks character and fixed joints by building small bodies in code, running frames of simulated
 * time and reading where the transforms end up. A joint's settings and connected body are filled
 * in after AddComponent and before the next frame, since the joint is built once the bodies it
 * needs exist. The last test leaves the simulation aside and follows one settings record through
 * scene loading, description, dumping and instantiation.
 */
#include <gtest/gtest.h>

#include "platform/core/Json.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RagdollRecipe.h"
#include "support/EngineTest.h"
#include "support/JointSettingsExpect.h"

using namespace pg;

namespace {

class Joints : public test::EngineTest {
protected:
    // The fixed 0.02 second frame turns counts into time: 150 frames are 3 seconds, long enough
    // for a swinging arm to settle.
    void Steps(int n) { RunFrames(n, 0.02f); }

    // A dynamic arm along +x from a shoulder at `at`, hanging on a kinematic torso.
    CharacterJoint* Arm(const Vec3& at, Rigidbody*& armBody) {
        // The torso box reaches from 0.5 to 0.1 left of the shoulder and the capsule from the
        // shoulder to 0.6 right of it. They start 0.1 apart, so what stops the arm is the joint
        // and not contact with the torso. Being kinematic, the torso does not give way under the
        // arm's weight.
        GameObject* torso = GameObject::Create("Torso");
        torso->transform()->SetPosition(at - Vec3(0.3f, 0, 0));
        torso->AddComponent<BoxCollider>()->size = {0.4f, 0.6f, 0.3f};
        auto* torsoBody = torso->AddComponent<Rigidbody>();
        torsoBody->SetIsKinematic(true);
        GameObject* arm = GameObject::Create("Arm");
        arm->transform()->SetPosition(at);
        auto* capsule = arm->AddComponent<CapsuleCollider>();
        capsule->direction = 0;
        capsule->radius = 0.05f;
        capsule->height = 0.6f;
        capsule->center = {0.3f, 0, 0};
        armBody = arm->AddComponent<Rigidbody>();
        armBody->SetMass(2);
        auto* joint = arm->AddComponent<CharacterJoint>();
        // No frame has run yet when the joint is returned, so the caller can still choose axes and
        // limits before it is built.
        joint->connectedBody = torsoBody;
        return joint;
    }
};

TEST_F(Joints, FreshCharacterJointDefaults) {
    GameObject* go = GameObject::Create("Bone");
    auto* j = go->AddComponent<CharacterJoint>();
    // No body is added and no frame is run: these are the plain field values that a component
    // starts with, before a scene file or code changes them.
    EXPECT_EQ(j->settings.anchor, Vec3(0.0f));
    EXPECT_EQ(j->settings.axis, Vec3(1, 0, 0));
    EXPECT_EQ(j->settings.swingAxis, Vec3(0, 1, 0));
    EXPECT_TRUE(j->settings.autoConfigureConnectedAnchor);
    EXPECT_FLOAT_EQ(j->settings.lowTwistLimit.limit, -20);
    EXPECT_FLOAT_EQ(j->settings.highTwistLimit.limit, 70);
    EXPECT_FLOAT_EQ(j->settings.swing1Limit.limit, 40);
    EXPECT_FLOAT_EQ(j->settings.swing2Limit.limit, 40);
}

// The arm starts level; gravity swings it down about z until the limit of the joint axis that
// lies along world z stops it. Without the limit it would hang 90 degrees down.
TEST_F(Joints, LimitsHoldAPosedArmUnderGravity) {
    struct Case {
        const char* name;
        Vec3 axis, swingAxis;
        float low, high, swing1, swing2;
        float expectedDroop;
    };
    // Drooping is a negative turn about world z. With the twist axis on +z it runs into the low
    // limit, -30; with the axis on -z the same motion counts as positive and meets the high limit,
    // 25. Swing 1 turns about swingAxis, here z. Swing 2 turns about the axis perpendicular to
    // both, and x cross y is z again. The limits that should not matter differ from the expected
    // droop, so a mix-up shows.
    const Case cases[] = {
        {"twist low", {0, 0, 1}, {0, 1, 0}, -30, 60, 0, 0, 30},
        {"twist high", {0, 0, -1}, {0, 1, 0}, -60, 25, 0, 0, 25},
        {"swing 1", {1, 0, 0}, {0, 0, 1}, 0, 0, 35, 0, 35},
        {"swing 2", {1, 0, 0}, {0, 1, 0}, 0, 0, 0, 40, 40},
        {"locked", {1, 0, 0}, {0, 1, 0}, 0, 0, 0, 0, 0},
    };
    float z = 0;
    // Holds pointers into cases, which stays in scope until the results are read.
    std::vector<std::pair<const Case*, Rigidbody*>> arms;
    for (const Case& c : cases) {
        Rigidbody* arm = nullptr;
        // z is raised before use, putting the arms at 3, 6, 9 and so on, far enough apart to share
        // one world without touching.
        CharacterJoint* j = Arm({0, 2, z += 3}, arm);
        j->settings.axis = c.axis;
        j->settings.swingAxis = c.swingAxis;
        j->settings.lowTwistLimit.limit = c.low;
        j->settings.highTwistLimit.limit = c.high;
        j->settings.swing1Limit.limit = c.swing1;
        j->settings.swing2Limit.limit = c.swing2;
        arms.push_back({&c, arm});
    }
    Steps(150);
    for (auto& [c, arm] : arms) {
        // right() is the arm's own x axis, which points along its length, so its y part is minus
        // the sine of the droop: y = -0.5 reads as 30 degrees. The clamp keeps a rounded length
        // just above 1 from turning asin into NaN.
        Vec3 dir = arm->transform()->right();
        float droop = std::asin(std::clamp(-dir.y, -1.0f, 1.0f)) * math::kRad2Deg;
        EXPECT_NEAR(droop, c->expectedDroop, 2.0f) << c->name;
        EXPECT_NEAR(dir.z, 0, 0.03f) << c->name << ": stays in its plane";
        Vec3 shoulder = arm->transform()->position();
        EXPECT_NEAR(shoulder.y, 2, 0.01f) << c->name << ": the anchor holds";
    }
}

TEST_F(Joints, FixedJointWeldsAHandToAStaticBoxUntilRemovedAtTheFrameEnd) {
    GameObject* box = GameObject::Create("Locker");
    box->transform()->SetPosition({0, 1, 0});
    auto* trigger = box->AddComponent<BoxCollider>();
    // A trigger does not push bodies away, so once the weld exists nothing else can be holding the
    // hand in place.
    trigger->SetIsTrigger(true);
    GameObject* hand = GameObject::Create("Hand");
    hand->transform()->SetPosition({0, 1.2f, 0.3f});
    hand->AddComponent<SphereCollider>()->radius = 0.05f;
    auto* rb = hand->AddComponent<Rigidbody>();
    Steps(5);
    EXPECT_LT(hand->transform()->position().y, 1.2f) << "falls while free";

    // Five frames of falling have moved the hand and given it speed. Both are reset before the
    // weld is added, because the weld keeps the pose that it finds.
    hand->transform()->SetPosition({0, 1.2f, 0.3f});
    rb->SetVelocity({0, 0, 0});
    auto* weld = box->AddComponent<FixedJoint>();  // on the static box: the hand holds to it
    weld->connectedBody = rb;
    Steps(100);
    EXPECT_NEAR(glm::distance(hand->transform()->position(), Vec3(0, 1.2f, 0.3f)), 0, 0.01f);
    EXPECT_TRUE(weld->isBuilt());
    EXPECT_EQ(FindObjectsOfType<FixedJoint>(), (std::vector<FixedJoint*>{weld}));

    // Destroy just marks the joint; it goes when the current frame ends. Code that runs later in
    // the same frame still sees a working weld, and the single step below carries it past that
    // point.
    Object::Destroy(weld);
    EXPECT_TRUE(weld->isBuilt()) << "still welded until the end of the frame";
    Steps(1);
    EXPECT_TRUE(FindObjectsOfType<FixedJoint>().empty());
    // 0.4 seconds of free fall is ample for the 0.2 drop that the check asks for.
    Steps(20);
    EXPECT_LT(hand->transform()->position().y, 1.0f) << "falls once the weld is gone";
}

TEST_F(Joints, JointWaitsForItsBodiesAndJoinedBodiesDoNotCollide) {
    // Two overlapping boxes joined by a fixed joint stay put instead of pushing apart.
    GameObject* a = GameObject::Create("A");
    a->AddComponent<BoxCollider>();
    auto* ra = a->AddComponent<Rigidbody>();
    // Gravity is off for both bodies, so contact between the overlapping boxes is the one thing
    // that could drive them apart. Both positions are checked, since a push would move A as well
    // as B.
    ra->SetUseGravity(false);
    GameObject* b = GameObject::Create("B");
    b->transform()->SetPosition({0.5f, 0, 0});
    auto* joint = b->AddComponent<FixedJoint>();  // before its body exists
    joint->connectedBody = ra;
    b->AddComponent<BoxCollider>();
    auto* rb = b->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    Steps(50);
    EXPECT_TRUE(joint->isBuilt());
    EXPECT_NEAR(b->transform()->position().x, 0.5f, 1e-3f);
    EXPECT_NEAR(a->transform()->position().x, 0.0f, 1e-3f);

    GameObject* lonely = GameObject::Create("Lonely");
    auto* orphan = lonely->AddComponent<CharacterJoint>();
    // A joint whose own object has no Rigidbody is no error that stops the frame: it stays unbuilt
    // and says so in the log.
    Steps(2);
    EXPECT_FALSE(orphan->isBuilt());
    EXPECT_TRUE(log->ContainsSubstring("joint on \"Lonely\" waits"));
}

// The settings are one record in code and flat among the component's fields in scene files.
TEST_F(Joints, SceneFilesKeepTheSettingsFlatAndInstantiateCopiesThem) {
    ASSERT_TRUE(LoadScene(R"({"objects": [
      {"id": "parent", "name": "Parent", "components": [{"type": "Rigidbody"}]},
      {"id": "child", "name": "Child", "parent": "parent", "position": [0, 1, 0], "components": [
        {"type": "Rigidbody"},
        {"type": "CharacterJoint", "fields": {
          "connectedBody": {"ref": "parent"},
          "anchor": [0.1, -0.2, 0.3], "axis": [0, 0, 1], "swingAxis": [1, 0, 0],
          "connectedAnchor": [-0.1, 0.4, 0.05], "autoConfigureConnectedAnchor": false,
          "lowTwistLimit": {"limit": -35, "bounciness": 0.2, "contactDistance": 0.01},
          "highTwistLimit": {"limit": 50, "bounciness": 0.3, "contactDistance": 0.02},
          "swing1Limit": {"limit": 15, "bounciness": 0.4, "contactDistance": 0.03},
          "swing2Limit": {"limit": 25, "bounciness": 0.5, "contactDistance": 0.04}}}]}
    ]})"));
    // These expected values must match the numbers in the JSON above. Each limit has its own
    // limit, bounciness and contactDistance, so two swapped fields cannot pass unnoticed.
    const CharacterJointSettings want = test::MovedSettings();
    GameObject* parent = GameObject::Find("Parent");
    auto* j = GameObject::Find("Child")->GetComponent<CharacterJoint>();
    ASSERT_NE(j, nullptr);
    test::ExpectSameSettings(j->settings, want, "read");
    EXPECT_EQ(j->connectedBody.get(), parent->GetComponent<Rigidbody>());
    test::ExpectSameSettings(j->Describe().character, want, "described");
    EXPECT_EQ(j->Describe().kind, JointDesc::Kind::Character);

    // Writing has to mirror reading: the record's members appear directly among the fields, with
    // no settings key around them.
    Json dump = TypeOf<CharacterJoint>().Dump(j);
    EXPECT_FALSE(dump.contains("settings"));
    EXPECT_FLOAT_EQ(dump["swing2Limit"]["bounciness"].get<float>(), 0.5f) << dump.dump();
    EXPECT_EQ(dump["autoConfigureConnectedAnchor"], false);

    GameObject* copy = Object::Instantiate(parent);
    auto* cj = copy->GetComponentInChildren<CharacterJoint>();
    ASSERT_TRUE(cj && cj != j);
    test::ExpectSameSettings(cj->settings, want, "instantiated");
    // The reference pointed inside the copied hierarchy, so it must be redirected to the copy's
    // body; keeping the old pointer would tie the new child to the original parent.
    EXPECT_EQ(cj->connectedBody.get(), copy->GetComponent<Rigidbody>()) << "the copy's own body";

    // A slip inside a flat field names its place; the record is no field of the file.
    const std::pair<const char*, const char*> broken[] = {
        {R"("swing1Limit": {"limit": "wide"})", "/fields/swing1Limit/limit: expected a number"},
        {R"("settings": {})", "/fields/settings: unknown field of CharacterJoint"},
    };
    for (const auto& [fields, expected] : broken) {
        // The closing text ends, in order, the fields, the component, the component list, the
        // object, the object list and the document, so the broken field is the one thing wrong
        // with the file.
        std::string json = R"({"objects": [{"id": 1, "components": [{"type": "CharacterJoint",
            "fields": {)" + std::string(fields) +
                           "}}]}]}";
        EXPECT_EQ(engine->scenes().LoadSceneText("broken.json", json), nullptr) << fields;
        // A failed load returns null and leaves its messages here; the first must carry the path
        // to the bad value.
        const auto& errors = engine->scenes().lastErrors();
        ASSERT_FALSE(errors.empty()) << fields;
        EXPECT_NE(errors[0].find(expected), std::string::npos) << errors[0];
    }
}

}  // namespace
