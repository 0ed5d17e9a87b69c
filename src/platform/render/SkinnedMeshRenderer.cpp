/*
 * Turns bones into world-space capsules for drawing. CollectCapsules uses the listed segments if
 * there are any and otherwise walks the hierarchy below the root bone; both routes place each
 * capsule through Between.
 */
#include "platform/render/SkinnedMeshRenderer.h"

#include "platform/core/GameObject.h"
#include "platform/core/Reflector.h"
#include "platform/core/Transform.h"

namespace pg {

void BoneSegment::Reflect(Reflector<BoneSegment>& r) {
    r.Field("bone", &BoneSegment::bone);
    r.Field("start", &BoneSegment::start);
    r.Field("end", &BoneSegment::end);
    r.Field("radius", &BoneSegment::radius);
}

void SkinnedMeshRenderer::Reflect(Reflector<SkinnedMeshRenderer>& r) {
    r.Base<Renderer>();
    r.Field("rootBone", &SkinnedMeshRenderer::rootBone);
    r.Field("bones", &SkinnedMeshRenderer::bones);
    r.Field("radius", &SkinnedMeshRenderer::radius);
    r.Field("endRadius", &SkinnedMeshRenderer::endRadius);
}

CapsuleInstance SkinnedMeshRenderer::Between(const Vec3& a, const Vec3& b, float radius) {
    CapsuleInstance c;
    Vec3 axis = b - a;
    float length = glm::length(axis);
    // Coinciding points give no direction and would divide by zero, so the turn stays identity.
    Quat turn = length > math::kEpsilon ? math::FromToRotation(Vec3(0, 1, 0), axis / length)
                                        : Quat(1, 0, 0, 0);
    // The matrix carries no scale. Points (0,0,0) and (0,2,0) give centre (0,1,0), no turn and
    // half length 1.
    c.model = math::TRS(0.5f * (a + b), turn, Vec3(1.0f));
    c.halfLength = 0.5f * length;
    c.radius = radius;
    return c;
}

void SkinnedMeshRenderer::CollectCapsules(std::vector<CapsuleInstance>& out) const {
    // Counted from what out already holds: with 10 capsules there on entry, this call stops at 42.
    size_t limit = out.size() + kMaxSegments;
    if (!bones.empty()) {
        for (const auto& seg : bones) {
            const Transform* t = seg.bone.get();
            // Skipped segments don't bring back the hierarchy walk, even if none remains.
            if (!t || !t->gameObject()->activeInHierarchy() || out.size() >= limit) continue;
            out.push_back(
                Between(t->TransformPoint(seg.start), t->TransformPoint(seg.end), seg.radius));
        }
        return;
    }
    const Transform* root = rootBone.get() ? rootBone.get() : transform();
    std::vector<const Transform*> stack{root};
    while (!stack.empty() && out.size() < limit) {
        const Transform* t = stack.back();
        stack.pop_back();
        int live = 0;
        for (const Transform* child : t->children()) {
            // An inactive child is never pushed, so its whole subtree is left out.
            if (!child->gameObject()->activeInHierarchy()) continue;
            ++live;
            if (out.size() < limit)
                out.push_back(Between(t->position(), child->position(), radius));
            stack.push_back(child);
        }
        // A bone whose children are all inactive also counts as a chain end. The root is excepted,
        // so alone it adds nothing.
        if (live == 0 && t != root && out.size() < limit) {
            out.push_back(Between(t->position(), t->position(), endRadius));
        }
    }
}

}  // namespace pg
