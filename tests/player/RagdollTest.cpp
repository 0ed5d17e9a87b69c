/*
 * Plays out what follows a finished pose: the posing character hands over to a copy, which turns
 * physical two frames later and then stands, tips over or is struck. Most tests get a character
 * from Ready, call FinishPose and read the copy through myDummy, running two frames before they
 * judge its joints. Two tests set finishedPose on the posing body instead, so the fall check can
 * be tried on hips that physics does not move. The last group finishes through PlayManager, which
 * adds the accuracy gate and the settling test. PlayManager::balancing is static, so the fixture
 * sets it around each test.
 */
#include <cmath>

#include "PlayerFixture.h"
#include "flow/PlayManager.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/FixedJoint.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/ui/Canvas.h"
#include "player/JointLocker.h"
#include "player/Ragdoll.h"
#include "progress/ScoreManager.h"
#include "support/JointSettingsExpect.h"

namespace pg {
namespace {

// One enabled skinned renderer is enough to count as visible, so a false result means that none of
// those found is drawn. A character without such renderers also reads as hidden.
bool Visible(PlayerController* pc) {
    for (auto* r : pc->GetComponentsInChildren<SkinnedMeshRenderer>())
        if (r->enabled()) return true;
    return false;
}

class Finish : public test::PlayerTest {
protected:
    void SetUp() override {
        test::PlayerTest::SetUp();
        // The flag outlives a test, so it is set on both sides: a test that switches balancing off
        // cannot leave the next one without a fall check.
        PlayManager::balancing = true;
    }
    void TearDown() override {
        PlayManager::balancing = true;
        test::PlayerTest::TearDown();
    }
    // Returns null when the level does not load or holds no controller of that name. The goal is
    // captured only after some frames have run, so it is taken from a character that has been
    // through its first updates.
    PlayerController* Ready() {
        if (!LoadLevel("one_character.json")) return nullptr;
        RunFrames(6);
        PlayerController* pc = Controller("Player");
        if (pc) CaptureGoal({pc});
        return pc;
    }
    // Drags every handle onto its goal, the hips first.
    void PoseToGoal(PlayerController* pc) {
        // Goals are stored as offsets from the character's position, so the root is added to turn
        // them into the points Drag expects.
        Vec3 root = pc->transform()->position();
        // The order is the order of the handles: entry i goes to handle i. Later tests lean on the
        // same numbering when they drag handle 4 for the right foot.
        const Vec3 goals[] = {pc->headGoalPosition, pc->handLGoalPosition, pc->handRGoalPosition,
                              pc->footLGoalPosition, pc->footRGoalPosition};
        for (int i = 0; i < 5; ++i)
            Drag(pc, i, root + goals[i]);
        // The accuracy is computed again after two frames, so it is measured on limbs that have
        // had time to follow their handles.
        RunFrames(2);
        pc->UpdateAccuracy(false);
    }
};

// Follows the hand-over frame by frame. The copy exists at once but is hidden and kinematic; after
// one frame nothing has changed; after the second it is physical and visible while the posing body
// disappears. Code that needs the copy's physics has to wait for that second frame.
TEST_F(Finish, CopyIsMadeHiddenThenPhysicalTwoFramesLater) {
    PlayerController* pc = Ready();
    pc->FinishPose();
    PlayerController* copy = pc->myDummy.get();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, pc);
    EXPECT_EQ(copy->transform()->parent(), nullptr) << "at the top level";
    EXPECT_EQ(copy->jointInfos.size(), 16u);
    // A copied record that still named the original's bone would put the new joints on the posing
    // body, so the bone's root is compared with the copy itself.
    EXPECT_EQ(copy->jointInfos[0].jointObject->transform()->root(), copy->transform())
        << "saved joints name the copy's bones";
    EXPECT_FALSE(Visible(copy));
    EXPECT_FALSE(pc->canvas->gameObject()->activeSelf());
    EXPECT_TRUE(copy->hipRB->isKinematic());
    RunFrames(1);
    EXPECT_TRUE(copy->hipRB->isKinematic());
    EXPECT_FALSE(copy->finishedPose);
    RunFrames(1);
    EXPECT_FALSE(copy->hipRB->isKinematic());
    EXPECT_TRUE(copy->finishedPose);
    EXPECT_TRUE(Visible(copy));
    EXPECT_FALSE(Visible(pc));
    EXPECT_FALSE(copy->canvas->gameObject()->activeSelf());
    EXPECT_EQ(copy->characterJoints.size(), 16u);
    // The limb and head solvers must be off once physics moves the bones, or both would write the
    // same transforms in a frame.
    EXPECT_FALSE(copy->handLLimbSolver->enabled());
    EXPECT_FALSE(copy->headIK->enabled());
    EXPECT_TRUE(pc->hipRB->isKinematic()) << "the posing body stays as it was";
}

TEST_F(Finish, TiltOfExactlyTwentyDegreesLivesMoreDiesInThatFrame) {
    PlayerController* pc = Ready();
    pc->finishedPose = true;  // the kinematic posing body holds whatever the test sets
    RunFrames(1);
    Quat start = pc->initial_hipRotation;
    // The tilt is multiplied on from the left, so the angle to the start rotation is 20 degrees
    // whichever way the hips faced. Exactly 20 still lives, even over three frames.
    pc->hipBone->SetRotation(math::AngleAxis(20.0f, {0, 0, 1}) * start);
    RunFrames(3);
    EXPECT_FALSE(pc->dead) << math::Angle(start, pc->hipBone->rotation());
    // Half a degree more clears the limit by far more than rounding could, and a single frame is
    // enough to die.
    pc->hipBone->SetRotation(math::AngleAxis(20.5f, {0, 0, 1}) * start);
    RunFrames(1);
    EXPECT_TRUE(pc->dead);
    // Death also lifts the constraints on the hip body, which leaves it free to fall and turn.
    EXPECT_EQ(pc->hipRB->constraints(), RigidbodyConstraints::None);
}

// Comparisons with NaN are false, so a plain "angle greater than 20" would let such a body live.
// The test demands that an angle that cannot be computed kills like a fall.
TEST_F(Finish, AHipRotationThatIsNoLongerANumberCountsAsAFall) {
    PlayerController* pc = Ready();
    pc->finishedPose = true;
    RunFrames(1);
    const float nan = std::nanf("");
    // What a body whose simulation blew up reads as (a transform write would sanitise it).
    pc->initial_hipRotation = Quat(nan, nan, nan, nan);
    RunFrames(1);
    EXPECT_TRUE(pc->dead);
}

// One NaN coordinate in one goal would spread through the distance and the average into the whole
// accuracy. It has to come out as 0, the worst score, and leave a line in the log.
TEST_F(Finish, AnAccuracyThatIsNoLongerANumberCountsAsZeroWithALogLine) {
    PlayerController* pc = Ready();
    const float nan = std::nanf("");
    pc->handLGoalPosition = Vec3(nan, 0.0f, 0.0f);
    pc->UpdateAccuracy(false);
    EXPECT_EQ(pc->poseAccuracy, 0.0f);
    EXPECT_TRUE(log->ContainsSubstring("the pose accuracy is not a number; counting it as 0"));
}

// Without balancing no balance is judged, but a struck block is no balance check: it kills.
TEST_F(Finish, ObstaclesKillInEveryCohortAndALostBalanceOnlyWhileBalancing) {
    PlayerController* pc = Ready();
    GameObject* rock = GameObject::Create("Rock");
    rock->SetTag("Ground");
    Collision hit;
    hit.gameObject = rock;
    // With balancing off, Die leaves the character alive. The collision path must therefore reach
    // death without being stopped by that same condition.
    PlayManager::balancing = false;
    pc->Die();
    EXPECT_FALSE(pc->dead);
    pc->OnCollisionEnter(hit);
    EXPECT_FALSE(pc->dead) << "the ground is not an obstacle";
    // The same rock and the same collision are used twice, so the tag alone decides between
    // harmless and deadly.
    rock->SetTag("Obstacle");
    pc->OnCollisionEnter(hit);
    EXPECT_TRUE(pc->dead);
    PlayManager::balancing = true;
}

TEST_F(Finish, GoLimpRowsByName) {
    using Limits = CharacterJointSettings;
    struct Case {
        const char* name;
        float low, high, s1;
    };
    Limits zeros, prev;
    zeros.SetLimits(0, 0, 0, 0);
    // Four different numbers make it visible which set comes back: a swing2 of 4 can only be this
    // one, since the rows end with 0 there.
    prev.SetLimits(1, 2, 3, 4);
    // Names match in either case and inside longer names, as "HEAD" and "left shin" show.
    // "ForeArm.R" and "upperarm" both contain "arm" but need different rows, -90 to 0 against -70
    // to 10.
    const Case cases[] = {
        {"Quad.L", -20, 70, 30},  {"left shin", -80, 0, 0},  {"Spine", -20, 20, 10},
        {"ForeArm.R", -90, 0, 0}, {"upperarm", -70, 10, 50}, {"HEAD", -40, 25, 25},
    };
    for (const Case& c : cases) {
        Limits got = PlayerController::LimpLimitsFor(c.name, zeros);
        EXPECT_EQ(got.lowTwistLimit.limit, c.low) << c.name;
        EXPECT_EQ(got.highTwistLimit.limit, c.high) << c.name;
        EXPECT_EQ(got.swing1Limit.limit, c.s1) << c.name;
        EXPECT_EQ(got.swing2Limit.limit, 0.0f) << c.name;
    }
    EXPECT_EQ(PlayerController::LimpLimitsFor("Neck", prev).swing2Limit.limit, 4.0f)
        << "no row: the joint before's set";

    // On the character: the neck follows the spine row before it, the hand the forearm's.
    PlayerController* pc = Ready();
    pc->FinishPose();
    RunFrames(2);
    PlayerController* copy = pc->myDummy.get();
    copy->GoLimp();
    // A joint without a row takes the limits of the joint before it, so the result depends on the
    // order of characterJoints. Sorting or regrouping that list would change how the neck, hands
    // and feet hang.
    for (const auto& j : copy->characterJoints) {
        const std::string& n = j->gameObject()->name();
        if (n == "Neck") {
            EXPECT_EQ(j->settings.lowTwistLimit.limit, -20.0f);
        }
        if (n == "Hand.L") {
            EXPECT_EQ(j->settings.lowTwistLimit.limit, -90.0f);
        }
        // The foot has no row in the table above either; its -80 is the shin's.
        if (n == "Foot.R") {
            EXPECT_EQ(j->settings.lowTwistLimit.limit, -80.0f);
        }
        EXPECT_EQ(j->settings.lowTwistLimit.bounciness, 0.0f);
    }
}

// The copy gets the saved records by Instantiate and rebuilds its joints from them.
TEST_F(Finish, TheCopyRebuildsItsJointsFromTheSavedSettings) {
    PlayerController* pc = Ready();
    ASSERT_FALSE(pc->jointInfos.empty());
    // The record is changed before the hand-over, so a copy that built its first joint from the
    // level's own values would fail the comparison below.
    pc->jointInfos[0].settings = test::MovedSettings();
    pc->FinishPose();
    RunFrames(2);
    PlayerController* copy = pc->myDummy.get();
    ASSERT_TRUE(copy && copy->finishedPose);
    ASSERT_EQ(copy->jointInfos.size(), pc->jointInfos.size());
    // The loop pairs joint i with record i, so both lists must have the same length and order
    // before they are indexed together.
    ASSERT_EQ(copy->characterJoints.size(), copy->jointInfos.size());
    for (size_t i = 0; i < copy->jointInfos.size(); ++i) {
        const auto& saved = copy->jointInfos[i];
        const std::string name = saved.jointObject->name();
        test::ExpectSameSettings(saved.settings, pc->jointInfos[i].settings, name + " saved");
        // A record may have no connected body. Where there is one it must belong to the copy,
        // otherwise the copy would hang from the hidden posing body.
        if (saved.connectedBody) {
            EXPECT_EQ(saved.connectedBody->transform()->root(), copy->transform()) << name;
        }
        CharacterJoint* j = copy->characterJoints[i].get();
        ASSERT_NE(j, nullptr);
        EXPECT_EQ(j->gameObject(), saved.jointObject.get()) << name;
        EXPECT_EQ(j->connectedBody, saved.connectedBody) << name;
        test::ExpectSameSettings(j->settings, saved.settings, name + " rebuilt");
    }
}

TEST_F(Finish, LockersFollowTheCopyWeldsGoOnDeathAndReviveRestoresThePosingBody) {
    PlayerController* pc = Ready();
    Rigidbody* hand = pc->handL->gameObject()->GetComponent<Rigidbody>();
    GameObject* lockerObject = GameObject::Create("Locker");
    auto* locker = lockerObject->AddComponent<JointLocker>();
    // The locker starts out waiting for the posing hand. FinishPose has to replace that entry with
    // the copy's hand, because the posing body never turns physical.
    locker->targetJoints = {hand};
    pc->FinishPose();
    PlayerController* copy = pc->myDummy.get();
    Rigidbody* copyHand = copy->handL->gameObject()->GetComponent<Rigidbody>();
    ASSERT_EQ(locker->targetJoints.size(), 1u);
    EXPECT_EQ(locker->targetJoints[0], copyHand);
    RunFrames(2);

    // The copy's hand enters the locker: welded once.
    locker->OnTriggerEnter(copyHand->gameObject()->GetComponent<Collider>());
    EXPECT_TRUE(log->Contains("joined"));
    ASSERT_TRUE(locker->fj);
    EXPECT_TRUE(locker->targetJoints.empty());
    // The first weld emptied targetJoints, so the same hand entering again finds nothing to match
    // and no second joint is made.
    locker->OnTriggerEnter(copyHand->gameObject()->GetComponent<Collider>());
    EXPECT_EQ(log->Count("joined"), 1);

    copy->Die();
    RunFrames(1);
    EXPECT_TRUE(engine->FindObjectsOfType<FixedJoint>().empty()) << "the weld was released";

    // Revive has to undo the whole hand-over: the copy goes, and the posing body and its canvas
    // come back. A frame passes before the scene is searched for leftovers.
    pc->Revive();
    RunFrames(1);
    EXPECT_TRUE(log->Contains("player is revived"));
    EXPECT_FALSE(pc->myDummy);
    EXPECT_EQ(engine->FindObjectsOfType<PlayerController>().size(), 1u) << "the copy is gone";
    EXPECT_TRUE(Visible(pc));
    EXPECT_TRUE(pc->canvas->gameObject()->activeInHierarchy());
    for (FixedJoint* fj : engine->FindObjectsOfType<FixedJoint>())
        EXPECT_NE(fj->connectedBody->transform()->root(), pc->transform());
}

TEST_F(Finish, PosedOntoTheGoalTheCopyStandsThroughTheSettlingWait) {
    PlayerController* pc = Ready();
    PoseToGoal(pc);
    EXPECT_GE(pc->poseAccuracy, 0.95f)
        << pc->headInaccuracy << " " << pc->handLInaccuracy << " " << pc->handRInaccuracy << " "
        << pc->footLInaccuracy << " " << pc->footRInaccuracy << " max " << pc->maxInaccuracy;
    pc->FinishPose();
    RunFrames(2);
    PlayerController* copy = pc->myDummy.get();
    ASSERT_TRUE(copy && copy->finishedPose);
    float hipY = copy->hipBone->position().y;
    // For 100 frames to cover the 1.5 s wait, each must last at least 15 ms; a shorter frame step
    // would need a larger count here.
    RunFrames(100);  // the 1.5 s settling wait and a little more
    EXPECT_FALSE(copy->dead);
    EXPECT_LT(math::Angle(copy->initial_hipRotation, copy->hipBone->rotation()), 20.0f);
    // Hips can sink while staying upright, which the angle check would miss, so their height is
    // compared with the value at the start.
    EXPECT_NEAR(copy->hipBone->position().y, hipY, 0.1f) << "still standing";
}

TEST_F(Finish, AFootFarOffItsGoalTipsTheCopyOver) {
    PlayerController* pc = Ready();
    PoseToGoal(pc);
    // The right foot lifted high out to the side: the body stands on one leg.
    Drag(pc, 4, pc->transform()->position() + Vec3(-0.7f, 0.9f, 0.0f));
    // The test does not call UpdateAccuracy itself here, so the drag must have refreshed the
    // figure.
    EXPECT_LT(pc->poseAccuracy, 0.9f);
    pc->FinishPose();
    RunFrames(2);
    PlayerController* copy = pc->myDummy.get();
    int frames = 0;
    // The limit of 300 frames turns a copy that never falls into a failed expectation instead of
    // an endless loop.
    while (!copy->dead && frames < 300) {
        RunFrames(1);
        ++frames;
    }
    EXPECT_TRUE(copy->dead) << "tipped over and died";
    EXPECT_EQ(copy->hipRB->constraints(), RigidbodyConstraints::None);
}

// The level as the game scene plays it: a play controller takes the goal picture and a score
// keeper with three stars judges the pose.
class FinishInPlay : public Finish {
protected:
    PlayerController* ReadyInPlay(bool withKeeper = true) {
        if (!LoadLevel("one_character.json")) return nullptr;
        // The keeper's text begins with a comma because it is appended after the PlayManager
        // entry; without it the component list simply ends there.
        const char* keeper = R"(, {"type": "ScoreManager", "fields": {"stars": [
              {"percentage": 0.4}, {"percentage": 0.6}, {"percentage": 0.85}]}})";
        std::string scene = R"({"objects": [{"id": 1, "name": "Play", "components": [
            {"type": "PlayManager"})" +
                            std::string(withKeeper ? keeper : "") + "]}]}";
        // The level is loaded first and this scene joins it, so the character is already there for
        // the play controller to capture.
        if (!LoadScene(scene, "play.json")) return nullptr;
        RunFrames(12);
        return Controller("Player");
    }
};

TEST_F(FinishInPlay, TouchesAfterTheFinishLeaveThePoseAndItsStarsAlone) {
    PlayerController* pc = ReadyInPlay();
    ASSERT_TRUE(pc);
    PoseToGoal(pc);
    ScoreManager* sm = ScoreManager::instance;
    ASSERT_EQ(sm->starsEarned, 3);
    ASSERT_TRUE(sm->finishButton);
    PlayManager::instance->FinishPose();
    RunFrames(3);
    // Accuracy and targets are recorded after the hand-over, so a later difference can only come
    // from the touches that follow.
    const float accuracy = sm->accuracy;
    std::vector<Vec3> targets;
    for (const auto& h : pc->allHandles)
        targets.push_back(h.target->position());
    // A finger on the hidden left hand's button, dragged far off and let go.
    Vec2 at = ButtonPoint(pc->allHandles[1]);
    Pointer(PointerEvent::Kind::Down, at);
    RunFrames(1);
    // Ten moves of (-40, 60) end at (-400, 600), the point where the finger is then lifted.
    for (int i = 1; i <= 10; ++i) {
        Pointer(PointerEvent::Kind::Move, at + Vec2(-40.0f * i, 60.0f * i));
        RunFrames(1);
    }
    Pointer(PointerEvent::Kind::Up, at + Vec2(-400.0f, 600.0f));
    RunFrames(2);
    EXPECT_EQ(pc->selected(), nullptr) << "no handle is picked once the pose is handed over";
    for (size_t i = 0; i < targets.size(); ++i)
        EXPECT_EQ(pc->allHandles[i].target->position(), targets[i]) << i;
    EXPECT_EQ(sm->starsEarned, 3);
    EXPECT_FLOAT_EQ(sm->accuracy, accuracy);
}

// The same call is made twice and only the pose differs between them. A refusal must leave no copy
// and no handed-over flag, so that a later finish can still succeed.
TEST_F(FinishInPlay, FinishIsRefusedUntilThePoseIsCloseEnough) {
    PlayerController* pc = ReadyInPlay();
    ASSERT_TRUE(pc);
    PlayManager* pm = PlayManager::instance;
    pm->FinishPose();
    EXPECT_FALSE(pm->poseHandedOver);
    EXPECT_FALSE(pc->myDummy) << "the start pose is not finished";
    EXPECT_TRUE(log->Contains("finish refused: the pose is not close enough"));
    PoseToGoal(pc);
    pm->FinishPose();
    EXPECT_TRUE(pm->poseHandedOver);
    EXPECT_TRUE(pc->myDummy);
}

TEST_F(FinishInPlay, TheSettlingTestWaitsForTheCopyNotTheHiddenPoser) {
    // With a foot this far out a score keeper could refuse the finish. Without one the bad pose is
    // handed over, which this test needs.
    PlayerController* pc = ReadyInPlay(/*withKeeper=*/false);
    ASSERT_TRUE(pc);
    PoseToGoal(pc);
    // The right foot lifted high out to the side: the copy tips over once it is physical.
    Drag(pc, 4, pc->transform()->position() + Vec3(-0.7f, 0.9f, 0.0f));
    PlayManager* pm = PlayManager::instance;
    pm->FinishPose();
    RunFrames(2);
    PlayerController* copy = pc->myDummy.get();
    ASSERT_TRUE(copy);
    int frames = 0;
    // The loop ends on death or on a win, whichever comes first. A settling test that watched the
    // motionless posing body would see no fall and declare the level complete.
    while (!copy->dead && !pm->levelComplete && frames < 400) {
        RunFrames(1);
        ++frames;
    }
    EXPECT_TRUE(copy->dead) << "the copy fell while the settling test watched it";
    EXPECT_FALSE(pm->levelComplete) << "won at frame " << frames;
}

}  // namespace
}  // namespace pg
