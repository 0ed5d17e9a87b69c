/*
 * Runs a whole ragdoll on a floor for many seconds and judges the outcome by a few summary numbers
 * rather than exact poses. RunRagdoll steps the engine and gathers speed, finiteness and hip
 * movement for the standing and falling tests. The determinism test instead builds a fresh engine
 * twice, plays the same script and compares bit-exact hashes of the final poses.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RagdollRecipe.h"
#include "support/EngineTest.h"

using namespace pg;

namespace {

constexpr float kDt = 0.02f;

struct RunStats {
    float maxSpeed = 0;
    bool finite = true;
    float hipTilt = 0;  // degrees from the start, at the end
    float hipDrop = 0;  // metres, at the end
};

// Tilt and drop are measured against the hips' pose before the first frame, so call this right
// after building. A positive drop means the hips sank.
RunStats RunRagdoll(Engine& engine, const recipe::Ragdoll& r, int steps) {
    RunStats s;
    Quat hip0 = r.hips()->transform()->rotation();
    float y0 = r.hips()->transform()->position().y;
    for (int i = 0; i < steps; ++i) {
        engine.Frame(kDt);
        for (Rigidbody* rb : r.bodies) {
            Vec3 v = rb->velocity();
            Vec3 p = rb->transform()->position();
            // One NaN or infinity among the terms makes the sum non-finite, and the flag never
            // turns true again. It must be checked along with maxSpeed, since std::max as called
            // here keeps the old value when the new one is NaN.
            s.finite = s.finite && std::isfinite(p.x + p.y + p.z + v.x + v.y + v.z);
            s.maxSpeed = std::max(s.maxSpeed, glm::length(v));
        }
    }
    s.hipTilt = math::Angle(hip0, r.hips()->transform()->rotation());
    s.hipDrop = y0 - r.hips()->transform()->position().y;
    return s;
}

class RagdollPhysics : public test::EngineTest {};

TEST_F(RagdollPhysics, BalancedPoseStandsWithFrozenHipRotation) {
    recipe::BuildFloor();
    recipe::Ragdoll r = recipe::BuildRagdoll(recipe::BalancedRagdoll(), {0, 0, 0});
    ASSERT_EQ(r.bodies.size(), 11u);
    r.hips()->SetConstraints(RigidbodyConstraints::FreezeRotation);
    RunStats s = RunRagdoll(*engine, r, 500);  // 10 s
    // Ten joints connect eleven bodies into one tree.
    EXPECT_EQ(PhysicsWorld::Get().jointCount(), 10);
    EXPECT_TRUE(s.finite);
    EXPECT_LT(s.hipTilt, 1.0f);
    // The absolute value also catches hips that were pushed upwards.
    EXPECT_LT(std::abs(s.hipDrop), 0.05f) << "still standing after 10 s";
}

TEST_F(RagdollPhysics, WithoutTheFreezeItFallsCalmly) {
    recipe::BuildFloor();
    recipe::Ragdoll r = recipe::BuildRagdoll(recipe::BalancedRagdoll(), {0, 0, 0});
    RunStats s = RunRagdoll(*engine, r, 500);
    EXPECT_TRUE(s.finite);
    EXPECT_GT(s.hipTilt, 20.0f) << "fell over";
    EXPECT_GT(s.hipDrop, 0.3f);
    EXPECT_LT(s.maxSpeed, 50.0f);
}

// Runs a scripted fall (a push at step 100) and hashes every body's pose bit for bit.
uint64_t ScriptedRunHash() {
    // Declared before the engine, so it is destroyed after it and is still there during shutdown.
    ScopedMemoryLog quiet;
    Engine engine;
    recipe::BuildFloor();
    recipe::Ragdoll r = recipe::BuildRagdoll(recipe::BalancedRagdoll(), {0, 0, 0});
    uint64_t hash = 1469598103934665603ull;
    auto mix = [&](float f) {
        uint32_t bits;
        // Copies the raw bits, so there is no tolerance: a difference in the last bit, or between
        // 0 and -0, changes the hash. The multiply makes the order of values count as well.
        std::memcpy(&bits, &f, sizeof bits);
        hash = (hash ^ bits) * 1099511628211ull;
    };
    for (int i = 0; i < 600; ++i) {
        // The push comes after 2 s of standing and before that step's frame, at the same step in
        // both runs.
        if (i == 100) {
            for (Rigidbody* rb : r.bodies)
                rb->AddExplosionForce(40, {0.3f, 1, 0.5f}, 3, ForceMode::Impulse);
        }
        engine.Frame(kDt);
    }
    for (Rigidbody* rb : r.bodies) {
        Vec3 p = rb->transform()->position();
        Quat q = rb->transform()->rotation();
        for (float f : {p.x, p.y, p.z, q.x, q.y, q.z, q.w})
            mix(f);
    }
    return hash;
}

TEST(RagdollDeterminism, SameScriptSamePoses) {
    // The two runs follow one another in one process, so state left behind by the first engine
    // would also show up as a difference.
    EXPECT_EQ(ScriptedRunHash(), ScriptedRunHash());
}

}  // namespace
