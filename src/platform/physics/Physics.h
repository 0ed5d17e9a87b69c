#pragma once
#include "platform/core/Layers.h"
#include "platform/core/Math.h"
#include "platform/physics/Collision.h"

namespace pg {

// Queries against the colliders of the loaded scenes.
class Physics {
public:
    // The nearest collider of a layer in mask along the ray (direction need not be unit
    // length); triggers are skipped. False when nothing is hit or the ray is degenerate.
    static bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                        LayerMask mask, RaycastHit& hit);
    static bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                        float maxDistance = 1e6f, LayerMask mask = {});

    static Vec3 gravity();
    static void SetGravity(const Vec3& g);
    // Constraint solver passes per step: more hold long chains of joints stiffer.
    static int solverIterations();
    static void SetSolverIterations(int iterations);
};

}  // namespace pg
