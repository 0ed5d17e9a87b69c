/*
 * Starts the joint rows of Bullet's sequential impulse solver from the impulses they ended with in
 * the last solve instead of from zero. The finish stage stores each row's impulse under its
 * constraint, and the next setup scales it and feeds it back into the rows and solver bodies. The
 * map is keyed by constraint address, so Forget has to run before a constraint is freed; a new one
 * at the same address would inherit its impulses.
 */
#include "platform/physics/JointWarmStartSolver.h"

#include <algorithm>

namespace pg {

void JointWarmStartSolver::Forget(const btTypedConstraint* constraint) {
    impulses_.erase(constraint);
}

// Relies on the rows of one constraint lying side by side: owners A, A, A, B give the calls (A, 0,
// 3) and (B, 3, 1).
template <class Fn>
void JointWarmStartSolver::ForEachJoint(Fn&& fn) {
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

btScalar JointWarmStartSolver::solveGroupCacheFriendlySetup(
    btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds, int numManifolds,
    btTypedConstraint** constraints, int numConstraints, const btContactSolverInfo& info,
    btIDebugDraw* debugDrawer) {
    btScalar r = btSequentialImpulseConstraintSolver::solveGroupCacheFriendlySetup(
        bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, info, debugDrawer);
    if (!(info.m_solverMode & SOLVER_USE_WARMSTARTING)) return r;
    // The base setup has to run first, since it fills the row and body pools changed here.
    ForEachJoint([&](const btTypedConstraint* joint, int first, int count) {
        auto it = impulses_.find(joint);
        // With a different row count the stored impulses no longer line up with the rows, so the
        // joint starts cold.
        if (it == impulses_.end() || static_cast<int>(it->second.size()) != count) return;
        for (int i = 0; i < count; ++i) {
            btSolverConstraint& row = m_tmpSolverNonContactConstraintPool[first + i];
            btScalar impulse =
                std::clamp(it->second[i] * kCarry, row.m_lowerLimit, row.m_upperLimit);
            if (impulse == 0) continue;
            // The row total and both bodies must receive the same impulse, because the iterations
            // add to this total and clamp it.
            row.m_appliedImpulse = impulse;
            btSolverBody& a = m_tmpSolverBodyPool[row.m_solverBodyIdA];
            btSolverBody& b = m_tmpSolverBodyPool[row.m_solverBodyIdB];
            a.internalApplyImpulse(row.m_contactNormal1 * a.internalGetInvMass(),
                                   row.m_angularComponentA, impulse);
            b.internalApplyImpulse(row.m_contactNormal2 * b.internalGetInvMass(),
                                   row.m_angularComponentB, impulse);
        }
    });
    return r;
}

btScalar JointWarmStartSolver::solveGroupCacheFriendlyFinish(btCollisionObject** bodies,
                                                             int numBodies,
                                                             const btContactSolverInfo& info) {
    // Impulses are read before the base finish, which empties the row pool.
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
