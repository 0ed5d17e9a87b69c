/*
 * Exercises the two-bone solve on plain numbers, with no scene or engine, and compares the
 * quaternion slerp with a reference formula. Limb turns bone offsets and world rotations into a
 * job; after Run, its Forward method rebuilds the joints from the output rotations, so the tests
 * need not take the job's word for where the end landed. Several tests feed a result back in as
 * the next starting pose to show that a solved limb stays put. The later ones cover degenerate
 * limbs, non-finite input and input that fails validation but can still be solved.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "IkTestUtil.h"
#include "platform/ik/IkMath.h"
#include "platform/ik/LimbSolveJob.h"

namespace pg {
namespace {

using test::ExpectFinite;
using test::ExpectNear;

// A limb built from a root rotation, two bone offsets (in the bone's own space) and the knee
// hinge of its authored bend, solved towards target.
struct Limb {
    Vec3 root{0.0f};
    // Quat takes w first, so these are identity rotations. All three are world rotations: midRot
    // is not relative to rootRot.
    Quat rootRot{1, 0, 0, 0}, midRot{1, 0, 0, 0}, endRot{1, 0, 0, 0};
    Vec3 upper_ls{0, -1, 0}, lower_ls{0, -1, 0};

    LimbSolveJob Job(const Vec3& target, const Vec3& bendNormal) const {
        LimbSolveJob job;
        job.root_ws = root;
        job.mid_ws = root + rootRot * upper_ls;
        job.end_ws = job.mid_ws + midRot * lower_ls;
        job.root_rot_ws = rootRot;
        job.mid_rot_ws = midRot;
        job.end_rot_ws = endRot;
        job.target_ws = target;
        // The hinge is stored in the middle joint's own space so that it turns with the bone,
        // while the bend normal stays in world space.
        job.hinge_ls = glm::inverse(midRot) * bendNormal;
        job.bendNormal_ws = bendNormal;
        return job;
    }
    // Independent model: the end from the solved rotations and the fixed bone offsets.
    void Forward(const LimbSolveJob& job, Vec3& mid, Vec3& end) const {
        // Uses the limb's own root and offsets with nothing but rotations from the job, so bone
        // lengths hold by construction and a wrong rotation shows up as a misplaced end.
        mid = root + job.root_rot_out_ws * upper_ls;
        end = mid + job.mid_rot_out_ws * lower_ls;
    }
};

// A leg hanging down with its knee bent forward (+z): hinge about +x.
Limb BentLeg() {
    // With unit bones the knee is at (0, -0.940, 0.342) and the lower bone brings the end back to
    // (0, -1.879, 0), straight below the root.
    Limb l;
    l.rootRot = math::AngleAxis(-20.0f, Vec3(1, 0, 0));
    l.midRot = math::AngleAxis(20.0f, Vec3(1, 0, 0));
    l.endRot = l.midRot;
    return l;
}

TEST(LimbSolveJob, ReachesReachableTargetsAndKeepsTheKneeAHinge) {
    struct Case {
        const char* name;
        Vec3 target;
        float upper, lower;
    };
    // Targets are relative to the root and all reachable. The extremes are 1.9995 of a possible 2,
    // and a distance of about 0.12 where bones of 0.6 and 0.55 can fold down to 0.05. The last one
    // sits 0.0002 from where the bent leg already ends, so hardly any turn is needed.
    const Case cases[] = {
        {"down and forward", {0.0f, -1.5f, 0.4f}, 1.0f, 1.0f},
        {"out to the side", {1.2f, -0.8f, 0.3f}, 1.0f, 1.0f},
        {"up behind", {-0.3f, 1.1f, -0.9f}, 1.0f, 1.0f},
        {"almost straight", {0.0f, -1.9995f, 0.0f}, 1.0f, 1.0f},
        {"close to the root", {0.05f, -0.1f, 0.05f}, 0.6f, 0.55f},
        {"uneven bones", {0.3f, -0.7f, 0.4f}, 0.7f, 0.45f},
        {"a hair from the current end", {0.0f, -1.8794f, 0.0002f}, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Limb leg = BentLeg();
        // A root away from the origin catches a solve that mixes up positions and offsets from the
        // root.
        leg.root = Vec3(0.3f, 2.0f, -0.1f);
        leg.upper_ls = Vec3(0, -c.upper, 0);
        leg.lower_ls = Vec3(0, -c.lower, 0);
        LimbSolveJob job = leg.Job(leg.root + c.target, Vec3(1, 0, 0));
        ASSERT_TRUE(job.Run());
        Vec3 mid, end;
        leg.Forward(job, mid, end);
        ExpectNear(end, job.target_ws, 1e-4f);
        // The job's reported end must agree with the one rebuilt from its rotations.
        ExpectNear(end, job.end_out_ws, 1e-4f);
        // The lower bone turned against the upper one about the hinge only.
        Quat relBefore = glm::inverse(job.root_rot_ws) * job.mid_rot_ws;
        Quat relAfter = glm::inverse(job.root_rot_out_ws) * job.mid_rot_out_ws;
        Vec3 hingeInUpper = glm::inverse(job.root_rot_ws) * (job.mid_rot_ws * job.hinge_ls);
        // The change of the knee's relative rotation, seen in the middle joint's space: relAfter
        // equals relBefore * delta.
        Quat delta = glm::inverse(relBefore) * relAfter;
        Vec3 deltaAxis(delta.x, delta.y, delta.z);
        Vec3 hingeInMid = glm::inverse(relBefore) * hingeInUpper;
        // The vector part of a quaternion lies along its axis, so a vanishing cross product means
        // the turn is about the hinge. A delta without any turn passes as well.
        EXPECT_LT(glm::length(glm::cross(deltaAxis, glm::normalize(hingeInMid))), 1e-4f);
        // The knee stays on its authored side of the root-target line.
        Vec3 dir = glm::normalize(job.target_ws - leg.root);
        // For a target straight below, (0, -1, 0) crossed with +x gives +z, the side on which
        // BentLeg has its knee.
        Vec3 bendSide = glm::cross(dir, Vec3(1, 0, 0));
        // The length is the sine of the angle between the target line and the hinge axis. Near
        // zero the two are almost parallel and the side means nothing.
        if (glm::length(bendSide) > 0.1f) {
            EXPECT_GT(glm::dot(mid - leg.root, bendSide), 0.0f);
        }
    }
}

TEST(LimbSolveJob, PointsStraightAtAnUnreachableTarget) {
    // Full reach is 2. The last offset is only 0.0001 beyond it, to test the edge between
    // reachable and not.
    for (Vec3 offset : {Vec3(0, -5, 0), Vec3(3, 1, -2), Vec3(0, 2.0001f, 0)}) {
        Limb leg = BentLeg();
        LimbSolveJob job = leg.Job(offset, Vec3(1, 0, 0));
        ASSERT_TRUE(job.Run());
        Vec3 mid, end;
        leg.Forward(job, mid, end);
        Vec3 dir = glm::normalize(offset);
        // The root is at the origin, so end is also the limb's direction. The sign matters here:
        // the cross product below would accept a limb pointing exactly away.
        EXPECT_GT(glm::dot(end, dir), 2.0f - 1e-3f);
        EXPECT_LT(glm::length(glm::cross(end, dir)), 1e-4f) << "the end lies on the target line";
        // The knee gets a much wider tolerance because a tiny shortfall moves it a lot: an end
        // 0.0009 short of 2 puts the knee about 0.03 off the line.
        EXPECT_LT(glm::length(glm::cross(mid, dir)), 0.03f) << "the limb is all but straight";
        // Solving again from the stretched pose changes nothing: no flip, no creep.
        leg.rootRot = job.root_rot_out_ws;
        leg.midRot = job.mid_rot_out_ws;
        LimbSolveJob again = leg.Job(offset, Vec3(1, 0, 0));
        // Job would derive a new hinge from the turned bone and the world bend normal. The hinge
        // is fixed to the bone, so the original one has to be carried over.
        again.hinge_ls = job.hinge_ls;
        ASSERT_TRUE(again.Run());
        EXPECT_LT(test::AngleBetween(again.mid_rot_out_ws, job.mid_rot_out_ws), 0.01f);
    }
}

TEST(LimbSolveJob, RotationWeightBlendsTheEndTowardsTheTargetRotation) {
    Limb leg = BentLeg();
    // Gives the end a rotation of its own against the lower bone, so that keeping it differs from
    // copying the bone's rotation.
    leg.endRot = leg.midRot * math::AngleAxis(30.0f, Vec3(0, 1, 0));
    const Quat targetRot = math::FromEuler(Vec3(10, 70, -40));
    for (float w : {0.0f, 0.5f, 1.0f}) {
        SCOPED_TRACE(w);
        LimbSolveJob job = leg.Job(Vec3(0.5f, -1.2f, 0.5f), Vec3(1, 0, 0));
        job.target_rot_ws = targetRot;
        job.rotationWeight = w;
        ASSERT_TRUE(job.Run());
        Quat relBefore = glm::inverse(job.mid_rot_ws) * job.end_rot_ws;
        Quat relAfter = glm::inverse(job.mid_rot_out_ws) * job.end_rot_out_ws;
        Quat kept = job.mid_rot_out_ws * relBefore;  // the end riding along with the limb
        float total = test::AngleBetween(kept, targetRot);
        // At weight w the part of the angle still left is (1 - w) of the whole, so at 0.5 half of
        // it remains.
        EXPECT_NEAR(test::AngleBetween(job.end_rot_out_ws, targetRot), (1.0f - w) * total, 0.05f);
        if (w == 0.0f) {
            EXPECT_LT(test::AngleBetween(relAfter, relBefore), 1e-2f);
        }
        if (w == 1.0f) {
            EXPECT_LT(test::AngleBetween(job.end_rot_out_ws, targetRot), 1e-2f);
        }
    }
}

// The series slerp against the textbook one in double precision, over arcs from nothing to the
// largest the shorter way allows (half a turn of rotation) and y given on either side.
TEST(IkSlerp, MatchesTheTrigonometricSlerpToFloatPrecision) {
    const Quat x = glm::normalize(Quat(0.8f, 0.1f, -0.5f, 0.3f));
    const Vec3 axis = glm::normalize(Vec3(0.3f, -0.7f, 0.2f));
    double worst = 0.0;
    // These are angles of rotation in radians. The angle between the quaternions is half as large,
    // hence turn / 2 below, and reaches about a quarter turn at the end of the list.
    for (double turn : {0.0, 1e-6, 1e-3, 0.2, 1.0, 2.0, 2.5, 3.0, 3.14159}) {
        // Negating all four components gives the same rotation, so both signs must blend along the
        // same shorter arc.
        for (double sign : {1.0, -1.0}) {
            const Quat y = glm::normalize(
                Quat(float(sign * std::cos(turn / 2)), axis * float(sign * std::sin(turn / 2))) *
                x);
            for (double t : {0.0, 0.1, 0.25, 0.5, 0.77, 1.0}) {
                // Textbook: along the shorter arc (y flipped onto x's side), in doubles.
                const double c = std::abs(double(glm::dot(x, y)));
                // Rounding can push the dot product just above 1, where acos would return NaN.
                const double arc = std::acos(std::min(c, 1.0));
                // For a vanishing arc both sines go to zero, so the plain linear weights replace
                // the division.
                const double wx = arc < 1e-9 ? 1.0 - t : std::sin((1.0 - t) * arc) / std::sin(arc);
                const double wy = arc < 1e-9 ? t : std::sin(t * arc) / std::sin(arc);
                const double side = glm::dot(x, y) < 0.0f ? -1.0 : 1.0;
                const Quat got = ik::Slerp(x, y, float(t));
                for (int k = 0; k < 4; ++k) {
                    double want = wx * double(x[k]) + side * wy * double(y[k]);
                    // Keeps the largest error of any component over all combinations, so a single
                    // bound covers the whole sweep.
                    worst = std::max(worst, std::abs(double(got[k]) - want));
                }
            }
        }
    }
    EXPECT_LT(worst, 2e-6);
    EXPECT_EQ(ik::Slerp(x, -x, 0.5f), x);  // the same rotation given with the other sign
}

TEST(LimbSolveJob, PositionWeightMovesTheGoalPartWay) {
    Limb leg = BentLeg();
    LimbSolveJob job = leg.Job(Vec3(0.8f, -1.0f, 0.6f), Vec3(1, 0, 0));
    job.positionWeight = 0.5f;
    ASSERT_TRUE(job.Run());
    // Half weight aims at the midpoint between the current end and the target, about 1.52 from the
    // root and so within reach.
    ExpectNear(job.end_out_ws, (job.end_ws + job.target_ws) * 0.5f, 1e-4f);

    job.positionWeight = 0.0f;
    job.rotationWeight = 0.0f;
    ASSERT_TRUE(job.Run());
    // Exact equality is intended: with both weights at zero the pose has to come through bit for
    // bit, not merely solved back to nearly the same place.
    EXPECT_EQ(job.root_rot_out_ws, job.root_rot_ws);
    EXPECT_EQ(job.mid_rot_out_ws, job.mid_rot_ws);
    EXPECT_EQ(job.end_rot_out_ws, job.end_rot_ws);
}

TEST(LimbSolveJob, BendsTowardsTheBendGoal) {
    // The first goal lies on the side where the knee already is; the other two make the whole limb
    // swing round the target line.
    for (Vec3 goal : {Vec3(0, -1, 2), Vec3(2, -1, 0), Vec3(-2, -1, -1)}) {
        Limb leg = BentLeg();
        LimbSolveJob job = leg.Job(Vec3(0, -1.6f, 0), Vec3(1, 0, 0));
        job.useBendGoal = true;
        job.bendGoal_ws = goal;
        ASSERT_TRUE(job.Run());
        Vec3 mid, end;
        leg.Forward(job, mid, end);
        ExpectNear(end, job.target_ws, 1e-4f);
        // The knee's offset from the root-target line points at the goal's.
        Vec3 dir(0, -1, 0);
        // Removing the part along the target line leaves only the sideways direction. With unit
        // bones and a target 1.6 away, the knee stands 0.6 off the line.
        Vec3 kneeSide = math::ProjectOnPlane(mid, dir), goalSide = math::ProjectOnPlane(goal, dir);
        // A dot product of 0.9999 allows an error of about 0.8 degrees.
        EXPECT_GT(glm::dot(glm::normalize(kneeSide), glm::normalize(goalSide)), 0.9999f);
    }
}

// Degenerate limbs give a finite pose, and solving again from it changes nothing.
TEST(LimbSolveJob, DegenerateLimbsStayFiniteAndStable) {
    struct Case {
        const char* name;
        Vec3 upper, lower, target, bendNormal;
        bool bendGoalOnLine;
    };
    // The uneven pair cannot get nearer to its root than 1 - 0.4 = 0.6, so that target is out of
    // reach from the inside. Other rows take away what a bend direction is normally derived from:
    // bone length, a bent pose, a normal or a usable goal.
    const Case cases[] = {
        {"target on the root", {0, -1, 0}, {0, -1, 0}, {0, 0, 0}, {1, 0, 0}, false},
        {"target on the root, uneven", {0, -1, 0}, {0, -0.4f, 0}, {0, 0, 0}, {1, 0, 0}, false},
        {"zero upper bone", {0, 0, 0}, {0, -1, 0}, {0.5f, -0.5f, 0}, {1, 0, 0}, false},
        {"zero lower bone", {0, -1, 0}, {0, 0, 0}, {0.5f, -0.5f, 0}, {1, 0, 0}, false},
        {"zero bones", {0, 0, 0}, {0, 0, 0}, {0.5f, -0.5f, 0}, {1, 0, 0}, false},
        {"straight chain", {0, -1, 0}, {0, -1, 0}, {0, -1.2f, 0.3f}, {1, 0, 0}, false},
        {"straight chain, target behind", {0, -1, 0}, {0, -1, 0}, {0, 1.5f, 0}, {1, 0, 0}, false},
        {"target along the bend normal", {0, -1, 0}, {0, -1, 0}, {1.5f, 0, 0}, {1, 0, 0}, false},
        {"no bend normal", {0, -1, 0}, {0, -1, 0}, {0.5f, -1, 0.5f}, {0, 0, 0}, false},
        {"bend goal on the target line", {0, -1, 0}, {0, -1, 0}, {0, -1.5f, 0}, {1, 0, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Limb leg;
        leg.upper_ls = c.upper;
        leg.lower_ls = c.lower;
        // The case name picks the pose: names containing "straight" keep the identity rotations
        // and the rest start bent. Renaming a case can therefore change what it tests.
        if (std::string(c.name).find("straight") == std::string::npos) {
            leg = BentLeg();
            // Set again because assigning BentLeg has just overwritten both offsets.
            leg.upper_ls = c.upper;
            leg.lower_ls = c.lower;
        }
        LimbSolveJob job = leg.Job(c.target, c.bendNormal);
        job.useBendGoal = c.bendGoalOnLine;
        // Twice the target lies on the line from the root through the target, so this goal favours
        // no side.
        job.bendGoal_ws = c.target * 2.0f;
        ASSERT_TRUE(job.Run());
        ExpectFinite(job.root_rot_out_ws);
        ExpectFinite(job.mid_rot_out_ws);
        ExpectFinite(job.end_rot_out_ws);
        ExpectFinite(job.end_out_ws);

        Limb solved = leg;
        solved.rootRot = job.root_rot_out_ws;
        solved.midRot = job.mid_rot_out_ws;
        solved.endRot = job.end_rot_out_ws;
        LimbSolveJob again = solved.Job(c.target, c.bendNormal);
        // As with the stretched limb, the hinge belongs to the bone and must not be derived again
        // from the solved pose.
        again.hinge_ls = job.hinge_ls;
        again.useBendGoal = job.useBendGoal;
        again.bendGoal_ws = job.bendGoal_ws;
        ASSERT_TRUE(again.Run());
        ExpectNear(again.end_out_ws, job.end_out_ws, 1e-4f);
        EXPECT_LT(test::AngleBetween(again.root_rot_out_ws, job.root_rot_out_ws), 0.05f);
        EXPECT_LT(test::AngleBetween(again.mid_rot_out_ws, job.mid_rot_out_ws), 0.05f);

        float l1 = glm::length(c.upper), l2 = glm::length(c.lower);
        float d = glm::length(c.target);
        // The end can touch targets between |l1 - l2| and l1 + l2 from the root, less a small
        // margin. The first five cases fall outside and are checked only for finite, stable
        // results; the last five must arrive.
        if (d < l1 + l2 - 1e-3f && d > std::abs(l1 - l2) + 1e-3f) {
            ExpectNear(job.end_out_ws, c.target, 1e-4f);
        }
    }
}

TEST(LimbSolveJob, RefusesNonFiniteInputAndPassesThePoseThrough) {
    const float nan = std::nanf(""), inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        // A plain function pointer is enough, since lambdas without captures convert to it.
        void (*spoil)(LimbSolveJob&, float);
        float value;
    };
    const Case cases[] = {
        {"target", [](LimbSolveJob& j, float v) { j.target_ws.x = v; }, nan},
        {"root", [](LimbSolveJob& j, float v) { j.root_ws.y = v; }, inf},
        {"mid rotation", [](LimbSolveJob& j, float v) { j.mid_rot_ws.w = v; }, nan},
        {"target rotation", [](LimbSolveJob& j, float v) { j.target_rot_ws.x = v; }, nan},
        {"bend normal", [](LimbSolveJob& j, float v) { j.bendNormal_ws.x = v; }, -inf},
    };
    Limb leg = BentLeg();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LimbSolveJob job = leg.Job(Vec3(0.3f, -1.2f, 0.4f), Vec3(1, 0, 0));
        // A non-zero weight makes the target rotation count, so that spoiling it has to matter.
        job.rotationWeight = 0.5f;
        // Done after Job has worked out the joints, so only the named field is bad and the other
        // positions are still finite.
        c.spoil(job, c.value);
        EXPECT_FALSE(job.Validate());
        EXPECT_FALSE(job.Run());
        // The second condition would excuse a spoiled input, because NaN never equals itself. None
        // of the five cases touches root_rot_ws or end_ws, so here both must come back exactly.
        EXPECT_TRUE(glm::all(glm::equal(job.root_rot_out_ws, job.root_rot_ws)) ||
                    !ik::Finite(job.root_rot_ws));
        EXPECT_TRUE(glm::all(glm::equal(job.end_out_ws, job.end_ws)) || !ik::Finite(job.end_ws));
    }
}

// What set-up refuses but a solve can still make sense of.
TEST(LimbSolveJob, SetUpRefusesWhatTheSolveRepairs) {
    LimbSolveJob job = BentLeg().Job(Vec3(0, -1, 0), Vec3(1, 0, 0));
    // An all-zero quaternion stands for no rotation and cannot be normalised by dividing by its
    // length.
    job.mid_rot_ws = Quat(0, 0, 0, 0);
    EXPECT_FALSE(job.Validate());
    // The return value is left unchecked; what counts is that the output is a finite unit
    // rotation.
    job.Run();
    ExpectFinite(job.mid_rot_out_ws);
    EXPECT_NEAR(glm::length(job.mid_rot_out_ws), 1.0f, 1e-5f);

    // A hinge that names no axis: the limb's own bend plane serves instead.
    const Vec3 target(0.3f, -1.2f, 0.4f);
    job = BentLeg().Job(target, Vec3(1, 0, 0));
    // Unlike a non-finite bend normal, which makes Run refuse, a bad hinge still allows a solve
    // that reaches the target.
    job.hinge_ls.z = std::nanf("");
    EXPECT_FALSE(job.Validate());
    ASSERT_TRUE(job.Run());
    ExpectNear(job.end_out_ws, target, 1e-4f);
}

}  // namespace
}  // namespace pg
