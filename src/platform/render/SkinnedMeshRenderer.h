#pragma once
#include <vector>

#include "platform/core/Ref.h"
#include "platform/render/Renderer.h"

namespace pg {

class Transform;

// One rounded limb: a capsule between two points in the bone's own space.
struct BoneSegment {
    static constexpr const char* kTypeName = "BoneSegment";
    Ref<Transform> bone;
    Vec3 start{0.0f};
    Vec3 end{0.0f, 0.3f, 0.0f};
    float radius = 0.08f;
    static void Reflect(Reflector<BoneSegment>& r);
};

// A capsule placed in the world: centre and axis in the matrix, the rest stretched by the
// vertex shader so the caps stay round.
struct CapsuleInstance {
    Mat4 model{1.0f};
    float halfLength = 0.0f;
    float radius = 0.5f;
};

// Draws a character from its bones, each limb a smooth capsule that follows its bone, all in
// one draw. With no segments listed, every bone is joined to each of its children and the ends
// of the chains get a round cap.
class SkinnedMeshRenderer : public Renderer {
    PG_COMPONENT(SkinnedMeshRenderer)
public:
    static constexpr int kMaxSegments = 32;

    Ref<Transform> rootBone;
    std::vector<BoneSegment> bones;
    float radius = 0.08f;
    float endRadius = 0.12f;

    void SetVisible(bool visible) { SetEnabled(visible); }
    // The capsules of this frame in world space, at most kMaxSegments.
    void CollectCapsules(std::vector<CapsuleInstance>& out) const;

    static CapsuleInstance Between(const Vec3& a, const Vec3& b, float radius);
    static void Reflect(Reflector<SkinnedMeshRenderer>& r);
};

}  // namespace pg
