#pragma once
#include "platform/core/Math.h"

namespace pg {

// One two-bone limb solve in world space: root (upper bone), mid (lower bone) and end bone.
// The knee is a hinge about hinge_ls (fixed in the mid bone's space), so the lower bone never
// twists against the upper one; the whole chain then swings onto the target and turns about
// the root-target line towards the bend direction.
//
// Degenerate input has a defined output:
// - the reach is clamped to [kReachEpsilon, upper + lower - kReachEpsilon], so an unreachable
//   target gets a limb pointing straight at it with a hair of bend left (no knee flip);
// - a target on the root, zero-length bones or a zero hinge skip the steps they make
//   meaningless and leave those rotations as they were;
// - when the bend direction lines up with the root-target line the current bend plane stays.
struct LimbSolveJob {
    static constexpr float kReachEpsilon = 1e-4f;

    // Inputs.
    Vec3 root_ws{0.0f}, mid_ws{0.0f}, end_ws{0.0f};
    Quat root_rot_ws{1, 0, 0, 0}, mid_rot_ws{1, 0, 0, 0}, end_rot_ws{1, 0, 0, 0};
    Vec3 target_ws{0.0f};
    Quat target_rot_ws{1, 0, 0, 0};
    Vec3 hinge_ls{1, 0, 0};
    // The plane the limb should lie in, as its normal; the knee points along
    // cross(root-to-target, bendNormal_ws). Ignored when useBendGoal is set.
    Vec3 bendNormal_ws{0.0f};
    bool useBendGoal = false;
    Vec3 bendGoal_ws{0.0f};
    float positionWeight = 1.0f;
    float rotationWeight = 0.0f;

    // Outputs (world rotations to write back to the three bones, root first).
    Quat root_rot_out_ws{1, 0, 0, 0}, mid_rot_out_ws{1, 0, 0, 0}, end_rot_out_ws{1, 0, 0, 0};
    Vec3 mid_out_ws{0.0f}, end_out_ws{0.0f};

    // The full check, for when a chain is set up or changes: false for non-finite input or
    // non-unit rotations.
    bool Validate() const;
    // Solves without checking the input again: rotations are normalised on the way, and a
    // result that is not finite (from non-finite input) returns false with the input pose
    // copied to the outputs.
    bool Run();

private:
    bool PassThrough();
};

}  // namespace pg
