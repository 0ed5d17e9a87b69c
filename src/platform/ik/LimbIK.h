#pragma once
#include "platform/core/Component.h"
#include "platform/core/Enum.h"
#include "platform/core/Reflector.h"
#include "platform/ik/LimbSolveJob.h"

namespace pg {

// Which limb a limb solver drives; the game files its solvers by it.
enum class AvatarIKGoal { LeftFoot, RightFoot, LeftHand, RightHand };
PG_ENUM_NAMES_NS(AvatarIKGoal, AvatarIKGoal::LeftFoot, AvatarIKGoal::RightFoot,
                 AvatarIKGoal::LeftHand, AvatarIKGoal::RightHand)

// Bends bone1 (upper) and bone2 (lower) so that bone3 (the end) reaches the target, and turns
// the end towards the target's rotation by rotationWeight. The knee hinge and the side it
// bends to are taken from the pose the limb has when the solver awakes (or bones change);
// bendGoal, when set, names the point the knee bends towards instead. The solve runs after
// every LateUpdate while the component is enabled; weights take effect at the next solve.
class LimbIK final : public Component {
    PG_COMPONENT(LimbIK)
public:
    Ref<Transform> bone1, bone2, bone3;
    Ref<Transform> target;
    Ref<Transform> bendGoal;
    float positionWeight = 1.0f;
    float rotationWeight = 1.0f;
    AvatarIKGoal goal = AvatarIKGoal::LeftHand;

    // Takes the knee hinge and bend side from the limb's current pose.
    void Initiate();
    // One solve now; the IK service calls it each frame.
    void Solve();
    // The job as the next solve would run it; false when a bone or the target is missing.
    bool Gather(LimbSolveJob& job);

    void Awake() override;
    void OnDestroy() override;

    static void Reflect(Reflector<LimbIK>& r);

private:
    bool ChainValid();
    bool ChainCheckedAsItIs(const Transform* t1, const Transform* t2, const Transform* t3) const;
    void CheckJobOnce(const LimbSolveJob& job);

    Vec3 hinge_ls_{1, 0, 0};       // in bone2's space
    Vec3 bendNormal_ps_{0, 0, 1};  // in bone1's parent's space
    ObjectId initiatedFor_[3];
    // The chain as last checked: its bones and the hierarchy epoch then.
    ObjectId checkedFor_[3];
    uint64_t checkedEpoch_ = 0;
    bool chainOk_ = false;
    bool jobChecked_ = false;
    bool warned_ = false;
};

}  // namespace pg
