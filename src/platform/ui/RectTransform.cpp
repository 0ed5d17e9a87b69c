#include "platform/ui/RectTransform.h"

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

void RectTransform::ApplyLayout() {
    if (!parentRectTransform()) return;
    Rect pr = parentRect();
    Vec2 anchorPoint = anchorMin + (anchorMax - anchorMin) * pivot;
    Vec2 p = pr.min() + pr.size() * anchorPoint + anchoredPosition;
    Transform* t = transform();
    Vec3 current = t->localPosition();
    // Only touch the Transform on a change so its version stays a cheap change signal.
    if (current.x != p.x || current.y != p.y) t->SetLocalPosition({p.x, p.y, current.z});
}

}  // namespace pg
