#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Reflector.h"
#include "platform/ik/CcdSolveJob.h"

namespace pg {

class RotationLimit;

// Turns a chain of bones (root first, the last one the tip) towards the target by cyclic
// coordinate descent. ReplaceWith swaps a solver for a retuned copy at run time; Initiate stores
// the chain's default local pose, which fixTransforms puts back at the start of every frame and
// rotation limits measure from. The solve runs after every LateUpdate (after all limb solvers)
// while enabled.
class CCDIK final : public Component {
    PG_COMPONENT(CCDIK)
public:
    struct Bone {
        static constexpr const char* kTypeName = "CCDIKBone";
        Ref<Transform> transform;
        float weight = 1.0f;
        static void Reflect(Reflector<Bone>& r);
    };

    std::vector<Bone> bones;
    Ref<Transform> target;
    float positionWeight = 1.0f;
    float tolerance = 0.0f;
    int maxIterations = 4;
    bool useRotationLimits = true;
    bool XY = false;
    bool fixTransforms = true;

    // Stores the bones' current local poses as their defaults (and those of their rotation
    // limits). root is the transform the chain belongs under; a bone outside it is logged.
    void Initiate(Transform* root);
    bool initiated() const { return initiated_; }
    // The root given to Initiate (a solver from scene data starts with its own transform).
    Transform* root() const { return root_.get(); }
    // Puts every bone back to its stored local pose.
    void FixTransforms();
    // One solve now; the IK service calls it each frame.
    void Solve();

    // How a replacement solves; the chain, target, limits and plane come from the original.
    struct Tuning {
        float positionWeight = 1.0f;
        float tolerance = 0.0f;
        int maxIterations = 4;
        bool fixTransforms = true;
    };
    // Puts a fresh solver on this object with this one's chain, target, rotation limits and
    // plane and the tuning given, initiated under root, and destroys this one. A replacement
    // stores the pose the bones have now, so one made mid-game starts from where they are.
    CCDIK* ReplaceWith(const Tuning& tuning, Transform* root);

    // Iterations and remaining tip distance of the last solve.
    int lastIterations() const { return lastIterations_; }
    float lastError() const { return lastError_; }

    void Awake() override;
    void OnDestroy() override;

    static void Reflect(Reflector<CCDIK>& r);

private:
    struct Stored {
        Ref<Transform> bone;
        Ref<RotationLimit> limit;
        Vec3 localPosition{0.0f};
        Quat localRotation{1, 0, 0, 0};
    };
    bool ChainValid();
    void StoreDefaults();
    void Warn(const std::string& problem);

    Ref<Transform> root_;
    std::vector<Stored> stored_;
    std::vector<CcdJoint> joints_;  // reused by every solve
    bool initiated_ = false;
    bool warned_ = false;
    int lastIterations_ = 0;
    float lastError_ = 0.0f;
};

}  // namespace pg
