/*
 * Forwards static calls to the current physics world, which PhysicsWorld::Get() looks up on each
 * call, so no state is held here; Get() aborts the process when no world can be found.
 */
#include "platform/physics/Physics.h"

#include "platform/physics/PhysicsWorld.h"

namespace pg {

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask mask,
                      RaycastHit& hit) {
    return PhysicsWorld::Get().Raycast(origin, direction, maxDistance, mask, hit);
}

// The float in third place selects the overload above, so this does not call itself.
bool Physics::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                      LayerMask mask) {
    return Raycast(origin, direction, maxDistance, mask, hit);
}

Vec3 Physics::gravity() {
    return PhysicsWorld::Get().gravity();
}

void Physics::SetGravity(const Vec3& g) {
    PhysicsWorld::Get().SetGravity(g);
}

int Physics::solverIterations() {
    return PhysicsWorld::Get().solverIterations();
}

void Physics::SetSolverIterations(int iterations) {
    PhysicsWorld::Get().SetSolverIterations(iterations);
}

}  // namespace pg
