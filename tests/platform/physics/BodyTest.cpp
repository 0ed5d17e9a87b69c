/*
 * Drives rigid bodies through the engine's frame loop and compares where they end up with values
 * worked out by hand. Tests build balls in code or load a small JSON scene, run a number of
 * frames, then read position and velocity back through the components. Changes are made between
 * frames and their effect on motion is checked after a further step, so the order of set, step,
 * check matters. The last tests cover refused input, scene loading and the moment at which a body
 * leaves the world.
 */
#include <gtest/gtest.h>

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RagdollRecipe.h"
#include "support/EngineTest.h"

using namespace pg;

namespace {

class Bodies : public test::EngineTest {
protected:
    static constexpr float kDt = 0.02f;
    // A frame lasts exactly one physics step here, so n counts both. The sums in the tests rely on
    // that.
    void Steps(int n) { RunFrames(n, kDt); }

    // No frame runs in here, so a caller can still switch gravity, kinematic state or constraints
    // before the body's first step. The pointer is good only while its object lives.
    Rigidbody* Ball(const Vec3& at, float mass = 1.0f, const std::string& name = "Ball") {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(at);
        auto* s = go->AddComponent<SphereCollider>();
        s->radius = 0.25f;
        auto* rb = go->AddComponent<Rigidbody>();
        rb->SetMass(mass);
        return rb;
    }
};

// Bullet integrates velocity, then position (symplectic Euler): after n steps of dt the body
// has fallen g dt^2 n (n + 1) / 2.
TEST_F(Bodies, FallsUnderGravityAsTheStepModelSays) {
    Rigidbody* rb = Ball({0, 10, 0});
    Steps(50);
    float n = 50, g = 9.81f;
    // With 50 steps of 0.02 the drop is 9.81 * 0.0004 * 1275 = 5.003, so y is about 4.997. The
    // exact integral would give 4.905, which is why the sum over steps is used.
    EXPECT_NEAR(rb->transform()->position().y, 10 - g * kDt * kDt * n * (n + 1) / 2, 1e-3f);
    EXPECT_NEAR(rb->velocity().y, -g * kDt * n, 1e-3f);
}

TEST_F(Bodies, FollowsAChangedFixedStep) {
    Rigidbody* rb = Ball({0, 10, 0});
    // Each frame of 1/60 now has to hold two steps. 120 steps of 1/120 give a drop of 9.81 / 14400
    // * 7260 = 4.946; one step per frame would give a different height.
    Time::SetFixedDeltaTime(1.0f / 120.0f);
    RunFrames(60, 1.0f / 60.0f);  // two steps a frame
    float n = 120, dt = 1.0f / 120.0f, g = 9.81f;
    EXPECT_NEAR(rb->transform()->position().y, 10 - g * dt * dt * n * (n + 1) / 2, 2e-3f);
}

TEST_F(Bodies, KinematicFollowsItsTransformAndGravitySwitchHolds) {
    Rigidbody* kin = Ball({0, 5, 0}, 1, "Kinematic");
    kin->SetIsKinematic(true);
    Rigidbody* floating = Ball({3, 5, 0}, 1, "Floating");
    floating->SetUseGravity(false);
    Steps(25);
    EXPECT_FLOAT_EQ(kin->transform()->position().y, 5);
    EXPECT_FLOAT_EQ(floating->transform()->position().y, 5);

    // The move is made on the transform between frames, and the next step turns it into a
    // velocity: 1 unit in 0.02 s is 50 per second.
    kin->transform()->SetPosition({1, 6, 0});
    Steps(1);
    EXPECT_NEAR(kin->velocity().x, 1 / kDt, 1e-2f) << "a kinematic body's velocity is its move";
    EXPECT_FLOAT_EQ(kin->transform()->position().y, 6);

    kin->SetIsKinematic(false);  // switched at run time: now it falls from where it is
    // The move above left the body with a high reported velocity. Zeroing it makes the fall start
    // from rest, so 10 steps drop 9.81 * 0.0004 * 55 = 0.216 and y ends near 5.78.
    kin->SetVelocity({0, 0, 0});
    Steps(10);
    EXPECT_LT(kin->transform()->position().y, 5.9f);
}

TEST_F(Bodies, FrozenAxesHoldAndClearingThemFreesTheBody) {
    Rigidbody* rb = Ball({0, 5, 0});
    rb->SetConstraints(RigidbodyConstraints::FreezePositionY |
                       RigidbodyConstraints::FreezeRotation);
    // The upward 3 lies on the frozen axis and must have no effect. Along x, 1 per second for 25
    // steps of 0.02 gives 0.5; along z, an impulse of 2 on mass 1 gives 2 per second and so 1.0.
    rb->SetVelocity({1, 3, 0});
    rb->AddForce({0, 0, 2}, ForceMode::Impulse);
    rb->AddTorque({4, 4, 4}, ForceMode::Impulse);
    Steps(25);
    Vec3 p = rb->transform()->position();
    EXPECT_FLOAT_EQ(p.y, 5);
    EXPECT_NEAR(p.x, 0.5f, 1e-3f);
    EXPECT_NEAR(p.z, 1.0f, 1e-3f);
    EXPECT_LT(math::Angle(rb->transform()->rotation(), Quat(1, 0, 0, 0)), 1e-3f);

    // The body must fall from rest once freed: 10 steps take it to about 4.78. Had the blocked
    // upward velocity of 3 been kept and released now, it would be above 5 and the check would
    // fail.
    rb->SetConstraints(RigidbodyConstraints::None);
    Steps(10);
    EXPECT_LT(rb->transform()->position().y, 4.9f);
}

TEST_F(Bodies, ForceModesChangeVelocityAsDocumented) {
    struct Case {
        ForceMode mode;
        float expected;  // velocity after one step from a push of 4 on a body of mass 2
    };
    // Force and Acceleration are spread over the step and so carry kDt; Force and Impulse are
    // divided by the mass. For a push of 4 on mass 2 that gives 0.04, 0.08, 2 and 4.
    const Case cases[] = {{ForceMode::Force, 4 / 2.0f * kDt},
                          {ForceMode::Acceleration, 4 * kDt},
                          {ForceMode::Impulse, 4 / 2.0f},
                          {ForceMode::VelocityChange, 4}};
    float x = 0;
    for (const Case& c : cases) {
        // The initializer moves x on by 2 for each case, so the balls of earlier cases, which stay
        // in the world, are not touched by the new one.
        Rigidbody* rb = Ball({x += 2, 5, 0}, 2);
        rb->SetUseGravity(false);
        Steps(1);  // built
        rb->AddForce({4, 0, 0}, c.mode);
        Steps(1);
        EXPECT_NEAR(rb->velocity().x, c.expected, 1e-4f) << int(c.mode);
    }
}

// The push shrinks in a straight line from full strength at the centre to nothing at the radius.
// At distance 1 of radius 4, three quarters of 10 remain, and mass 2 halves that to 3.75. The
// second ball is at distance 5 and gets nothing.
TEST_F(Bodies, ExplosionPushesAwayWithLinearFalloffAndNoLift) {
    Rigidbody* near = Ball({1, 0, 0}, 2, "Near");
    Rigidbody* far = Ball({0, 0, 5}, 2, "Far");
    for (Rigidbody* rb : {near, far})
        rb->SetUseGravity(false);
    Steps(1);
    for (Rigidbody* rb : {near, far})
        rb->AddExplosionForce(10, {0, 0, 0}, 4, ForceMode::Impulse);
    EXPECT_NEAR(near->velocity().x, 10 * (1 - 1 / 4.0f) / 2, 1e-4f);
    EXPECT_NEAR(near->velocity().y, 0, 1e-6f) << "no upward modifier";
    EXPECT_EQ(far->velocity(), Vec3(0.0f)) << "outside the radius";
}

// The marker has no body of its own, so it moves only through its parent's transform. The ball
// falls without turning, which keeps the local offset of 1 along y equal to the world offset.
TEST_F(Bodies, ChildrenOfAMovingBodyComeAlong) {
    Rigidbody* rb = Ball({0, 5, 0});
    GameObject* child = GameObject::Create("Marker");
    child->transform()->SetParent(rb->transform(), false);
    child->transform()->SetLocalPosition({0, 1, 0});
    Steps(20);
    EXPECT_NEAR(
        glm::distance(child->transform()->position(), rb->transform()->position() + Vec3(0, 1, 0)),
        0, 1e-5f);
}

// Bad values are replaced or dropped with a log line, so none of them reaches the pose. A mass of
// 0 becomes 1, while the NaN velocity and infinite force are ignored and the ball goes on falling
// normally.
TEST_F(Bodies, AbsurdInputsAreRefusedWithALogLine) {
    Rigidbody* rb = Ball({0, 5, 0}, 0);
    EXPECT_FLOAT_EQ(rb->mass(), 1);
    EXPECT_TRUE(log->ContainsSubstring("must be above 0; using 1"));
    rb->SetVelocity({NAN, 0, 0});
    rb->AddForce({0, INFINITY, 0});
    GameObject* flat = GameObject::Create("Flat");
    // A box with no thickness along x. The log line about it is looked for after the frames have
    // run.
    flat->AddComponent<BoxCollider>()->size = {0, 1, 1};
    Steps(5);
    EXPECT_TRUE(log->ContainsSubstring("must be finite; ignored"));
    EXPECT_TRUE(log->ContainsSubstring("too small or invalid"));
    Vec3 p = rb->transform()->position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
}

// Floor has no Rigidbody and so stays put; its centre at -0.5 and height of 1 put its top at 0.
// Crate falls 3 units onto it, and 150 steps are 3 s, enough to land and settle even with drag.
TEST_F(Bodies, SceneFilesSetBodiesAndShapes) {
    ASSERT_TRUE(LoadScene(R"({"objects": [
      {"id": 1, "name": "Crate", "position": [0, 3, 0], "components": [
        {"type": "Rigidbody", "fields": {"mass": 4, "drag": 0.5, "angularDrag": 1,
          "constraints": ["FreezePositionX", "FreezeRotation"]}},
        {"type": "BoxCollider", "fields": {"size": [1, 2, 1], "center": [0, 1, 0]}}]},
      {"id": 2, "name": "Floor", "position": [0, -0.5, 0], "components": [
        {"type": "BoxCollider", "fields": {"size": [10, 1, 10]}}]}
    ]})"));
    auto* rb = GameObject::Find("Crate")->GetComponent<Rigidbody>();
    EXPECT_FLOAT_EQ(rb->mass(), 4);
    EXPECT_EQ(rb->constraints(),
              RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezeRotation);
    Steps(150);
    // The box's centre sits 1 above its origin, so at rest the origin is on the floor.
    EXPECT_NEAR(rb->transform()->position().y, 0, 0.02f);
    EXPECT_NEAR(rb->worldCenterOfMass().y, 1, 0.02f);

    // An unknown constraint name fails the whole load: the result is null and the reason is kept
    // in lastErrors. The messages are joined so the check doesn't depend on which entry holds the
    // text.
    auto* bad = engine->scenes().LoadSceneText(
        "bad.json",
        R"({"objects": [{"id": 1, "components": [{"type": "Rigidbody",
            "fields": {"constraints": ["FreezeSideways"]}}]}]})",
        LoadSceneMode::Additive);
    EXPECT_EQ(bad, nullptr);
    std::string all;
    for (const auto& e : engine->scenes().lastErrors())
        all += e;
    EXPECT_NE(all.find("unknown value \"FreezeSideways\""), std::string::npos) << all;
}

// Two ways out of the world with different timing: destroying an object takes its body away at the
// end of the frame, unloading a scene does so at once. The counts are therefore read both before
// and after the next step.
TEST_F(Bodies, RemovedWithTheirObjectAndTheirScene) {
    Scene* scene = LoadScene(R"({"objects": [
      {"id": 1, "name": "A", "position": [0, 3, 0], "components": [
        {"type": "Rigidbody"}, {"type": "SphereCollider"}]}]})",
                             "level.json");
    ASSERT_TRUE(scene);
    Rigidbody* b = Ball({5, 5, 0});
    Steps(1);
    PhysicsWorld& world = PhysicsWorld::Get();
    EXPECT_EQ(world.bodyCount(), 2);
    Object::Destroy(b->gameObject());
    EXPECT_EQ(world.bodyCount(), 2) << "removal waits for the end of the frame";
    Steps(1);
    EXPECT_EQ(world.bodyCount(), 1);
    engine->scenes().UnloadScene(scene);
    EXPECT_EQ(world.bodyCount(), 0);
    // One more frame with no bodies left, to show that stepping still works after the removals.
    Steps(1);
}

}  // namespace
