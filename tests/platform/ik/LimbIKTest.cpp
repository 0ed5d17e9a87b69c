/*
 * Loads small JSON scenes into the engine, runs whole frames and checks where the limb solver
 * leaves the bones. ArmScene writes the usual scene, and the fixture's Load feeds it to the engine
 * and keeps pointers to the solver and the named transforms, so a test must call Load before it
 * touches them. The tests then change targets, weights, parents or enabled state, run frames and
 * compare. Positions are checked through the transforms and, in places, through a chain rebuilt
 * from local values, so a stale cached world position cannot pass for a solved one.
 */
#include <gtest/gtest.h>

#include "IkTestUtil.h"
#include "platform/ik/CCDIK.h"
#include "platform/ik/IkService.h"
#include "platform/ik/LimbIK.h"
#include "support/EngineTest.h"

namespace pg {
namespace {

using test::ExpectNear;

// An arm: a rotated shoulder, upper arm, forearm (with a twist link between) and hand bent at
// the elbow; a target object and the solver on the shoulder.
std::string ArmScene(const std::string& solverExtra = "", const Vec3& target = {0.7f, 1.2f, 0.3f}) {
    // %g prints at most 12 characters for a float, as in -1.23457e-38, so three of them with
    // brackets and separators need 42 plus the terminator.
    char targetJson[96];
    std::snprintf(targetJson, sizeof targetJson, "[%g, %g, %g]", target.x, target.y, target.z);
    // solverExtra lands between the id and the fields, so a non-empty one must end with its own
    // comma. The hand hangs 0.2 + 0.25 = 0.45 from the forearm through the twist link, which with
    // the 0.5 upper arm gives a reach of 0.95.
    return R"({"objects": [
      {"id": 1, "name": "Shoulder", "position": [0, 1.5, 0], "rotation": [0, 30, 0],
       "components": [{"type": "LimbIK", "id": 10, )" +
           solverExtra + R"("fields": {
         "bone1": {"ref": 2}, "bone2": {"ref": 3}, "bone3": {"ref": 5}, "target": {"ref": 6},
         "positionWeight": 1, "rotationWeight": 0, "goal": "RightHand"}}]},
      {"id": 2, "name": "UpperArm", "parent": 1, "position": [0.2, 0, 0], "rotation": [0, 0, -10]},
      {"id": 3, "name": "Forearm", "parent": 2, "position": [0.5, 0, 0], "rotation": [0, 25, 0]},
      {"id": 4, "name": "Twist", "parent": 3, "position": [0.2, 0, 0], "rotation": [15, 0, 0]},
      {"id": 5, "name": "Hand", "parent": 4, "position": [0.25, 0, 0], "rotation": [0, -20, 0]},
      {"id": 6, "name": "Target", "position": )" +
           std::string(targetJson) + R"(,
       "rotation": [40, 10, 80]}
    ]})";
}

// Moves a transform down a little in every LateUpdate.
class Mover : public Component {
    PG_COMPONENT(Mover)
public:
    Ref<Transform> what;
    void LateUpdate() override {
        if (Transform* t = what.get()) t->SetPosition(t->position() + Vec3(0, -0.05f, 0));
    }
};

// Holds pointers into the loaded scene; the scene owns the objects, so a pointer is good only
// while its object lives.
class LimbIKTest : public test::EngineTest {
protected:
    // Returns void because the ASSERT macros can only be used in a function that returns nothing.
    void Load(const std::string& json) {
        ASSERT_NE(LoadScene(json), nullptr);
        solver = FindObjectOfType<LimbIK>(true);
        ASSERT_NE(solver, nullptr);
        upper = Named("UpperArm");
        fore = Named("Forearm");
        hand = Named("Hand");
        target = Named("Target");
    }
    // Gives null for a name the scene lacks. The scene of the ordering test has no plain Target,
    // so that test looks its targets up itself.
    static Transform* Named(const std::string& name) {
        GameObject* go = GameObject::Find(name);
        return go ? go->transform() : nullptr;
    }
    // Element 2 is the hand. The twist link is not listed, but ForwardChain still counts its
    // offset and rotation on the way.
    std::vector<Vec3> Chain() const { return test::ForwardChain({upper, fore, hand}); }
    // Compared with exact equality by the tests, so even a rewrite of the pose with rounding noise
    // would show.
    std::vector<Quat> LocalRotations() const {
        return {upper->localRotation(), fore->localRotation(), hand->localRotation()};
    }

    LimbIK* solver = nullptr;
    Transform *upper = nullptr, *fore = nullptr, *hand = nullptr, *target = nullptr;
};

TEST_F(LimbIKTest, ReachesTheTargetAfterLateUpdateEveryFrame) {
    Load(ArmScene());
    EXPECT_EQ(solver->goal, AvatarIKGoal::RightHand);
    EXPECT_EQ(engine->GetService<IkService>(), IkService::Find()) << "the engine's own";
    RunFrames(1);
    // The first check uses local values only and the second the transform's own world position;
    // both must agree with the target.
    ExpectNear(Chain()[2], target->position(), 1e-4f);
    ExpectNear(hand->position(), target->position(), 1e-4f);

    // The target moves; the next frame follows, from the pose the last one left.
    for (Vec3 p : {Vec3(0.5f, 1.1f, 0.5f), Vec3(0.3f, 2.0f, -0.4f), Vec3(1.0f, 1.6f, 0.2f)}) {
        // The three positions all lie within the 0.95 reach, so the hand has to arrive rather than
        // just point.
        target->SetPosition(p);
        RunFrames(1);
        ExpectNear(Chain()[2], p, 1e-4f);
    }
}

TEST_F(LimbIKTest, ADisabledSolverLeavesTheBonesAlone) {
    Load(ArmScene(R"("enabled": false, )"));
    auto before = LocalRotations();
    RunFrames(3);
    EXPECT_EQ(LocalRotations(), before);

    solver->SetEnabled(true);
    RunFrames(1);
    ExpectNear(hand->position(), target->position(), 1e-4f);
    auto solved = LocalRotations();
    solver->SetEnabled(false);
    // Moving the target makes a solve visible: if the disabled solver still ran, the rotations
    // would differ from the solved ones.
    target->SetPosition(Vec3(0, 0, 0));
    RunFrames(2);
    EXPECT_EQ(LocalRotations(), solved);

    solver->SetEnabled(true);
    // No frame runs between enabling the component and deactivating its object, so the inactive
    // object alone has to hold the solve back.
    solver->gameObject()->SetActive(false);
    RunFrames(1);
    EXPECT_EQ(LocalRotations(), solved) << "an inactive object's solver does not run either";
}

TEST_F(LimbIKTest, RotationWeightWrittenAtAnyTimeTakesEffectAtTheNextSolve) {
    Load(ArmScene());
    RunFrames(1);
    Quat handLocal = hand->localRotation();
    // Shows that the hand starts well away from the target's rotation; otherwise the check after
    // the weight change would prove nothing.
    EXPECT_GT(test::AngleBetween(hand->rotation(), target->rotation()), 5.0f);

    solver->rotationWeight = 1.0f;
    EXPECT_EQ(hand->localRotation(), handLocal) << "nothing happens until the solve";
    RunFrames(1);
    EXPECT_LT(test::AngleBetween(hand->rotation(), target->rotation()), 0.01f);
    ExpectNear(hand->position(), target->position(), 1e-4f);

    // Weight 0: the hand rides along in its own pose against the forearm.
    solver->rotationWeight = 0.0f;
    // Taken afresh, because the solve at weight 1 has changed the hand's local rotation.
    handLocal = hand->localRotation();
    target->SetPosition(Vec3(0.5f, 1.1f, 0.5f));
    RunFrames(1);
    ExpectNear(hand->position(), target->position(), 1e-4f);
    EXPECT_LT(test::AngleBetween(hand->localRotation(), handLocal), 1e-3f);
    EXPECT_GT(test::AngleBetween(hand->rotation(), target->rotation()), 1.0f);
}

TEST_F(LimbIKTest, UnreachableTargetStretchesTheArmAtIt) {
    Load(ArmScene("", Vec3(4.0f, 3.0f, -2.0f)));
    RunFrames(2);
    auto chain = Chain();
    Vec3 dir = glm::normalize(target->position() - chain[0]);
    // The cross product with a unit direction is the hand's distance from the line that runs from
    // the upper arm to the target.
    EXPECT_LT(glm::length(glm::cross(chain[2] - chain[0], dir)), 1e-4f);
    EXPECT_NEAR(glm::length(chain[2] - chain[0]), 0.5f + glm::length(Vec3(0.45f, 0, 0)), 1e-3f);
}

TEST_F(LimbIKTest, AChainThatDoesNotHangTogetherIsLoggedAndLeftAlone) {
    Load(ArmScene());
    // bone3 is now the same transform as bone1, so it cannot hang below bone2.
    solver->bone3 = upper;  // the end is above the root
    auto before = LocalRotations();
    RunFrames(2);
    EXPECT_EQ(LocalRotations(), before);
    // Two frames ran, yet the message must appear exactly once: it is not repeated on each solve.
    EXPECT_EQ(
        log->Count("LimbIK on \"Shoulder\": bone1, bone2 and bone3 must each hang below the one "
                   "before; the limb is left as it is"),
        1);
}

// The chain is checked once per change of the hierarchy, not on every solve: a re-parent
// after it solved stops it, and mending the chain lets it solve again.
TEST_F(LimbIKTest, ARemadeHierarchyIsCheckedAgain) {
    Load(ArmScene());
    RunFrames(1);
    ExpectNear(Chain()[2], target->position(), 1e-4f);
    fore->SetParent(nullptr);
    target->SetPosition(Vec3(0.6f, 1.0f, 0.4f));
    // Recorded after the re-parent, so that a local rotation changed by SetParent itself is not
    // blamed on the solver.
    auto before = LocalRotations();
    RunFrames(2);
    EXPECT_EQ(LocalRotations(), before) << "the forearm no longer hangs below the upper arm";
    EXPECT_TRUE(log->ContainsSubstring("must each hang below the one before"));
    fore->SetParent(upper);
    RunFrames(1);
    ExpectNear(Chain()[2], target->position(), 1e-4f);
}

// Limb solvers run before CCD chains, each kind in creation order, whatever the scene order.
TEST_F(LimbIKTest, SolversRunLimbsFirstThenChainsInCreationOrder) {
    // All three solvers drive the same bones, so the hand ends at the target of whichever ran
    // last. The CCD chain is listed first to make scene order and the expected order disagree.
    Load(R"({"objects": [
      {"id": 1, "name": "Root", "components": [
        {"type": "CCDIK", "fields": {"bones": [{"transform": {"ref": 2}}, {"transform": {"ref": 3}},
          {"transform": {"ref": 4}}], "target": {"ref": 7}, "maxIterations": 50,
          "tolerance": 0.0001, "fixTransforms": false}},
        {"type": "LimbIK", "fields": {"bone1": {"ref": 2}, "bone2": {"ref": 3},
          "bone3": {"ref": 4}, "target": {"ref": 5}}},
        {"type": "LimbIK", "fields": {"bone1": {"ref": 2}, "bone2": {"ref": 3},
          "bone3": {"ref": 4}, "target": {"ref": 6}}}]},
      {"id": 2, "name": "UpperArm", "parent": 1, "rotation": [0, 0, 10]},
      {"id": 3, "name": "Forearm", "parent": 2, "position": [1, 0, 0], "rotation": [0, 0, 30]},
      {"id": 4, "name": "Hand", "parent": 3, "position": [1, 0, 0]},
      {"id": 5, "name": "TargetA", "position": [1, 1, 0]},
      {"id": 6, "name": "TargetB", "position": [1.2, 0.2, 0.5]},
      {"id": 7, "name": "TargetC", "position": [0.4, 1.3, -0.2]}
    ]})");
    auto* ccd = FindObjectOfType<CCDIK>();
    ASSERT_EQ(IkService::Find()->limbCount(), 2u);
    ASSERT_EQ(IkService::Find()->chainCount(), 1u);
    RunFrames(1);
    // Looser than the limb checks, because CCD iterates until it is within its own tolerance of
    // 0.0001 or runs out of iterations.
    ExpectNear(hand->position(), GameObject::Find("TargetC")->transform()->position(), 1e-3f);

    ccd->SetEnabled(false);
    RunFrames(1);
    // With the chain off, the limb created second has the last word, so the hand sits at TargetB
    // and not TargetA.
    ExpectNear(hand->position(), GameObject::Find("TargetB")->transform()->position(), 1e-4f);
}

TEST_F(LimbIKTest, SolvesAfterLateUpdateMovedTheTarget) {
    Load(ArmScene());
    auto* mover = solver->gameObject()->AddComponent<Mover>();
    mover->what = target;
    // The target drops 0.05 per frame in LateUpdate. A solve that ran before it would leave the
    // hand 0.05 behind, far outside the tolerance.
    for (int i = 0; i < 3; ++i) {
        RunFrames(1);
        ExpectNear(hand->position(), target->position(), 1e-4f);
    }
}

TEST_F(LimbIKTest, ACopyDrivesItsOwnBonesAndTheOriginalIsUnregisteredWhenDestroyed) {
    Load(ArmScene());
    GameObject* copy = Object::Instantiate(solver->gameObject());
    auto* copied = copy->GetComponent<LimbIK>();
    ASSERT_NE(copied, nullptr);
    // References inside the copied tree must point at the copy's bones, or both solvers would
    // fight over the original arm.
    EXPECT_TRUE(copied->bone1.get()->IsChildOf(copy->transform()));
    EXPECT_EQ(copied->target.get(), target) << "the target lies outside the copied tree";
    EXPECT_EQ(copied->goal, AvatarIKGoal::RightHand);
    EXPECT_EQ(IkService::Find()->limbCount(), 2u);

    // The count is read only after a frame has run, which gives the destruction time to take
    // effect.
    Object::Destroy(solver->gameObject());
    RunFrames(1);
    EXPECT_EQ(IkService::Find()->limbCount(), 1u);
    // Looked up by path under the copy, since a search by name alone does not say which arm's hand
    // it finds.
    Transform* copyHand = copy->transform()->Find("UpperArm/Forearm/Twist/Hand");
    ASSERT_NE(copyHand, nullptr);
    ExpectNear(copyHand->position(), target->position(), 1e-4f);
}

TEST_F(LimbIKTest, AnUnknownGoalIsALoadError) {
    std::string json = ArmScene();
    // 11 is the length of RightHand with its two quotes, so the whole JSON string is swapped.
    json.replace(json.find("\"RightHand\""), 11, "\"LeftElbow\"");
    EXPECT_EQ(engine->scenes().LoadSceneText("arm.json", json, LoadSceneMode::Additive), nullptr);
    bool named = false;
    for (const auto& e : engine->scenes().lastErrors()) {
        // One single entry must name the file, the field and the accepted values; pieces spread
        // over several errors do not count.
        if (e.find("arm.json") != std::string::npos && e.find("goal") != std::string::npos &&
            e.find("LeftFoot, RightFoot, LeftHand, RightHand") != std::string::npos) {
            named = true;
        }
    }
    EXPECT_TRUE(named);
}

}  // namespace
}  // namespace pg
