/*
 * Runs cyclic coordinate descent in place on a span of joints and holds each joint within its
 * rotation limit. Run checks the input, then works from the joint next to the tip back to the
 * root. Each turn is carried at once to all joints below, so the next joint aims with the tip
 * where it now is. Apply works in local space, which is why every joint's parent rotation is kept
 * current along with its own.
 */
#include "platform/ik/CcdSolveJob.h"

#include "platform/ik/IkMath.h"

namespace pg {

namespace {

// Signed angle about unit axis of a unit-length-or-not quaternion's turn, in (-pi, pi].
float TwistAngle(Quat q, const Vec3& axis) {
    // q and -q are the same rotation; w at or above zero picks the shorter reading, so a turn of
    // 350 degrees comes out as -10.
    if (q.w < 0.0f) q = -q;
    return 2.0f * std::atan2(glm::dot(Vec3(q.x, q.y, q.z), axis), q.w);
}

}  // namespace

Quat CcdLimit::Apply(const Quat& local_ls) const {
    if (kind == Kind::None || glm::length2(axis_ls) < ik::kTiny) return local_ls;
    const Vec3 axis = glm::normalize(axis_ls);
    // The deviation is taken on the default's local side, so every result below multiplies the
    // default back on the left.
    Quat dev = glm::inverse(default_ls) * local_ls;
    if (dev.w < 0.0f) dev = -dev;

    if (kind == Kind::Hinge) {
        // Only the turn about the axis is kept, so any tilt of the hinge is dropped even when
        // useHingeLimits is off.
        float angle = TwistAngle(dev, axis) * math::kRad2Deg;
        // The inner max keeps the clamp's bounds in order: a range of 10 to -20 collapses to 10.
        if (useHingeLimits) angle = std::clamp(angle, hingeMin, std::max(hingeMin, hingeMax));
        return glm::normalize(default_ls * glm::angleAxis(angle * math::kDeg2Rad, axis));
    }

    // Swing-twist split about the axis: dev = swing * twist.
    const Vec3 v(dev.x, dev.y, dev.z);
    const Vec3 proj = axis * glm::dot(v, axis);
    Quat twist(dev.w, proj.x, proj.y, proj.z);
    // A half turn about a line square to the axis has no twist part to normalise; the whole turn
    // then counts as swing.
    twist = glm::length2(twist) < ik::kTiny ? Quat(1, 0, 0, 0) : glm::normalize(twist);
    Quat swing = dev * glm::inverse(twist);

    const float maxSwing = std::max(swingLimit, 0.0f) * math::kDeg2Rad;
    const float swingAngle = 2.0f * ik::SafeAcos(std::abs(swing.w));
    if (swingAngle > maxSwing) {
        // A swing of 90 degrees with a limit of 45 is cut at 45 / 90 = 0.5 of the way from no
        // swing.
        swing = math::Slerp(Quat(1, 0, 0, 0), swing, maxSwing / swingAngle);
    }
    const float maxTwist = std::max(twistLimit, 0.0f) * math::kDeg2Rad;
    const float twistAngle = std::clamp(TwistAngle(twist, axis), -maxTwist, maxTwist);
    twist = glm::angleAxis(twistAngle, axis);
    return glm::normalize(default_ls * swing * twist);
}

bool CcdSolveJob::Validate() const {
    if (joints.size() < 2 || !ik::Finite(target_ws) || !std::isfinite(positionWeight) ||
        !std::isfinite(tolerance)) {
        return false;
    }
    for (const CcdJoint& j : joints) {
        if (!ik::Finite(j.position_ws) || !ik::FiniteUnit(j.rotation_ws) ||
            !ik::FiniteUnit(j.parent_rot_ws) || !std::isfinite(j.weight)) {
            return false;
        }
    }
    return true;
}

bool CcdSolveJob::Run() {
    iterations = 0;
    error = 0.0f;
    if (!Validate()) return false;
    const size_t tip = joints.size() - 1;
    const float wPos = math::Clamp01(positionWeight);
    const Vec3 zAxis(0, 0, 1);

    for (int iter = 0; iter < maxIterations; ++iter) {
        // Tested before each iteration, so a tip already within tolerance leaves the pose
        // untouched with iterations at 0.
        if (glm::distance(joints[tip].position_ws, target_ws) <= tolerance) break;
        // The decrement happens in the test, so the unsigned index stops after 0: with tip 3 it
        // visits 2, 1, 0.
        for (size_t i = tip; i-- > 0;) {
            CcdJoint& joint = joints[i];
            const float w = math::Clamp01(joint.weight) * wPos;
            if (w <= 0.0f) continue;
            const Vec3 toTip_ws = joints[tip].position_ws - joint.position_ws;
            const Vec3 toTarget_ws = target_ws - joint.position_ws;

            Quat turn(1, 0, 0, 0);
            if (xy) {
                float angle = 0.0f;
                if (!ik::AngleAbout(zAxis, toTip_ws, toTarget_ws, 0.0f, angle)) continue;
                turn = glm::angleAxis(angle * w, zAxis);
            } else {
                turn = ik::FromTo(toTip_ws, toTarget_ws);
                if (w < 1.0f) turn = math::Slerp(Quat(1, 0, 0, 0), turn, w);
            }
            Quat rotated_ws = glm::normalize(turn * joint.rotation_ws);
            if (useRotationLimits && joint.limit.kind != CcdLimit::Kind::None) {
                const Quat local_ls = glm::inverse(joint.parent_rot_ws) * rotated_ws;
                rotated_ws = glm::normalize(joint.parent_rot_ws * joint.limit.Apply(local_ls));
                // The limit may have cut the turn, so it is taken again from the rotation the
                // joint really got; otherwise the joints below would move further than their
                // parent.
                turn = rotated_ws * glm::inverse(joint.rotation_ws);
            }
            joint.rotation_ws = rotated_ws;
            // Everything past this joint hangs below it and turns with it.
            for (size_t j = i + 1; j <= tip; ++j) {
                CcdJoint& child = joints[j];
                child.position_ws =
                    joint.position_ws + turn * (child.position_ws - joint.position_ws);
                child.rotation_ws = glm::normalize(turn * child.rotation_ws);
                child.parent_rot_ws = glm::normalize(turn * child.parent_rot_ws);
            }
        }
        ++iterations;
    }
    error = glm::distance(joints[tip].position_ws, target_ws);
    return true;
}

}  // namespace pg
