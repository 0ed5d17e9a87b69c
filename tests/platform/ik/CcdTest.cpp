/*
 * Exercises the CCD solver at three levels: whole frames of a loaded scene, a single CcdLimit, and
 * a bare CcdSolveJob with no scene around it. The scene tests load ChainScene, run frames and then
 * measure the tip with ForwardChain, which rebuilds it from local rotations, so a stale cached
 * world position cannot make a result look right. The fixture's solver, chain and target point
 * into the current engine's scene, so a test that replaces the engine has to clear the chain and
 * load again before using them.
 */
#include <gtest/gtest.h>

#include "IkTestUtil.h"
#include "platform/ik/CCDIK.h"
#include "platform/ik/CcdSolveJob.h"
#include "platform/ik/IkService.h"
#include "platform/ik/RotationLimitAngle.h"
#include "platform/ik/RotationLimitHinge.h"
#include "support/EngineTest.h"

namespace pg {
namespace {

using test::ExpectNear;

// A neck-and-head style chain: Spine -> Neck -> Head -> HeadTop, each 0.3 up, on a Hips
// root; the target and the solver's own settings come from the caller.
std::string ChainScene(const std::string& fields, const std::string& limits = "") {
    // The fields text lands after a comma and closes the object, so it must hold at least one
    // field and no trailing comma; limits fills the Spine's component array and may be empty. The
    // target lies roughly 0.8 from the Spine while the three links add up to 0.9, so it can be
    // reached, though not by a straight chain.
    return R"({"objects": [
      {"id": 1, "name": "Hips", "position": [0, 1, 0], "rotation": [0, 0, 5], "components": [
        {"type": "CCDIK", "fields": {"bones": [{"transform": {"ref": 2}},
          {"transform": {"ref": 3}, "weight": 1}, {"transform": {"ref": 4}},
          {"transform": {"ref": 5}}], "target": {"ref": 6}, )" +
           fields + R"(}}]},
      {"id": 2, "name": "Spine", "parent": 1, "position": [0, 0.2, 0], "components": [)" +
           limits + R"(]},
      {"id": 3, "name": "Neck", "parent": 2, "position": [0, 0.3, 0], "rotation": [10, 0, 0]},
      {"id": 4, "name": "Head", "parent": 3, "position": [0, 0.3, 0]},
      {"id": 5, "name": "HeadTop", "parent": 4, "position": [0, 0.3, 0]},
      {"id": 6, "name": "Target", "position": [0.45, 1.8, 0.3]}
    ]})";
}

// Probes the chain's pose in Update, after the start of the frame and before the solvers.
class PoseProbe : public Component {
    PG_COMPONENT(PoseProbe)
public:
    Ref<Transform> bone;
    std::vector<Quat> seen;
    // Adds one entry a frame and reads bone without a check, so the test has to set bone before it
    // runs the first frame.
    void Update() override { seen.push_back(bone->localRotation()); }
};

class CcdTest : public test::EngineTest {
protected:
    void Load(const std::string& json) {
        ASSERT_NE(LoadScene(json), nullptr);
        solver = FindObjectOfType<CCDIK>(true);
        // Root-to-tip order matters: ForwardChain climbs from each joint through its parents until
        // it meets the previous entry. Entries are appended, so a second Load needs an empty
        // chain.
        for (const char* n : {"Spine", "Neck", "Head", "HeadTop"}) {
            chain.push_back(GameObject::Find(n)->transform());
        }
        target = GameObject::Find("Target")->transform();
    }
    Vec3 Tip() const { return test::ForwardChain(chain).back(); }

    CCDIK* solver = nullptr;
    std::vector<Transform*> chain;
    Transform* target = nullptr;
};

TEST_F(CcdTest, ConvergesWithinToleranceAndStopsEarly) {
    // With fixTransforms off, the second frame begins from the solved pose, which is what lets it
    // find nothing left to do.
    Load(ChainScene(R"("tolerance": 0.001, "maxIterations": 100, "fixTransforms": false)"));
    RunFrames(1);
    // The extra 1e-5 covers rounding: Tip rebuilds the position from local rotations, while
    // lastError is the solver's own measure.
    EXPECT_LE(glm::distance(Tip(), target->position()), 0.001f + 1e-5f);
    EXPECT_LE(solver->lastError(), 0.001f);
    // A count strictly between 0 and the cap shows that the tolerance ended the loop, not the cap.
    EXPECT_LT(solver->lastIterations(), 100);
    EXPECT_GT(solver->lastIterations(), 0);

    // Zero sweeps means that the error is tested before the first sweep, not just after one.
    RunFrames(1);
    EXPECT_EQ(solver->lastIterations(), 0) << "already within tolerance";
}

TEST_F(CcdTest, RespectsTheIterationCap) {
    // A tolerance of 0 keeps the early stop out of the way. Restoring the pose each frame makes
    // the runs comparable: the 20 sweeps below start where the 2 sweeps did instead of adding to
    // them.
    Load(ChainScene(R"("tolerance": 0, "maxIterations": 2, "fixTransforms": true)"));
    RunFrames(1);
    EXPECT_EQ(solver->lastIterations(), 2);
    float afterTwo = glm::distance(Tip(), target->position());
    EXPECT_GT(afterTwo, 1e-4f) << "two sweeps do not finish this chain";

    // The same chain with a bigger cap gets closer: the cap is what stopped it.
    solver->maxIterations = 20;
    RunFrames(1);
    EXPECT_EQ(solver->lastIterations(), 20);
    EXPECT_LT(glm::distance(Tip(), target->position()), afterTwo);

    // The cap is read again on each solve, and 0 is a valid value that leaves the chain unswept.
    solver->maxIterations = 0;
    RunFrames(1);
    EXPECT_EQ(solver->lastIterations(), 0);
}

TEST_F(CcdTest, FixTransformsPutsTheStoredPoseBackAtTheStartOfEveryFrame) {
    for (bool fix : {true, false}) {
        SCOPED_TRACE(fix);
        // The old engine is destroyed before the next is built; assigning make_unique alone would
        // have both alive at once. The chain still holds the old scene's transforms and is emptied
        // for the same switch.
        engine.reset();
        engine = std::make_unique<Engine>();
        chain.clear();
        Load(ChainScene(std::string(R"("maxIterations": 1, "fixTransforms": )") +
                        (fix ? "true" : "false")));
        auto* probe = solver->gameObject()->AddComponent<PoseProbe>();
        probe->bone = chain[1];
        const Quat authored = chain[1]->localRotation();
        RunFrames(1);
        const float first = glm::distance(Tip(), target->position());
        const Quat solved = chain[1]->localRotation();
        RunFrames(4);
        // One frame plus four gives five samples. seen[0] is the pose before any solve, and
        // seen[1] is what the second frame starts with.
        ASSERT_EQ(probe->seen.size(), 5u);
        if (fix) {
            // Compared exactly, without a tolerance, because the stored rotation is put back as it
            // was and not worked out again.
            for (const Quat& q : probe->seen)
                EXPECT_EQ(q, authored);
            EXPECT_NEAR(glm::distance(Tip(), target->position()), first, 1e-5f)
                << "every frame solves from the same pose";
        } else {
            EXPECT_EQ(probe->seen[1], solved);
            EXPECT_LT(glm::distance(Tip(), target->position()), first * 0.5f)
                << "each frame goes on from where the last one stopped";
        }
    }
}

TEST_F(CcdTest, TheXYSwitchTurnsAboutTheWorldZAxisOnly) {
    Load(ChainScene(R"("XY": true, "maxIterations": 30, "fixTransforms": false)"));
    std::vector<Quat> before;
    for (Transform* t : chain)
        before.push_back(t->rotation());
    const float tipZ = Tip().z;
    RunFrames(1);
    for (size_t i = 0; i < chain.size(); ++i) {
        // After times inverse-before is the turn in world space. A turn about world z has just w
        // and z parts, so x and y must vanish even for bones whose own axes are tilted.
        Quat delta = chain[i]->rotation() * glm::inverse(before[i]);
        EXPECT_LT(std::abs(delta.x) + std::abs(delta.y), 1e-5f) << "bone " << i;
    }
    // Turning about world z cannot change a height along z. The tip therefore stays at its own z,
    // short of the target's 0.3, and the distance is measured in XY alone.
    EXPECT_NEAR(Tip().z, tipZ, 1e-5f);
    Vec3 tip = Tip(), goal = target->position();
    EXPECT_LT(glm::distance(Vec2(tip), Vec2(goal)), 1e-3f) << "reaches the target's XY";

    // Freed from the plane, the same solver also closes the gap in z, so the switch takes effect
    // between frames.
    solver->XY = false;
    RunFrames(1);
    EXPECT_LT(glm::distance(Tip(), goal), 1e-3f);
}

TEST_F(CcdTest, RotationLimitsHoldWhenSwitchedOn) {
    struct Case {
        const char* name;
        const char* limit;
        bool use;
    };
    // The limit sits on the Spine, hence chain[0] below. In the last case the hinge range is 0 to
    // 0, which would freeze the bone if it were applied, so a visible bend proves that
    // useRotationLimits is obeyed.
    const Case cases[] = {
        {"hinge", R"({"type": "RotationLimitHinge", "fields": {"axis": [1, 0, 0], "min": -5,
           "max": 12}})",
         true},
        {"cone", R"({"type": "RotationLimitAngle", "fields": {"axis": [0, 1, 0], "limit": 8,
           "twistLimit": 3}})",
         true},
        {"switched off", R"({"type": "RotationLimitHinge", "fields": {"min": 0, "max": 0}})",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine.reset();
        engine = std::make_unique<Engine>();
        chain.clear();
        Load(ChainScene(std::string(R"("maxIterations": 40, "fixTransforms": false, )") +
                            R"("useRotationLimits": )" + (c.use ? "true" : "false"),
                        c.limit));
        const Quat authored = chain[0]->localRotation();
        // Several frames without a pose reset catch a limit measured from the wrong pose: if it
        // were taken from each frame's start, a 12 degree maximum could grow to 36 by the third
        // frame.
        for (int frame = 0; frame < 3; ++frame) {
            RunFrames(1);
            Quat dev = glm::inverse(authored) * chain[0]->localRotation();
            // q and -q are the same rotation, but the angle formula below needs w positive. A 12
            // degree turn stored as x = -0.1045, w = -0.9945 would give atan2 = -174 and so -348
            // degrees; flipped, it gives 12.
            if (dev.w < 0) dev = -dev;
            const float angle = test::AngleBetween(Quat(1, 0, 0, 0), dev);
            if (!c.use) {
                EXPECT_GT(angle, 1.0f) << "the spine bends freely";
            } else if (std::string(c.name) == "hinge") {
                EXPECT_LT(std::abs(dev.y) + std::abs(dev.z), 1e-5f) << "turns about x only";
                float about = 2.0f * std::atan2(dev.x, dev.w) * math::kRad2Deg;
                EXPECT_GE(about, -5.0f - 1e-3f);
                EXPECT_LE(about, 12.0f + 1e-3f);
            } else {
                // Swing is how far the cone's axis tilts, whatever the twist. Twist is found by
                // keeping just w and the part along that axis, y, and normalizing.
                Vec3 axis = dev * Vec3(0, 1, 0);
                EXPECT_LE(math::Angle(axis, Vec3(0, 1, 0)), 8.0f + 1e-2f);
                Quat twist = glm::normalize(Quat(dev.w, 0, dev.y, 0));
                EXPECT_LE(test::AngleBetween(Quat(1, 0, 0, 0), twist), 3.0f + 1e-2f);
            }
        }
    }
}

TEST(CcdLimit, ApplyKeepsAllowedRotationsAndClampsTheRest) {
    CcdLimit cone;
    cone.kind = CcdLimit::Kind::Angle;
    cone.axis_ls = Vec3(0, 0, 1);
    // A default pose other than identity makes the test fail if Apply measures swing and twist
    // from zero instead of from default_ls.
    cone.default_ls = math::FromEuler(Vec3(0, 30, 0));
    cone.swingLimit = 20.0f;
    cone.twistLimit = 10.0f;
    // The x turn tilts the axis by 8 of the allowed 20 degrees and the z turn twists by 5 of the
    // allowed 10, so Apply must hand this rotation back unchanged.
    const Quat inside = cone.default_ls * math::FromEuler(Vec3(8, 0, 5));
    EXPECT_LT(test::AngleBetween(cone.Apply(inside), inside), 1e-3f);
    // These go far past the cone. With 179 about both x and z, the w and z parts that describe the
    // twist nearly vanish, which is where normalizing them could lose accuracy or divide by almost
    // zero.
    for (Vec3 e : {Vec3(60, 0, 0), Vec3(0, 170, 40), Vec3(-90, 45, -120), Vec3(179, 0, 179)}) {
        Quat dev = glm::inverse(cone.default_ls) * cone.Apply(cone.default_ls * math::FromEuler(e));
        test::ExpectFinite(dev);
        EXPECT_LE(math::Angle(dev * Vec3(0, 0, 1), Vec3(0, 0, 1)), 20.0f + 1e-2f);
    }

    CcdLimit hinge;
    hinge.kind = CcdLimit::Kind::Hinge;
    hinge.axis_ls = Vec3(0, 1, 0);
    hinge.hingeMin = -30.0f;
    hinge.hingeMax = 45.0f;
    EXPECT_LT(test::AngleBetween(hinge.Apply(math::AngleAxis(70, Vec3(0, 1, 0))),
                                 math::AngleAxis(45, Vec3(0, 1, 0))),
              1e-3f);
    EXPECT_LT(test::AngleBetween(hinge.Apply(math::AngleAxis(-50, Vec3(0, 1, 0))),
                                 math::AngleAxis(-30, Vec3(0, 1, 0))),
              1e-3f);
    // The 30 degree x turn scales both y and w by cos 15, so their ratio still describes 20
    // degrees about the hinge, which is inside -30 to 45 and is kept.
    EXPECT_LT(test::AngleBetween(hinge.Apply(math::FromEuler(Vec3(30, 20, 0))),
                                 math::AngleAxis(20, Vec3(0, 1, 0))),
              1.0f)
        << "the turn off the axis is dropped";
}

TEST(CcdSolveJob, DegenerateChainsStayFinite) {
    struct Case {
        const char* name;
        std::vector<Vec3> positions;
        Vec3 target;
        bool xy;
    };
    // Most of these remove a direction the solver needs: a target or tip on a joint gives a
    // zero-length vector, a target straight behind leaves the turning axis undefined, and a chain
    // along z shrinks to a point in the XY plane. The last target is about 11.2 away from a chain
    // of length 2.
    const Case cases[] = {
        {"target on the root", {{0, 0, 0}, {0, 1, 0}, {0, 2, 0}}, {0, 0, 0}, false},
        {"target on the tip", {{0, 0, 0}, {0, 1, 0}, {0, 2, 0}}, {0, 2, 0}, false},
        {"zero-length chain", {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}, {0, 3, 0}, false},
        {"target straight behind", {{0, 0, 0}, {0, 1, 0}, {0, 2, 0}}, {0, -2, 0}, false},
        {"xy, target above the plane", {{0, 0, 0}, {0, 0, 1}, {0, 0, 2}}, {0, 0, 5}, true},
        {"unreachable", {{0, 0, 0}, {0, 1, 0}, {0, 2, 0}}, {10, 3, -4}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<CcdJoint> joints(c.positions.size());
        for (size_t i = 0; i < joints.size(); ++i)
            joints[i].position_ws = c.positions[i];
        CcdSolveJob job;
        job.joints = joints;
        job.target_ws = c.target;
        job.xy = c.xy;
        job.maxIterations = 10;
        // Run reports that the job was carried out, not that the target was reached; the
        // unreachable case returns true as well.
        ASSERT_TRUE(job.Run());
        for (const CcdJoint& j : joints) {
            test::ExpectFinite(j.position_ws);
            test::ExpectFinite(j.rotation_ws);
        }
        EXPECT_TRUE(std::isfinite(job.error));
    }

    std::vector<CcdJoint> one(1);
    CcdSolveJob job;
    job.joints = one;
    EXPECT_FALSE(job.Validate()) << "a chain needs a tip and a joint to turn";
}

// The game's set-up replaces a scene solver by a fresh one built from its fields.
TEST_F(CcdTest, AFreshSolverCopiedFromFieldsTakesOver) {
    Load(ChainScene(R"("maxIterations": 8, "XY": false, "useRotationLimits": false)"));
    CCDIK* old = solver;
    GameObject* hips = GameObject::Find("Hips");
    // The tuning the character's head uses: two sweeps, no return to the rest pose.
    CCDIK* fresh = old->ReplaceWith({1.0f, 0.0f, 2, false}, hips->transform());
    // The old solver is still readable here, before a frame has run; after RunFrames it is gone
    // and old must not be used.
    EXPECT_EQ(fresh->bones.size(), old->bones.size());
    EXPECT_EQ(fresh->target, old->target);
    EXPECT_FALSE(fresh->useRotationLimits);
    EXPECT_FALSE(fresh->fixTransforms);
    const Quat authored = chain[1]->localRotation();
    RunFrames(1);
    EXPECT_EQ(IkService::Find()->chainCount(), 1u);
    EXPECT_EQ(hips->GetComponents<CCDIK>().size(), 1u) << "the original is gone";
    // The scene asked for 8 sweeps and the replacement for 2, so this count shows which solver
    // moved the chain.
    EXPECT_EQ(fresh->lastIterations(), 2);
    EXPECT_NE(chain[1]->localRotation(), authored);
    EXPECT_EQ(fresh->root(), hips->transform());
    // front() is evaluated just when the check fails, and then the log has at least one entry.
    EXPECT_EQ(log->Entries().size(), 0u) << log->Lines().front();
}

TEST_F(CcdTest, AnInitiateRootThatDoesNotHoldTheBonesIsLogged) {
    Load(ChainScene(R"("maxIterations": 2)"));
    // The target is a top-level object with no children, so the Spine cannot be found beneath it.
    solver->Initiate(target);
    EXPECT_TRUE(log->ContainsSubstring("CCDIK on \"Hips\": bone \"Spine\" is not under the root"));
}

}  // namespace
}  // namespace pg
