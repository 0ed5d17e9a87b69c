/*
 * Wraps Bullet's own setup and finish of a solve. Once setup has built the rows, limit ends that
 * are out of reach are left out, and the remaining joint rows start with part of the impulse they
 * ended the last step with. Before finish, the impulses are stored for the next step. They are
 * keyed by constraint address, so Forget has to run when a joint goes away.
 */
#include "platform/physics/JointSolver.h"

#include <algorithm>

namespace pg {

void JointSolver::Forget(const btTypedConstraint* constraint) {
    impulses_.erase(constraint);
}

// Bullet puts a joint's rows next to each other and stores the joint's address in their
// m_originalContactPoint, so a change of that pointer marks where the next joint begins.
template <class Fn>
void JointSolver::ForEachJoint(Fn&& fn) {
    const int rows = m_tmpSolverNonContactConstraintPool.size();
    int first = 0;
    while (first < rows) {
        const void* owner = m_tmpSolverNonContactConstraintPool[first].m_originalContactPoint;
        int end = first + 1;
        while (end < rows &&
               m_tmpSolverNonContactConstraintPool[end].m_originalContactPoint == owner)
            ++end;
        fn(static_cast<const btTypedConstraint*>(owner), first, end - first);
        first = end;
    }
}

// A one-sided row acts once the joint's speed along it passes what its rhs allows; the rhs
// already counts the distance left to the limit.
void JointSolver::LeaveOutUnreachableEnds() {
    for (int i = 0; i < m_tmpSolverNonContactConstraintPool.size(); ++i) {
        btSolverConstraint& row = m_tmpSolverNonContactConstraintPool[i];
        // Skips rows with no effective mass, which the division below could not handle; written as
        // a negation, the test also catches NaN.
        if (!(row.m_jacDiagABInv > 0)) continue;
        // Bullet scales the speed error by m_jacDiagABInv to get m_rhs, so dividing gives the
        // speed back.
        btScalar slack = row.m_rhs / row.m_jacDiagABInv;
        // One-sided rows have 0 as one impulse bound and a huge value as the other. Locked axes
        // are open both ways and match neither test.
        bool pushes = row.m_lowerLimit == 0 && row.m_upperLimit >= BT_LARGE_FLOAT;
        bool pulls = row.m_upperLimit == 0 && row.m_lowerLimit <= -BT_LARGE_FLOAT;
        // With kLimitReach at 2, a pushing row with slack -3 is left out and one with -1.5 stays.
        // Zero iterations makes Bullet's passes skip the row.
        if ((pushes && slack < -kLimitReach) || (pulls && slack > kLimitReach))
            row.m_overrideNumSolverIterations = 0;
    }
}

void JointSolver::WarmStart() {
    ForEachJoint([&](const btTypedConstraint* joint, int first, int count) {
        auto it = impulses_.find(joint);
        // Stored values are matched to rows by position, which means nothing once the count
        // differs.
        if (it == impulses_.end() || static_cast<int>(it->second.size()) != count) return;
        for (int i = 0; i < count; ++i) {
            btSolverConstraint& row = m_tmpSolverNonContactConstraintPool[first + i];
            // The passes skip this row, so an impulse given here would never be corrected.
            if (row.m_overrideNumSolverIterations == 0) continue;
            // A stored 10 is carried as 5, or as 3 if the row now allows no more than 3.
            btScalar impulse =
                std::clamp(it->second[i] * kCarry, row.m_lowerLimit, row.m_upperLimit);
            if (impulse == 0) continue;
            // The passes add to this total, so the same impulse must also go into both bodies'
            // velocities below, or the two would disagree.
            row.m_appliedImpulse = impulse;
            btSolverBody& a = m_tmpSolverBodyPool[row.m_solverBodyIdA];
            btSolverBody& b = m_tmpSolverBodyPool[row.m_solverBodyIdB];
            a.internalApplyImpulse(row.m_contactNormal1 * a.internalGetInvMass(),
                                   row.m_angularComponentA, impulse);
            // m_contactNormal2 already holds the direction for the second body, so the impulse
            // keeps its sign.
            b.internalApplyImpulse(row.m_contactNormal2 * b.internalGetInvMass(),
                                   row.m_angularComponentB, impulse);
        }
    });
}

btScalar JointSolver::solveGroupCacheFriendlySetup(
    btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds, int numManifolds,
    btTypedConstraint** constraints, int numConstraints, const btContactSolverInfo& info,
    btIDebugDraw* debugDrawer) {
    btScalar r = btSequentialImpulseConstraintSolver::solveGroupCacheFriendlySetup(
        bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, info, debugDrawer);
    // Must come before WarmStart, which passes over the rows marked here.
    LeaveOutUnreachableEnds();
    if (info.m_solverMode & SOLVER_USE_WARMSTARTING) WarmStart();
    return r;
}

btScalar JointSolver::solveGroupCacheFriendlyFinish(btCollisionObject** bodies, int numBodies,
                                                    const btContactSolverInfo& info) {
    // Has to run before Bullet's finish, which empties the row pool. A row left out this step
    // stores 0 and so carries nothing into the next.
    ForEachJoint([&](const btTypedConstraint* joint, int first, int count) {
        std::vector<btScalar>& kept = impulses_[joint];
        kept.resize(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            kept[i] = m_tmpSolverNonContactConstraintPool[first + i].m_appliedImpulse;
    });
    return btSequentialImpulseConstraintSolver::solveGroupCacheFriendlyFinish(bodies, numBodies,
                                                                              info);
}

}  // namespace pg
