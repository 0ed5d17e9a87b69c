/*
 * Drives the camera components through small JSON scenes and checks the placements and log lines
 * that result. It covers fitting the field of view, following with an offset and lag, pivoting,
 * finding a target by tag, and handing the camera from the follower to the lerper. CameraRigTest
 * supplies the stepping and clean-up, and LerpToTargetTest adds a ready rig with two placements.
 * Many expected positions come from a lerp speed times kStep, so changing kStep changes them.
 */
#include <string>
#include <vector>

#include "control/CameraController.h"
#include "control/CameraFollower.h"
#include "control/InputController.h"
#include "control/TransformLerper.h"
#include "platform/core/Core.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "support/EngineTest.h"

namespace pg::test {
namespace {

constexpr float kStep = 0.02f;  // one frame of this length runs one physics step

void ExpectNear(const Vec3& a, const Vec3& b, float tolerance) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

class CameraRigTest : public EngineTest {
protected:
    // The screen size is static state outside the scene, so it is reset here or the next test
    // would inherit it.
    void TearDown() override {
        EngineTest::TearDown();
        Screen::Reset();
    }
    // Gives every row of a case table its own engine and scene within one test; without it,
    // objects of earlier rows could answer the lookups by name.
    void Fresh() {
        TearDown();
        SetUp();
    }
    void Steps(int n) { RunFrames(n, kStep); }
    // The name must exist in the scene, since the result of Find is dereferenced directly.
    static Transform* Named(const char* name) { return GameObject::Find(name)->transform(); }
};

TEST_F(CameraRigTest, TheFieldOfViewIsFittedToTheScreensAspect) {
    struct Case {
        int width, height;
        bool adjust;
        float fov;
    };
    // The fitted values lie on the line through aspect 0.4618 at 100 degrees and aspect 0.75 at
    // 80, which falls about 69.4 degrees per unit of aspect. 540x960 has aspect 0.5625, so 100 -
    // 0.1007 * 69.4 = 93.01. At 960x540 the line would give about 8.7, so the expected 60 is the
    // lower limit.
    const std::vector<Case> cases = {
        {540, 960, true, 93.01f},  // 9:16
        {960, 540, true, 60.0f},   // 16:9, clamped
        {768, 1024, true, 80.0f},  // 3:4, the second reference point
        {375, 812, true, 100.0f},  // the first reference point
        {600, 600, true, 62.65f},  // 1:1
        {540, 960, false, 45.0f},  // not asked to: the camera's own
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        Fresh();
        // Has to come after Fresh, whose TearDown resets the screen, and before the scene is
        // loaded, so that the controller starts with this size.
        Screen::SetSize(c.width, c.height);
        LoadScene(R"({"objects": [{"id": 1, "name": "Cam", "components": [
            {"type": "Camera", "fields": {"fieldOfView": 45}},
            {"type": "CameraController", "fields": {"mainCamera": {"ref": 1}, "adjustFOV": )" +
                  std::string(c.adjust ? "true" : "false") + "}}]}]}");
        RunFrames(1);
        EXPECT_NEAR(GameObject::Find("Cam")->GetComponent<Camera>()->fieldOfView, c.fov, 0.01f);
    }
}

TEST_F(CameraRigTest, TheFollowerKeepsItsStartingOffsetAndLagsByItsRate) {
    LoadScene(R"({"objects": [{"id": 1, "name": "Target", "position": [0, 0, 0]},
        {"name": "Cam", "position": [0, 2, -5], "rotation": [20, 0, 0], "components": [
            {"type": "CameraFollower", "fields": {"target": {"ref": 1}, "positionLerpSpeed": 5}}]}]})");
    // The target has not moved yet, so this step must leave the camera where it was authored.
    Steps(1);
    ExpectNear(Named("Cam")->position(), {0, 2, -5}, 1e-5f);
    Named("Target")->SetPosition({1, 0, 0});
    Steps(1);
    // 10 % of the way per step.
    ExpectNear(Named("Cam")->position(), {0.1f, 2, -5}, 1e-5f);
    // A tenth of the remaining gap closes per step, so after 200 more steps less than a millionth
    // of it is left.
    Steps(200);
    ExpectNear(Named("Cam")->position(), {1, 2, -5}, 1e-4f);
    EXPECT_LT(math::Angle(Named("Cam")->rotation(), math::FromEuler({20, 0, 0})), 0.01f);
}

TEST_F(CameraRigTest, PivotModeSitsOnTheTargetCarryingItsChildrenAndTurnsAboutTheEnabledAxes) {
    struct Case {
        const char* what;
        // JSON text spliced in after the last common field, so a filled one has to begin with a
        // comma.
        const char* axes;
        // Euler angles of the pivot at rest. The target turns to (20, 90, 0); with only y enabled
        // the pitch of 20 is dropped.
        Vec3 settled;
    };
    const std::vector<Case> cases = {
        {"only y: follows the heading, staying level", "", {0, 90, 0}},
        {"all three: the full rotation",
         R"(, "enablePivotX": true, "enablePivotZ": true)",
         {20, 90, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        LoadScene(R"({"objects": [{"id": 1, "name": "Target", "position": [3, 0, 4]},
            {"id": 2, "name": "Pivot", "components": [{"type": "CameraFollower", "fields": {
                "target": {"ref": 1}, "pivotMode": true, "rotationLerpSpeed": 5)" +
                  std::string(c.axes) + R"(}}]},
            {"name": "Cam", "parent": 2, "position": [0, 2, -5], "rotation": [15, 0, 0]}]})");
        Steps(1);
        Transform* cam = Named("Cam");
        ASSERT_EQ(cam->parent(), Named("Pivot"));
        ExpectNear(cam->localPosition(), {0, 2, -5}, 1e-5f);
        // The pivot has moved onto the target at (3, 0, 4), and the child's unchanged local (0, 2,
        // -5) puts the camera at (3, 2, -1).
        ExpectNear(cam->position(), {3, 2, -1}, 1e-5f);

        Named("Target")->SetEulerAngles({20, 90, 0});
        Steps(1);
        Vec3 early = Named("Pivot")->eulerAngles();
        // Bounds instead of an exact angle: they rule out both standing still and jumping the full
        // 90 degrees at once.
        EXPECT_GT(early.y, 1.0f);
        EXPECT_LT(early.y, 45.0f) << "turns over several steps";
        Steps(300);
        // Compares the angle between rotations, since different Euler triples can describe the
        // same rotation.
        EXPECT_LT(math::Angle(Named("Pivot")->rotation(), math::FromEuler(c.settled)), 0.05f);
        ExpectNear(Named("Pivot")->position(), {3, 0, 4}, 1e-5f);
    }
}

TEST_F(CameraRigTest, AFollowerWithoutATargetLogsOnceAndLeavesItsObjectAlone) {
    LoadScene(R"({"objects": [{"name": "Cam", "position": [1, 2, 3], "components": [
        {"type": "CameraFollower", "fields": {"findTargetByTag": true, "targetTag": "Nobody"}}]}]})");
    // Ten steps with one log line show that the failure isn't reported again every step.
    Steps(10);
    EXPECT_EQ(log->Count("CameraFollower couldn't find the Target"), 1);
    EXPECT_EQ(Named("Cam")->position(), Vec3(1, 2, 3));
}

TEST_F(CameraRigTest, AFollowerFindsItsTargetByTag) {
    LoadScene(R"({"objects": [{"name": "Runner", "tag": "Player", "position": [0, 0, 2]},
        {"name": "Cam", "position": [0, 3, -4], "components": [
        {"type": "CameraFollower", "fields": {"findTargetByTag": true, "targetTag": "Player",
            "positionLerpSpeed": 50}}]}]})");
    Steps(1);
    // The offset is the camera's start minus the target's: -4 - 2 = -6.
    EXPECT_FLOAT_EQ(GameObject::Find("Cam")->GetComponent<CameraFollower>()->followPosition.z, -6);
    Named("Runner")->SetPosition({0, 0, 10});
    // A speed of 50 times 0.02 s is 1, the whole way in one step, so z becomes 10 - 6 = 4.
    Steps(1);
    ExpectNear(Named("Cam")->position(), {0, 3, 4}, 1e-5f);
}

class LerpToTargetTest : public CameraRigTest {
protected:
    void SetUp() override {
        CameraRigTest::SetUp();
        // The lerper starts disabled, so at first only the follower moves the camera. The
        // controller's three fields all refer to object 2, and each resolves to the component of
        // its own type there.
        LoadScene(R"({"objects": [{"id": 1, "name": "Target"},
            {"id": 2, "name": "Cam", "position": [0, 2, -5], "components": [
                {"type": "Camera"},
                {"type": "CameraFollower", "fields": {"target": {"ref": 1}}},
                {"type": "TransformLerper", "enabled": false, "fields": {"targets": [
                    {"name": "Start", "position": [0, 2, -5]},
                    {"name": "Finish", "position": [0, 4, -8], "eulerRotation": [30, 0, 0],
                     "positionLerpSpeed": 5, "rotationLerpSpeed": 5}]}},
                {"type": "CameraController", "fields": {"mainCamera": {"ref": 2},
                    "cameraFollower": {"ref": 2}, "transformLerper": {"ref": 2}}}]}]})");
        Steps(1);
        controller = GameObject::Find("Cam")->GetComponent<CameraController>();
        lerper = GameObject::Find("Cam")->GetComponent<TransformLerper>();
    }
    CameraController* controller = nullptr;
    TransformLerper* lerper = nullptr;
};

TEST_F(LerpToTargetTest, HandsTheCameraFromTheFollowerToTheLerper) {
    // A name takes precedence over the index: 0 is passed, yet "Finish" selects placement 1.
    controller->LerpToTarget(0, "Finish", Vec3(0.0f));
    EXPECT_FALSE(GameObject::Find("Cam")->GetComponent<CameraFollower>()->enabled());
    EXPECT_TRUE(lerper->enabled());
    ASSERT_EQ(lerper->currentTarget, &lerper->targets[1]);
    Steps(1);
    // A speed of 5 covers a tenth of the way in one step: y goes 0.2 of the 2 units up and z 0.3
    // of the 3 units back.
    ExpectNear(Named("Cam")->position(), {0, 2.2f, -5.3f}, 1e-4f);
    Steps(300);
    ExpectNear(Named("Cam")->position(), {0, 4, -8}, 1e-4f);
    EXPECT_LT(math::Angle(Named("Cam")->rotation(), math::FromEuler({30, 0, 0})), 0.01f);
}

TEST_F(LerpToTargetTest, EachShiftIsWrittenIntoThePlacement) {
    // An empty name means the index decides. The shift is added to the stored placement itself, so
    // two calls raise y from 4 to 6.
    controller->LerpToTarget(1, "", Vec3(0, 1, 0));
    controller->LerpToTarget(1, "", Vec3(0, 1, 0));
    EXPECT_EQ(lerper->targets[1].position, Vec3(0, 6, -8)) << "two units above the authored 4";
    // Changes through the current placement are changes of the list's element.
    lerper->currentTarget->positionLerpSpeed = 50;
    EXPECT_EQ(lerper->targets[1].positionLerpSpeed, 50);
    // At speed 50 a single step covers the whole distance, so two are ample.
    Steps(2);
    ExpectNear(Named("Cam")->position(), {0, 6, -8}, 1e-4f);
}

TEST_F(LerpToTargetTest, AnUnknownNameLogsAndUsesPlacementZeroAndABadIndexIsRefused) {
    controller->LerpToTarget(1, "finish", Vec3(0.0f));  // names match exactly
    EXPECT_EQ(log->Count("No Target contains the name: finish"), 1);
    // The fallback is placement 0, not the index 1 that was passed along with the name.
    EXPECT_EQ(lerper->currentTarget, &lerper->targets[0]);

    // The two values sit just outside the valid range 0 to 1, one on either side.
    for (int bad : {2, -1}) {
        controller->LerpToTarget(bad, "", Vec3(0, 1, 0));
        EXPECT_TRUE(log->ContainsSubstring("CameraController: no placement " + std::to_string(bad) +
                                           " among 2"));
    }
    EXPECT_EQ(lerper->currentTarget, &lerper->targets[0]) << "a refused call changes nothing";
    // The shift of one unit must not reach placement 0 either, so the index has to be checked
    // before anything is written.
    EXPECT_EQ(lerper->targets[0].position, Vec3(0, 2, -5));
}

TEST_F(LerpToTargetTest, ACopyKeepsThePlacementsAndPointsAtItsOwnParts) {
    GameObject* copy = Object::Instantiate(GameObject::Find("Cam"));
    auto* copied = copy->GetComponent<CameraController>();
    // References within the copied object must lead to the copy's components, or two controllers
    // would drive the same camera.
    EXPECT_EQ(copied->transformLerper.get(), copy->GetComponent<TransformLerper>());
    EXPECT_EQ(copied->cameraFollower.get(), copy->GetComponent<CameraFollower>());
    EXPECT_EQ(copied->mainCamera.get(), copy->GetComponent<Camera>());
    const auto& targets = copy->GetComponent<TransformLerper>()->targets;
    ASSERT_EQ(targets.size(), 2u);
    EXPECT_EQ(targets[1].name, "Finish");
    EXPECT_EQ(targets[1].eulerRotation, Vec3(30, 0, 0));
    // currentTarget points into a lerper's own list, so the copy has to start without one instead
    // of pointing into the original's placements.
    EXPECT_EQ(copy->GetComponent<TransformLerper>()->currentTarget, nullptr);
}

TEST_F(CameraRigTest, SceneEventListsReachTheHandOver) {
    // The click entry names its method as text, so LerpToTargetNamed must stay registered under
    // exactly that name. The controller has no camera or follower set here, and the hand-over must
    // work without them.
    LoadScene(R"({"objects": [{"id": 1, "name": "Cam", "components": [
            {"type": "TransformLerper", "enabled": false, "fields": {"targets": [
                {"name": "Start"}, {"name": "Finish", "position": [0, 4, -8]}]}},
            {"type": "CameraController", "fields": {"transformLerper": {"ref": 1}}}]},
        {"name": "Relay", "components": [{"type": "InputController", "fields": {"OnClick": [
            {"target": 1, "method": "LerpToTargetNamed", "arg": "Finish"}]}}]}]})");
    Steps(1);
    auto* lerper = GameObject::Find("Cam")->GetComponent<TransformLerper>();
    auto* relay = GameObject::Find("Relay")->GetComponent<InputController>();
    relay->OnClick.Invoke();
    EXPECT_TRUE(lerper->enabled());
    EXPECT_EQ(lerper->currentTarget, &lerper->targets[1]);
}

}  // namespace
}  // namespace pg::test
