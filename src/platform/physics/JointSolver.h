#pragma once
#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>

#include <unordered_map>
#include <vector>

namespace pg {

// Bullet's sequential impulse solver with two changes for joints, both made after Bullet has
// set up a step's rows:
// - Joints start from part of the impulses they ended the last step with. Bullet carries
//   impulses over only for contacts, so a chain of locked joints holding a body's weight was
//   rebuilt from nothing every step and sagged unless the solver ran some forty passes; with
//   half carried over, twenty hold it.
// - A ranged limit gives Bullet's character joints a row for each end on every step, also far
//   from it. An end the joint cannot reach this step (it would have to turn faster towards it
//   by more than kLimitReach) sits out the step's passes; a third of a ragdoll's rows at rest.
//   Locked axes are never left out.
class JointSolver final : public btSequentialImpulseConstraintSolver {
public:
    // Drops what is kept for a joint that leaves the world (a later one may get its address).
    void Forget(const btTypedConstraint* constraint);

    // The share of last step's impulse a joint starts with. The impulse includes the push
    // that corrects the joint's drift, so carrying all of it overshoots and a standing pose
    // rocks itself over; 0.4 to 0.7 kept every level's balance at twenty passes.
    static constexpr btScalar kCarry = 0.5f;
    // Speed (rad/s for angular rows) a joint would have to gain towards a limit's end before
    // that end's row could push back this step.
    static constexpr btScalar kLimitReach = 2.0f;

protected:
    btScalar solveGroupCacheFriendlySetup(btCollisionObject** bodies, int numBodies,
                                          btPersistentManifold** manifolds, int numManifolds,
                                          btTypedConstraint** constraints, int numConstraints,
                                          const btContactSolverInfo& info,
                                          btIDebugDraw* debugDrawer) override;
    btScalar solveGroupCacheFriendlyFinish(btCollisionObject** bodies, int numBodies,
                                           const btContactSolverInfo& info) override;

private:
    // Calls fn(joint, first, count) for the rows [first, first + count) of each joint in the
    // non-contact pool.
    template <class Fn>
    void ForEachJoint(Fn&& fn);
    void LeaveOutUnreachableEnds();
    void WarmStart();

    // Impulse per row at the end of the joint's last step; a joint whose row count changed
    // (a limit came or went) starts from zero once.
    std::unordered_map<const btTypedConstraint*, std::vector<btScalar>> impulses_;
};

}  // namespace pg
