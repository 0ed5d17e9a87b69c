#include "platform/ik/LimbSolveJob.h"

#include "platform/ik/IkMath.h"

namespace pg {

namespace {
// Below this sine the bend direction lines up with the root-target line and names no plane.
constexpr float kLineUpSin = 1e-3f;

// The turn of the lower bone about axis that puts the end at reach from the root; false (with
// the best turn towards it) when the axis cannot make that reach or names no turn.
bool KneeTurn(Vec3 axis, const Vec3& upper, const Vec3& lower, float reach, Quat& turn) {
    if (glm::length2(axis) < ik::kTiny) return false;
    axis = glm::normalize(axis);
    const float uh = glm::dot(upper, axis), lh = glm::dot(lower, axis);
    const Vec3 up = upper - axis * uh, lp = lower - axis * lh;
    const float upLen = glm::length(up), lpLen = glm::length(lp);
    if (upLen < 1e-6f || lpLen < 1e-6f) return false;
    // |upper + R lower|^2 = reach^2, solved for the angle between the projections.
    const float k = (reach * reach - glm::length2(upper) - glm::length2(lower)) * 0.5f - uh * lh;
    const float cosWant = k / (upLen * lpLen);
    const float cw = std::clamp(cosWant, -1.0f, 1.0f);
    const float sw = std::sqrt(std::max(0.0f, 1.0f - cw * cw));
    // Cosine and sine of the current angle between the projections, then of want - have.
    const float norm = upLen * lpLen;
    const float ch = glm::dot(up, lp) / norm;
    const float sh = glm::dot(glm::cross(up, lp), axis) / norm;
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

bool LimbSolveJob::Run() {
    root_rot_out_ws = root_rot_ws;
    mid_rot_out_ws = mid_rot_ws;
    end_rot_out_ws = end_rot_ws;
    mid_out_ws = mid_ws;
    end_out_ws = end_ws;
    if (!Validate()) return false;

    const float wPos = math::Clamp01(positionWeight);
    const float wRot = math::Clamp01(rotationWeight);
    Quat r1 = root_rot_ws, r2 = mid_rot_ws, r3 = end_rot_ws;
    const Vec3 a = root_ws;
    Vec3 b = mid_ws, c = end_ws;

    if (wPos > 0.0f) {
        const Vec3 goal_ws = c + (target_ws - c) * wPos;
        const Vec3 toGoal_ws = goal_ws - a;
        const float goalDist = glm::length(toGoal_ws);
        const float upper = glm::length(b - a), lower = glm::length(c - b);
        const float reach = std::clamp(goalDist, kReachEpsilon,
                                       std::max(upper + lower - kReachEpsilon, kReachEpsilon));

        // Knee: turn the lower bone about the hinge until the end lies at the reach. When
        // something else has twisted the lower bone so far that the hinge cannot make the reach,
        // the limb's current bend plane serves instead (it always can).
        const Vec3 upper_ws = b - a, lower_ws = c - b;
        Vec3 plane_ws = glm::cross(upper_ws, lower_ws);
        Quat knee(1, 0, 0, 0);
        if (!KneeTurn(r2 * hinge_ls, upper_ws, lower_ws, reach, knee) &&
            glm::length2(plane_ws) > ik::kTiny) {
            KneeTurn(plane_ws, upper_ws, lower_ws, reach, knee);
        }
        r2 = glm::normalize(knee * r2);
        r3 = glm::normalize(knee * r3);
        c = b + knee * lower_ws;

        if (goalDist > 1e-6f) {
            // Swing the whole limb so that the end lies on the root-target line.
            const Quat swing = ik::FromTo(c - a, toGoal_ws);
            r1 = glm::normalize(swing * r1);
            r2 = glm::normalize(swing * r2);
            r3 = glm::normalize(swing * r3);
            b = a + swing * (b - a);
            c = a + swing * (c - a);

            // Turn about that line so that the knee points along the bend direction.
            const Vec3 dir_ws = toGoal_ws / goalDist;
            const Vec3 pole_ws = useBendGoal ? bendGoal_ws - a : glm::cross(dir_ws, bendNormal_ws);
            Quat turn(1, 0, 0, 0);
            if (ik::TurnAbout(dir_ws, b - a, pole_ws, kLineUpSin, turn)) {
                r1 = glm::normalize(turn * r1);
                r2 = glm::normalize(turn * r2);
                r3 = glm::normalize(turn * r3);
                b = a + turn * (b - a);
                c = a + turn * (c - a);
            }
        }
    }

    if (wRot >= 1.0f) {
        r3 = target_rot_ws;
    } else if (wRot > 0.0f) {
        r3 = math::Slerp(r3, target_rot_ws, wRot);
    }

    root_rot_out_ws = r1;
    mid_rot_out_ws = r2;
    end_rot_out_ws = r3;
    mid_out_ws = b;
    end_out_ws = c;
    return true;
}

}  // namespace pg
