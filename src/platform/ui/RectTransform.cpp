#include "platform/ui/RectTransform.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Reflector.h"
#include "platform/core/Transform.h"

namespace pg {

void RectTransform::Reflect(Reflector<RectTransform>& r) {
    r.Field("anchorMin", &RectTransform::anchorMin);
    r.Field("anchorMax", &RectTransform::anchorMax);
    r.Field("pivot", &RectTransform::pivot);
    r.Field("anchoredPosition", &RectTransform::anchoredPosition);
    r.Field("sizeDelta", &RectTransform::sizeDelta);
}

RectTransform* RectTransform::parentRectTransform() const {
    Transform* p = transform()->parent();
    return p ? p->gameObject()->GetComponent<RectTransform>() : nullptr;
}

Rect RectTransform::parentRect() const {
    RectTransform* p = parentRectTransform();
    return p ? p->rect() : Rect{};
}

Rect RectTransform::rect() const {
    Vec2 size = parentRect().size() * (anchorMax - anchorMin) + sizeDelta;
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

void RectTransform::GetWorldCorners(Vec2 out[4]) const {
    Rect r = rect();
    const Mat4& m = transform()->localToWorldMatrix();
    const Vec2 local[4] = {r.min(), {r.x + r.width, r.y}, r.max(), {r.x, r.y + r.height}};
    for (int i = 0; i < 4; ++i)
        out[i] = Vec2(m * Vec4(local[i], 0.0f, 1.0f));
}

Vec2 RectTransform::ScreenToLocal(const Vec2& screen) const {
    // UI lies in the z = 0 plane of each rectangle; the overlay has no perspective.
    Vec4 p = transform()->worldToLocalMatrix() * Vec4(screen, transform()->position().z, 1.0f);
    return Vec2(p);
}

bool RectTransform::ContainsScreenPoint(const Vec2& screen) const {
    return rect().Contains(ScreenToLocal(screen));
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    int i = axis == Axis::Horizontal ? 0 : 1;
    sizeDelta[i] = size - parentRect().size()[i] * (anchorMax[i] - anchorMin[i]);
}

// Where the pivot sits at anchored position zero, in the parent's local space (the origin
// without a parent rectangle, where the Transform alone places the object).
Vec2 RectTransform::AnchorPoint() const {
    if (!parentRectTransform()) return Vec2(0.0f);
    Rect pr = parentRect();
    return pr.min() + pr.size() * (anchorMin + (anchorMax - anchorMin) * pivot);
}

Vec2 RectTransform::AnchoredToLocal(const Vec2& anchored) const {
    return AnchorPoint() + anchored;
}

Vec2 RectTransform::LocalToAnchored(const Vec2& local) const {
    return local - AnchorPoint();
}

Mat4 RectTransform::ParentLayoutMatrix() const {
    if (RectTransform* p = parentRectTransform()) return p->LayoutMatrix();
    Transform* parent = transform()->parent();
    return parent ? parent->localToWorldMatrix() : Mat4(1.0f);
}

Mat4 RectTransform::LayoutMatrix() const {
    const Transform* t = transform();
    if (!parentRectTransform()) return t->localToWorldMatrix();
    Vec3 local(AnchoredToLocal(anchoredPosition), t->localPosition().z);
    return math::AffineMultiply(ParentLayoutMatrix(),
                                math::TRS(local, t->localRotation(), t->localScale()));
}

Vec2 RectTransform::AnchoredToScreen(const Vec2& anchored) const {
    Vec3 local(AnchoredToLocal(anchored), transform()->localPosition().z);
    return Vec2(ParentLayoutMatrix() * Vec4(local, 1.0f));
}

// The exact inverse of AnchoredToScreen: the local x and y (at this object's own local z)
// whose screen x and y are the point. The overlay draws without perspective, so it is the
// parent matrix's 2 x 2 part undone.
Vec2 RectTransform::ScreenToAnchored(const Vec2& screen) const {
    Mat4 m = ParentLayoutMatrix();
    glm::mat2 a{Vec2(m[0]), Vec2(m[1])};
    // A rectangle scaled to nothing covers no point: stay where it is.
    if (std::abs(glm::determinant(a)) < 1e-12f)
        return LocalToAnchored(Vec2(transform()->localPosition()));
    Vec2 origin(m * Vec4(0.0f, 0.0f, transform()->localPosition().z, 1.0f));
    return LocalToAnchored(glm::inverse(a) * (screen - origin));
}

void RectTransform::SetScreenPosition(const Vec2& screen) {
    Vec2 anchored = ScreenToAnchored(screen);
    if (!parentRectTransform()) {
        // No layout: the Transform alone places the object.
        Transform* t = transform();
        t->SetLocalPositionFromOwner({anchored, t->localPosition().z});
        return;
    }
    anchoredPosition = anchored;
    ApplyLayout();
}

void RectTransform::ApplyLayout() {
    RectTransform* parent = parentRectTransform();
    if (!parent) return;
    Rect pr = parent->rect();
    bool moved = false;
    ApplyLayoutIn(&pr, moved);
}

Rect RectTransform::ApplyLayoutIn(const Rect* parentRect, bool& moved) {
    moved = false;
    // The same sums as rect() and AnchorPoint(), so the results match them to the bit.
    Vec2 parentSize = parentRect ? parentRect->size() : Vec2(0.0f);
    Vec2 size = parentSize * (anchorMax - anchorMin) + sizeDelta;
    Rect own{-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    if (!parentRect) return own;
    Vec2 p = parentRect->min() +
             parentRect->size() * (anchorMin + (anchorMax - anchorMin) * pivot) + anchoredPosition;
    Transform* t = transform();
    Vec3 current = t->localPosition();
    // Only touch the Transform on a change so its version stays a cheap change signal.
    if (current.x != p.x || current.y != p.y) {
        t->SetLocalPositionFromOwner({p.x, p.y, current.z});
        moved = true;
    }
    return own;
}

void RectTransform::OnLocalPositionWritten(const Vec3& localPosition) {
    // Without a parent rectangle there is no layout to undo the write.
    if (parentRectTransform()) anchoredPosition = LocalToAnchored(Vec2(localPosition));
}

}  // namespace pg
