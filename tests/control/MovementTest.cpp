/*
 * Checks how the player movers turn a steering value into position, facing and velocity. A test
 * loads a scene from inline JSON, then either writes the steering straight into the shared
 * InputController::instance or queues pointer events for the controller to read, runs a number of
 * 0.02 s steps and compares the result with worked-out values. The controller is reached through a
 * static pointer, so the scene has to be loaded before any steering is set. Tests that loop over
 * cases rebuild the fixture between them, so that no body, heading or input carries over.
 */
#include <cmath>
#include <string>
#include <vector>

#include "control/InputController.h"
#include "control/PlayerMovement.h"
#include "control/SlidingPlayerMovement.h"
#include "control/YRotationPlayerMovement.h"
#include "platform/core/Core.h"
#include "platform/physics/Rigidbody.h"
#include "support/EngineTest.h"

namespace pg::test {
namespace {

using Kind = PointerEvent::Kind;
constexpr float kStep = 0.02f;  // one frame of this length runs one physics step

// Heading in degrees from the x and z of the forward vector: 0 along +z, 90 along +x, negative
// toward -x. Pitch plays no part because y is ignored.
float Yaw(const Transform* t) {
    Vec3 f = t->forward();
    return std::atan2(f.x, f.z) * math::kRad2Deg;
}

class MovementTest : public EngineTest {
protected:
    // Runs the fixture's own hooks in the middle of a test body. Teardown comes first, so the
    // calls stay paired with the SetUp before the body and the TearDown after it.
    void Fresh() {
        TearDown();
        SetUp();
    }
    // A body with a steering controller beside it and the mover named, at the origin.
    GameObject* Body(const std::string& mover, bool gravity = false) {
        // Rotation is frozen for the physics, which leaves turning to the mover. Gravity is off
        // unless asked for, because even one step of it (0.196 m/s) would lift a speed of 3 to
        // 3.006 and fail the 1e-3 checks on the velocity's length.
        LoadScene(R"({"objects": [{"id": 1, "name": "Body", "components": [
            {"type": "Rigidbody", "fields": {"useGravity": )" +
                  std::string(gravity ? "true" : "false") +
                  R"(, "constraints": "FreezeRotation"}},
            {"type": "SphereCollider", "fields": {"radius": 0.5}},
            {"type": "InputController", "fields": {"minValue": [-3, 0], "maxValue": [3, 1]}},
            {"type": ")" +
                  mover + R"("}]}]})");
        return GameObject::Find("Body");
    }
    // The common clock of these tests: 50 steps make one second, and Send advances it by one step
    // too.
    void Steps(int n) { RunFrames(n, kStep); }
    // Runs a frame after queueing, so that a press and the moves after it arrive in separate
    // frames.
    void Send(Kind kind, Vec2 p) {
        engine->input().Queue({kind, p});
        Steps(1);
    }
};

TEST_F(MovementTest, SlidingRunsForwardAndSlidesToTheSteeredLane) {
    GameObject* body = Body("SlidingPlayerMovement");
    auto* rb = body->GetComponent<Rigidbody>();
    InputController::instance->inputValue.x = 2.0f;
    Steps(1);
    EXPECT_NEAR(body->GetComponent<SlidingPlayerMovement>()->lerping_Velocity.z, 3.0f, 1e-5f);
    EXPECT_NEAR(rb->velocity().z, 3.0f, 1e-4f) << "20 % of the way to 15";
    // The sideways move does not show up in the velocity: x stays 0 here although the position has
    // already gone 0.8 toward the lane.
    EXPECT_NEAR(rb->velocity().x, 0.0f, 1e-5f);
    EXPECT_NEAR(body->transform()->position().x, 0.8f, 1e-5f) << "40 % of the way to x = 2";
    // Facing along ((2 - 0.8) x 5, 0, 3).
    EXPECT_NEAR(Yaw(body->transform()), std::atan2(6.0f, 3.0f) * math::kRad2Deg, 0.01f);
    // The gaps shrink by a constant factor per step, 0.6 for the lane and 0.8 for the speed, so
    // after 101 steps both are far below the tolerances.
    Steps(100);
    EXPECT_NEAR(body->transform()->position().x, 2.0f, 1e-4f);
    EXPECT_NEAR(rb->velocity().z, 15.0f, 1e-3f);
    EXPECT_NEAR(Yaw(body->transform()), 0.0f, 0.01f) << "arrived: straight along +z";
}

TEST_F(MovementTest, SlidingStandingStillOnItsLaneKeepsItsFacing) {
    GameObject* body = Body("SlidingPlayerMovement");
    auto* mover = body->GetComponent<SlidingPlayerMovement>();
    // With no forward speed and the body already on lane 0, the direction to face along is the
    // zero vector. The mover has to keep the old 70 degrees then.
    mover->forwardSpeed = 0.0f;
    body->transform()->SetRotation(math::AngleAxis(70.0f, Vec3(0, 1, 0)));
    Steps(3);
    EXPECT_NEAR(Yaw(body->transform()), 70.0f, 1e-3f);
    // Normalising a zero-length direction would give NaN, which would spread into the rotation.
    EXPECT_TRUE(std::isfinite(body->transform()->rotation().w));
}

TEST_F(MovementTest, TurningMoversSettleAtTheSteeredYaw) {
    for (const char* mover : {"YRotationPlayerMovement", "PlayerMovement"}) {
        SCOPED_TRACE(mover);
        Fresh();
        GameObject* body = Body(mover);
        // Half a unit of steering is worth 45 degrees of yaw, so a full unit is 90.
        InputController::instance->inputValue.x = 0.5f;
        Steps(1);
        Vec3 v = body->GetComponent<Rigidbody>()->velocity();
        // Only the length is compared, since after one step the body is still turning and the
        // split between x and z is not settled.
        EXPECT_NEAR(glm::length(v), 3.0f, 1e-3f) << "20 % of the way to 15 along the facing";
        Steps(150);
        EXPECT_NEAR(Yaw(body->transform()), 45.0f, 0.01f) << "turned from +z toward +x";
        v = body->GetComponent<Rigidbody>()->velocity();
        // At 45 degrees both parts of the 15 units per second come to about 10.61.
        EXPECT_NEAR(v.x, 15.0f * std::sin(math::kPi / 4), 1e-2f);
        EXPECT_NEAR(v.z, 15.0f * std::cos(math::kPi / 4), 1e-2f);
    }
}

TEST_F(MovementTest, OnlySlidingKeepsItsFallingSpeed) {
    struct Case {
        const char* mover;
        bool keepsFall;
    };
    for (Case c : {Case{"SlidingPlayerMovement", true}, Case{"YRotationPlayerMovement", false},
                   Case{"PlayerMovement", false}}) {
        SCOPED_TRACE(c.mover);
        Fresh();
        GameObject* body = Body(c.mover, true);
        // Nothing lies under the body, so it falls freely for 25 x 0.02 = 0.5 s.
        Steps(25);
        float vy = body->GetComponent<Rigidbody>()->velocity().y;
        // Half a second of gravity, or only the one step since the velocity was rebuilt.
        if (c.keepsFall) {
            // The fall adds up over the steps to about -4.9 m/s.
            EXPECT_NEAR(vy, -9.81f * 0.5f, 0.05f);
        } else {
            // The mover overwrites the whole velocity, y included, so just the last step's -0.196
            // m/s is left.
            EXPECT_NEAR(vy, -9.81f * kStep, 0.01f);
        }
    }
}

// 90 px of a 270 px half width is a third: 30 degrees at the default sensitivity of 90.
TEST_F(MovementTest, PlayerMovementTurnsRelativeToTheHeadingCapturedAtRelease) {
    // Expected yaw in degrees at three checkpoints. With the snap, release captures heading 30 and
    // zeroes the input, giving 30 + 0. Without it the input still holds its 30 on top of the
    // captured 30, giving 60 until the next press zeroes it and the yaw falls back to 30. The
    // second drag then adds 30 in both cases.
    struct Case {
        bool snap;
        float afterRelease;
        float afterNextPress;
        float afterNextDrag;
    };
    for (Case c : {Case{true, 30, 30, 60}, Case{false, 60, 30, 60}}) {
        SCOPED_TRACE(c.snap ? "snap" : "no snap");
        Fresh();
        GameObject* body = Body("PlayerMovement");
        InputController::instance->snapXToZeroOnRelease = c.snap;
        Send(Kind::Down, {270, 500});
        Send(Kind::Move, {360, 500});
        Steps(100);
        EXPECT_NEAR(Yaw(body->transform()), 30.0f, 0.01f);
        Send(Kind::Up, {360, 500});
        Steps(100);
        EXPECT_NEAR(Yaw(body->transform()), c.afterRelease, 0.05f);
        // The new press lands far from the old one without causing a turn: only the distance
        // dragged from the press counts, and 100 to 190 is 90 px again.
        Send(Kind::Down, {100, 500});
        Steps(100);
        EXPECT_NEAR(Yaw(body->transform()), c.afterNextPress, 0.05f);
        Send(Kind::Move, {190, 500});
        Steps(100);
        EXPECT_NEAR(Yaw(body->transform()), c.afterNextDrag, 0.05f);
    }
}

// A swipe past either bound holds the board on that bound, mirrored steering or not; then the
// first pixels back keep it there instead of throwing it to the middle.
TEST_F(MovementTest, ASlidingBoardSwipedPastABoundHoldsThereWithEitherSteeringSign) {
    struct Case {
        float sensitivity;
        float fromX, toX;  // the finger crosses the whole screen
        float bound;
    };
    // Crossing 540 px is two half widths of 270 px, so the unclamped steering would be 2 or -2,
    // well past the bounds of 1 and -1. A negative sensitivity flips the bound that is reached.
    const std::vector<Case> cases = {
        {1.0f, 0.0f, 540.0f, 1.0f},
        {1.0f, 540.0f, 0.0f, -1.0f},
        {-1.0f, 0.0f, 540.0f, -1.0f},
        {-1.0f, 540.0f, 0.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("sensitivity " + std::to_string(c.sensitivity) + ", towards " +
                     std::to_string(c.bound));
        Fresh();
        LoadScene(R"({"objects": [{"id": 1, "name": "Board", "components": [
            {"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}},
            {"type": "BoxCollider"},
            {"type": "InputController", "fields": {"playerMovementMode": "Sliding",
                "sensitivity": [)" +
                  std::to_string(c.sensitivity) + R"(, 1]}},
            {"type": "SlidingPlayerMovement", "fields": {"forwardSpeed": 0}}]}]})");
        Transform* board = GameObject::Find("Board")->transform();
        Send(Kind::Down, {c.fromX, 100.0f});
        // Ten moves of 54 px, one per frame: the bound is met at the fifth (270 px), and the other
        // five push beyond it.
        for (int i = 1; i <= 10; ++i)
            Send(Kind::Move, {c.fromX + (c.toX - c.fromX) * static_cast<float>(i) / 10.0f, 100.0f});
        Steps(60);
        EXPECT_FLOAT_EQ(InputController::instance->inputValue.x, c.bound);
        EXPECT_NEAR(board->position().x, c.bound, 1e-3f);
        // Two pixels against the direction of the swipe. They are worth 2 / 270, about 0.007,
        // which fits the 0.01 tolerance below, while a jump to the middle would not.
        float back = c.toX > c.fromX ? -2.0f : 2.0f;
        Send(Kind::Move, {c.toX + back, 100.0f});
        Steps(60);
        EXPECT_NEAR(InputController::instance->inputValue.x, c.bound, 0.01f);
        EXPECT_NEAR(board->position().x, c.bound, 0.01f);
    }
}

// A rider stands on a board that changes lane at full speed. Held only by friction it is left
// behind or thrown; carried, it arrives upright on the lane with the board.
TEST_F(MovementTest, ACarriedRiderKeepsToItsBoardThroughAQuickLaneChange) {
    // The run without the Carrier is the control: it must fail the very condition the carried run
    // meets, which proves that the lane change is hard enough to tell them apart.
    for (bool carried : {false, true}) {
        SCOPED_TRACE(carried ? "carried" : "held by friction only");
        Fresh();
        // The board's top is at 0.05 + 0.05 = 0.1 and the rider's underside at 1.0 - 0.9 = 0.1, so
        // the rider starts standing on it without a drop or an overlap. The rider can still slide
        // along x and roll about z, the two ways a sideways move can upset it.
        LoadScene(R"({"objects": [
            {"id": 1, "name": "Board", "position": [0, 0.05, 0], "scale": [1.1, 0.1, 0.8],
             "components": [
                {"type": "BoxCollider"},
                {"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}},
                {"type": "InputController", "fields": {"playerMovementMode": "Sliding"}},
                {"type": "SlidingPlayerMovement",
                 "fields": {"forwardSpeed": 0, "slidingLerpSpeed": 20, "yRotationAmount": 0}})" +
                  std::string(carried ? R"(, {"type": "Carrier"})" : "") + R"(]},
            {"id": 2, "name": "Rider", "tag": "Player", "position": [0, 1.0, 0],
             "components": [
                {"type": "BoxCollider", "fields": {"size": [0.3, 1.8, 0.3]}},
                {"type": "Rigidbody", "fields": {"mass": 60,
                 "constraints": ["FreezePositionZ", "FreezeRotationX", "FreezeRotationY"]}}]}]})");
        Steps(25);  // settle
        InputController::instance->inputValue.x = 0.8f;
        Steps(15);  // 0.3 s
        Transform* board = GameObject::Find("Board")->transform();
        EXPECT_NEAR(board->position().x, 0.8f, 0.01f) << "the lane is reached within 0.3 s";
        // Another 0.7 s gives an uncarried rider time to fall behind or tip over before it is
        // judged.
        Steps(35);
        Transform* rider = GameObject::Find("Rider")->transform();
        // Angle to the identity rotation, so a lean to either side counts as positive.
        float tilt = math::Angle(Quat(1, 0, 0, 0), rider->rotation());
        bool onLane = std::abs(rider->position().x - 0.8f) < 0.05f && tilt < 5.0f;
        EXPECT_EQ(onLane, carried)
            << "rider at x " << rider->position().x << ", tilted " << tilt << " degrees";
    }
}

TEST_F(MovementTest, TranslatePositionMovesAlongWorldAxesWhateverItsRotation) {
    // The yaw of 90 degrees would send a move along the local axes sideways in x, leaving z at 3.
    // The position checks tell the two apart.
    LoadScene(R"({"objects": [{"name": "Mover", "position": [1, 2, 3], "rotation": [0, 90, 30],
        "components": [{"type": "TranslatePosition", "fields": {"translation": [0, 0, -3]}}]}]})");
    Steps(50);
    Vec3 p = GameObject::Find("Mover")->transform()->position();
    EXPECT_NEAR(p.x, 1.0f, 1e-4f);
    EXPECT_NEAR(p.y, 2.0f, 1e-4f);
    EXPECT_NEAR(p.z, 0.0f, 1e-3f) << "3 units in one second";
}

TEST_F(MovementTest, AMoverWithoutItsBodyOrControllerLogsOnceAndDoesNothing) {
    struct Case {
        std::string components;
        bool steering;  // a live controller elsewhere, steering hard
        std::string line;
    };
    // Ends in a comma, so another component has to follow it in the list.
    const std::string body = R"({"type": "Rigidbody", "fields": {"useGravity": false}},
        {"type": "SphereCollider"}, )";
    // One case lacks the body, one the controller and one both. The last expects a single line
    // naming the two together.
    const std::vector<Case> cases = {
        {R"({"type": "InputController"}, {"type": "SlidingPlayerMovement"})", true,
         "SlidingPlayerMovement on \"Odd\" needs a Rigidbody on its object; it does nothing"},
        {body + R"({"type": "YRotationPlayerMovement"})", false,
         "YRotationPlayerMovement on \"Odd\" needs an InputController in the scene; it does "
         "nothing"},
        {R"({"type": "PlayerMovement"})", false,
         "PlayerMovement on \"Odd\" needs a Rigidbody on its object and an InputController in "
         "the scene; it does nothing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Fresh();
        LoadScene(R"({"objects": [{"name": "Odd", "components": [)" + c.components + "]}]}");
        if (c.steering) {
            InputController::instance = GameObject::Find("Odd")->GetComponent<InputController>();
            // Full steering makes the stillness checks below mean something: a mover that skipped
            // its check would have somewhere to go.
            InputController::instance->inputValue.x = 1.0f;
        }
        Steps(20);
        // Twenty frames and one line: the message must not repeat per frame.
        EXPECT_EQ(log->Count(c.line), 1);
        Transform* t = GameObject::Find("Odd")->transform();
        EXPECT_EQ(t->position(), Vec3(0.0f));
        EXPECT_NEAR(Yaw(t), 0.0f, 1e-5f);
    }
}

// What the check accepts is what the mover reads: the live controller on another object
// steers a mover whose own object has none.
TEST_F(MovementTest, AMoverSteersByTheLiveControllerOnAnotherObject) {
    LoadScene(R"({"objects": [{"name": "Steering", "components": [{"type": "InputController"}]},
        {"name": "Board", "components": [{"type": "Rigidbody", "fields": {"useGravity": false}},
            {"type": "SphereCollider"}, {"type": "SlidingPlayerMovement"}]}]})");
    InputController::instance = GameObject::Find("Steering")->GetComponent<InputController>();
    InputController::instance->inputValue.x = 1.0f;
    Steps(20);
    // Matches the tail shared by the messages of the test above, whichever part was reported as
    // missing.
    EXPECT_FALSE(log->ContainsSubstring("it does nothing"));
    // A loose bound on purpose, as it only has to show that the board left x = 0 toward lane 1.
    EXPECT_GT(GameObject::Find("Board")->transform()->position().x, 0.1f);
}

}  // namespace
}  // namespace pg::test
