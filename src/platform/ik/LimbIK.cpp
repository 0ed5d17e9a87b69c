/*
 * Fills a LimbSolveJob from three bones and a target, runs it and writes the result back as local
 * rotations. Initiate takes the bend plane from the current pose, and Gather calls it again when a
 * bone has been swapped for another. ChainValid caches its verdict by bone ids and hierarchy
 * epoch, so an unchanged limb skips the parent checks. A failure leaves the bones alone, and the
 * warned_ flag shared by these paths lets only the first such problem be logged.
 */
#include "platform/ik/LimbIK.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflector.h"
#include "platform/core/Transform.h"
#include "platform/ik/IkMath.h"
#include "platform/ik/IkService.h"

namespace pg {

namespace {
Quat ParentRotation(const Transform* t) {
    return t->parent() ? t->parent()->rotation() : Quat(1, 0, 0, 0);
}
}  // namespace

void LimbIK::Awake() {
    if (IkService* ik = IkService::Get()) ik->Add(this);
    if (bone1 && bone2 && bone3) Initiate();
}

void LimbIK::OnDestroy() {
    if (IkService* ik = IkService::Find()) ik->Remove(this);
}

// The epoch stands for the whole hierarchy, so reparenting must change it for the cached verdict
// to be dropped. A missing bone never matches, which makes ChainValid check again on each call.
bool LimbIK::ChainCheckedAsItIs(const Transform* t1, const Transform* t2,
                                const Transform* t3) const {
    return checkedEpoch_ == Transform::hierarchyEpoch() && t1 && t2 && t3 &&
           checkedFor_[0] == t1->instanceId() && checkedFor_[1] == t2->instanceId() &&
           checkedFor_[2] == t3->instanceId();
}

bool LimbIK::ChainValid() {
    Transform *t1 = bone1.get(), *t2 = bone2.get(), *t3 = bone3.get();
    if (ChainCheckedAsItIs(t1, t2, t3)) return chainOk_;
    chainOk_ = t1 && t2 && t3 && t2->IsChildOf(t1) && t3->IsChildOf(t2) && t1 != t2 && t2 != t3;
    if (t1 && t2 && t3) {
        checkedFor_[0] = t1->instanceId();
        checkedFor_[1] = t2->instanceId();
        checkedFor_[2] = t3->instanceId();
        checkedEpoch_ = Transform::hierarchyEpoch();
    }
    // A fresh chain check also re-arms CheckJobOnce, so the next Gather validates the full input
    // again.
    jobChecked_ = false;
    if (!chainOk_ && !warned_) {
        warned_ = true;
        Log::Warning("LimbIK on \"" + name() +
                     "\": bone1, bone2 and bone3 must each hang below the one before; the limb "
                     "is left as it is");
    }
    return chainOk_;
}

// The full input check runs once per chain change; the job itself only checks its result.
void LimbIK::CheckJobOnce(const LimbSolveJob& job) {
    if (jobChecked_) return;
    jobChecked_ = true;
    // Only logs: Gather still returns true, and Run decides whether the limb is solved.
    if (!job.Validate()) {
        Log::Warning("LimbIK on \"" + name() +
                     "\": the limb or its target is not a finite pose with unit rotations");
    }
}

void LimbIK::Initiate() {
    if (!ChainValid()) return;
    Transform *t1 = bone1.get(), *t2 = bone2.get(), *t3 = bone3.get();
    const Vec3 upper_ws = t2->position() - t1->position();
    const Vec3 lower_ws = t3->position() - t2->position();
    Vec3 normal_ws = glm::cross(upper_ws, lower_ws);
    // The squared cross product is the product of squared lengths times the squared sine, so the
    // limb counts as straight below a sine of 1e-4, about 0.006 degrees, whatever its size. With
    // both parts along (0, -1, 0) the cross product is zero and AnyPerpendicular gives (0, 0, 1).
    if (glm::length2(normal_ws) <= 1e-8f * glm::length2(upper_ws) * glm::length2(lower_ws) ||
        glm::length2(normal_ws) < ik::kTiny) {
        // A straight limb has no bend side of its own: any hinge across it will do.
        Vec3 along = glm::length2(upper_ws) > ik::kTiny ? upper_ws : lower_ws;
        normal_ws = glm::length2(along) > ik::kTiny ? ik::AnyPerpendicular(along) : Vec3(1, 0, 0);
    }
    normal_ws = glm::normalize(normal_ws);
    // The same normal is kept in two spaces: the hinge turns with bone2, while the bend side
    // follows bone1's parent and so ignores bone1's own turning.
    hinge_ls_ = glm::inverse(t2->rotation()) * normal_ws;
    bendNormal_ps_ = glm::inverse(ParentRotation(t1)) * normal_ws;
    initiatedFor_[0] = t1->instanceId();
    initiatedFor_[1] = t2->instanceId();
    initiatedFor_[2] = t3->instanceId();
}

bool LimbIK::Gather(LimbSolveJob& job) {
    Transform* tt = target.get();
    if (!tt) {
        if (!warned_) {
            warned_ = true;
            Log::Warning("LimbIK on \"" + name() + "\": no target; the limb is left as it is");
        }
        return false;
    }
    if (!ChainValid()) return false;
    Transform *t1 = bone1.get(), *t2 = bone2.get(), *t3 = bone3.get();
    // The ids are compared because bones are public and can be reassigned at any time; a hinge
    // measured on the old bones would bend the new ones in the wrong plane.
    if (initiatedFor_[0] != t1->instanceId() || initiatedFor_[1] != t2->instanceId() ||
        initiatedFor_[2] != t3->instanceId()) {
        Initiate();
    }
    job.root_ws = t1->position();
    job.mid_ws = t2->position();
    job.end_ws = t3->position();
    job.root_rot_ws = t1->rotation();
    job.mid_rot_ws = t2->rotation();
    job.end_rot_ws = t3->rotation();
    job.target_ws = tt->position();
    job.target_rot_ws = tt->rotation();
    job.hinge_ls = hinge_ls_;
    // Brought back to world space with the parent's rotation of this frame, so the bend side turns
    // with the body.
    job.bendNormal_ws = ParentRotation(t1) * bendNormal_ps_;
    Transform* goalT = bendGoal.get();
    job.useBendGoal = goalT != nullptr;
    job.bendGoal_ws = goalT ? goalT->position() : Vec3(0.0f);
    job.positionWeight = positionWeight;
    job.rotationWeight = rotationWeight;
    CheckJobOnce(job);
    return true;
}

void LimbIK::Solve() {
    LimbSolveJob job;
    if (!Gather(job)) return;
    if (!job.Run()) {
        if (!warned_) {
            warned_ = true;
            Log::Warning("LimbIK on \"" + name() +
                         "\": the limb or its target is not a finite pose; the limb is left as "
                         "it is");
        }
        return;
    }
    // Written as local rotations: the links between the bones ride rigidly on the bone above
    // them, so each parent's new rotation follows from the solve without refreshing the tree.
    Transform *t1 = bone1.get(), *t2 = bone2.get(), *t3 = bone3.get();
    // All three parent rotations are worked out before the first write, since setting bone1 would
    // change what the lower parents report.
    const Quat parent1_ws = ParentRotation(t1);
    // New times conjugate of old is the world turn the solve gave bone1, and applying it to the
    // old parent rotation gives the new one. When bone1 is itself the parent, the old rotations
    // cancel and root_rot_out_ws remains.
    const Quat parent2_ws =
        job.root_rot_out_ws * glm::conjugate(job.root_rot_ws) * t2->parent()->rotation();
    const Quat parent3_ws =
        job.mid_rot_out_ws * glm::conjugate(job.mid_rot_ws) * t3->parent()->rotation();
    // The conjugate serves as the inverse, which holds for unit rotations only; local is inverse
    // parent times world.
    t1->SetLocalRotation(glm::conjugate(parent1_ws) * job.root_rot_out_ws);
    t2->SetLocalRotation(glm::conjugate(parent2_ws) * job.mid_rot_out_ws);
    t3->SetLocalRotation(glm::conjugate(parent3_ws) * job.end_rot_out_ws);
}

void LimbIK::Reflect(Reflector<LimbIK>& r) {
    r.Field("bone1", &LimbIK::bone1);
    r.Field("bone2", &LimbIK::bone2);
    r.Field("bone3", &LimbIK::bone3);
    r.Field("target", &LimbIK::target);
    r.Field("bendGoal", &LimbIK::bendGoal);
    r.Field("positionWeight", &LimbIK::positionWeight).Range(0.0f, 1.0f);
    r.Field("rotationWeight", &LimbIK::rotationWeight).Range(0.0f, 1.0f);
    r.Field("goal", &LimbIK::goal);
    r.Method("Initiate", &LimbIK::Initiate);
}

}  // namespace pg
