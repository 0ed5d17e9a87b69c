#include "platform/ik/LimbSolveJob.h"

#include "platform/ik/IkMath.h"

namespace pg {

namespace {
// Below this sine the bend direction lines up with the root-target line and names no plane.
constexpr float kLineUpSin = 1e-3f;

// The turn of the lower bone about axis that puts the end at reach from the root; false (with
// the best turn towards it) when the axis cannot make that reach or names no turn.
bool KneeTurn(Vec3 axis, const Vec3& upper, const Vec3& lower, float reach, Quat& turn) {
    const float axis2 = glm::length2(axis);
    if (axis2 < ik::kTiny) return false;
    if (std::abs(axis2 - 1.0f) > 1e-6f) axis *= 1.0f / std::sqrt(axis2);
    const float uh = glm::dot(upper, axis), lh = glm::dot(lower, axis);
    const Vec3 up = upper - axis * uh, lp = lower - axis * lh;
    const float norm2 = glm::length2(up) * glm::length2(lp);
    if (norm2 < 1e-24f || glm::length2(up) < 1e-12f || glm::length2(lp) < 1e-12f) return false;
    const float invNorm = 1.0f / std::sqrt(norm2);
    // |upper + R lower|^2 = reach^2, solved for the angle between the projections.
    const float k = (reach * reach - glm::length2(upper) - glm::length2(lower)) * 0.5f - uh * lh;
    const float cosWant = k * invNorm;
    const float cw = std::clamp(cosWant, -1.0f, 1.0f);
    const float sw = std::sqrt(std::max(0.0f, 1.0f - cw * cw));
    // Cosine and sine of the current angle between the projections, then of want - have.
    const float ch = glm::dot(up, lp) * invNorm;
    const float sh = glm::dot(glm::cross(up, lp), axis) * invNorm;
    turn = ik::HalfTurn(axis, cw * ch + sw * sh, sw * ch - cw * sh);
    return std::abs(cosWant) <= 1.0f + 1e-4f;
}
}  // namespace

bool LimbSolveJob::Validate() const {
    return ik::Finite(root_ws) && ik::Finite(mid_ws) && ik::Finite(end_ws) &&
           ik::Finite(target_ws) && ik::Finite(hinge_ls) && ik::Finite(bendNormal_ws) &&
           ik::Finite(bendGoal_ws) && ik::FiniteUnit(root_rot_ws) && ik::FiniteUnit(mid_rot_ws) &&
           ik::FiniteUnit(end_rot_ws) && ik::FiniteUnit(target_rot_ws) &&
           std::isfinite(positionWeight) && std::isfinite(rotationWeight);
}

namespace {
// One finiteness test for the whole result: a NaN or infinity anywhere makes the sum
// non-finite. Summed pairwise, so the additions do not wait on each other.
bool AllFinite(const Quat& q1, const Quat& q2, const Quat& q3, const Vec3& v1, const Vec3& v2) {
    const Vec4 lanes = (Vec4(q1.x, q1.y, q1.z, q1.w) + Vec4(q2.x, q2.y, q2.z, q2.w)) +
                       (Vec4(q3.x, q3.y, q3.z, q3.w) + Vec4(v1 + v2, 0.0f));
    return std::isfinite((lanes.x + lanes.y) + (lanes.z + lanes.w));
}
}  // namespace

bool LimbSolveJob::Run() {
    const float wPos = math::Clamp01(positionWeight);
    const float wRot = math::Clamp01(rotationWeight);
    const Vec3 a = root_ws;
    Vec3 b = mid_ws, c = end_ws;
    // The turns are composed and applied to the bones once, so each rotation is multiplied
    // and normalised a single time.
    Quat whole(1, 0, 0, 0), knee(1, 0, 0, 0);

    if (wPos > 0.0f) {
        const Vec3 goal_ws = c + (target_ws - c) * wPos;
        const Vec3 toGoal_ws = goal_ws - a;
        const float goalDist = glm::length(toGoal_ws);
        const Vec3 upper_ws = b - a, lower_ws = c - b;
        const float upper = glm::length(upper_ws), lower = glm::length(lower_ws);
        const float reach = std::clamp(goalDist, kReachEpsilon,
                                       std::max(upper + lower - kReachEpsilon, kReachEpsilon));

        // Knee: turn the lower bone about the hinge until the end lies at the reach. When
        // something else has twisted the lower bone so far that the hinge cannot make the reach,
        // the limb's current bend plane serves instead (it always can).
        const Vec3 plane_ws = glm::cross(upper_ws, lower_ws);
        if (!KneeTurn(mid_rot_ws * hinge_ls, upper_ws, lower_ws, reach, knee) &&
            glm::length2(plane_ws) > ik::kTiny) {
            KneeTurn(plane_ws, upper_ws, lower_ws, reach, knee);
        }
        c = b + knee * lower_ws;

        if (goalDist > 1e-6f) {
            // Swing the whole limb so that the end lies on the root-target line.
            const Quat swing = ik::FromTo(c - a, toGoal_ws);
            const Vec3 swungUpper_ws = swing * upper_ws;

            // Turn about that line so that the knee points along the bend direction.
            const Vec3 dir_ws = toGoal_ws / goalDist;
            const Vec3 pole_ws = useBendGoal ? bendGoal_ws - a : glm::cross(dir_ws, bendNormal_ws);
            Quat turn(1, 0, 0, 0);
            ik::TurnAbout(dir_ws, swungUpper_ws, pole_ws, kLineUpSin, turn);
            whole = turn * swing;
            b = a + turn * swungUpper_ws;
            // The swing put the end on the root-target line at its distance from the root,
            // and the turn about that line keeps it there.
            c = a + dir_ws * glm::length(c - a);
        }
    }

    Quat r1 = root_rot_ws, r2 = mid_rot_ws, r3 = end_rot_ws;
    if (wPos > 0.0f) {
        const Quat lowerTurn = whole * knee;
        r1 = ik::Renormalize(whole * r1);
        r2 = ik::Renormalize(lowerTurn * r2);
        r3 = ik::Renormalize(lowerTurn * r3);
    }
    if (wRot >= 1.0f) {
        r3 = target_rot_ws;
    } else if (wRot > 0.0f) {
        r3 = ik::Slerp(r3, target_rot_ws, wRot);
    }

    // Non-finite input shows in the result, and the pose then passes through unchanged.
    if (!AllFinite(r1, r2, r3, b, c)) return PassThrough();
    root_rot_out_ws = r1;
    mid_rot_out_ws = r2;
    end_rot_out_ws = r3;
    mid_out_ws = b;
    end_out_ws = c;
    return true;
}

bool LimbSolveJob::PassThrough() {
    root_rot_out_ws = root_rot_ws;
    mid_rot_out_ws = mid_rot_ws;
    end_rot_out_ws = end_rot_ws;
    mid_out_ws = mid_ws;
    end_out_ws = end_ws;
    return false;
}

}  // namespace pg
