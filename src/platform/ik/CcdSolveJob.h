#pragma once
#include <span>

#include "platform/core/Math.h"

namespace pg {

// A bone's rotation limit as the solver sees it: the allowed turn away from the bone's
// default local rotation.
struct CcdLimit {
    enum class Kind { None, Angle, Hinge };
    Kind kind = Kind::None;
    Vec3 axis_ls{0, 0, 1};
    Quat default_ls{1, 0, 0, 0};
    float swingLimit = 45.0f;   // Angle: degrees the axis may tilt
    float twistLimit = 180.0f;  // Angle: degrees of turn about the axis either way
    bool useHingeLimits = true;
    float hingeMin = -45.0f, hingeMax = 45.0f;  // Hinge: degrees about the axis

    // The nearest allowed local rotation to local_ls.
    Quat Apply(const Quat& local_ls) const;
};

// One bone of a CCD chain. position_ws and rotation_ws are read and written by the solve;
// parent_rot_ws is the world rotation of the bone's parent transform (kept up to date as
// bones above it turn), needed to hold limits in local space.
struct CcdJoint {
    Vec3 position_ws{0.0f};
    Quat rotation_ws{1, 0, 0, 0};
    Quat parent_rot_ws{1, 0, 0, 0};
    float weight = 1.0f;
    CcdLimit limit;
};

// Cyclic coordinate descent over a chain, root first; the last joint is the tip that should
// reach the target and is never turned itself. Each iteration turns every other joint, tip
// side first, so that the tip swings towards the target, by its weight times positionWeight.
// The solve stops when the tip is within tolerance or after maxIterations.
//
// Degenerate input: a tip or target on a joint gives that joint no turn; with xy, a tip or
// target straight above or below a joint (no XY offset) likewise. Fewer than two joints or
// non-finite values fail Validate, and Run leaves the joints as they were.
struct CcdSolveJob {
    // Inputs (joints also carry the outputs).
    std::span<CcdJoint> joints;
    Vec3 target_ws{0.0f};
    float positionWeight = 1.0f;
    float tolerance = 0.0f;
    int maxIterations = 4;
    bool xy = false;  // turn about the world Z axis only
    bool useRotationLimits = true;

    // Outputs.
    int iterations = 0;  // iterations run
    float error = 0.0f;  // tip distance to the target after the solve

    bool Validate() const;
    bool Run();
};

}  // namespace pg
