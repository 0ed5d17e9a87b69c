#pragma once
#include "platform/core/Component.h"
#include "platform/core/Enum.h"
#include "platform/core/Math.h"
#include "platform/core/PositionOwner.h"
#include "platform/ui/Rect.h"

namespace pg {

// The rectangle of a UI object, laid out in its parent's rectangle by anchors (fractions of
// the parent), a pivot (fraction of itself), an anchored position (pivot from the anchor
// point) and a size delta (size beyond the anchors' span).
//
// Every object already has a Transform, and Transform is final, so this sits beside it and
// drives the Transform's local x and y; rotation, scale and z stay the Transform's own. The
// canvas re-applies the layout of its whole tree before drawing (and before pointer events
// that need a hit test, or when objects were switched on or off since); ApplyLayout does one
// object at once for code that reads positions right after a change.
// The anchored position is the one owner of the place: a plain Transform position write
// (code, an animation's localPosition track) is taken into it, so the layout keeps it.
// Re-parenting keeps the anchored position, not the world one.
class RectTransform final : public Component, public PositionOwner {
    PG_COMPONENT(RectTransform)
public:
    static void Reflect(Reflector<RectTransform>& r);

    enum class Axis { Horizontal, Vertical };
    PG_ENUM_NAMES(Axis, Axis::Horizontal, Axis::Vertical)

    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0.0f};
    Vec2 sizeDelta{100.0f, 100.0f};

    // The rectangle in this object's local space (the pivot is the origin).
    Rect rect() const;
    // The parent's local rectangle; empty when the parent has no RectTransform.
    Rect parentRect() const;
    RectTransform* parentRectTransform() const;
    // Corners in screen pixels, counter-clockwise from bottom left.
    void GetWorldCorners(Vec2 out[4]) const;
    // Screen pixels to this rectangle's local space, and the hit test that uses it.
    Vec2 ScreenToLocal(const Vec2& screen) const;
    bool ContainsScreenPoint(const Vec2& screen) const;

    // The layout's mapping between an anchored position and the pivot's place: in the
    // parent's local space, and in screen pixels through every rectangle up to the canvas
    // (from anchors and pivots, so it holds before the next layout pass as well).
    Vec2 AnchoredToLocal(const Vec2& anchored) const;
    Vec2 LocalToAnchored(const Vec2& local) const;
    Vec2 AnchoredToScreen(const Vec2& anchored) const;
    Vec2 ScreenToAnchored(const Vec2& screen) const;
    // The pivot in screen pixels; setting it moves the anchored position and the Transform.
    Vec2 screenPosition() const { return AnchoredToScreen(anchoredPosition); }
    void SetScreenPosition(const Vec2& screen);

    // Sets the size along one axis as seen, keeping the anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Places the Transform from the parent's rectangle (no-op without a parent rectangle).
    void ApplyLayout();
    // The same given the parent's rectangle (null without one), for a layout pass that walks
    // down the tree so no rectangle is worked out twice. Returns this rectangle; `moved` tells
    // whether the Transform had to move.
    Rect ApplyLayoutIn(const Rect* parentRect, bool& moved);

    void OnLocalPositionWritten(const Vec3& localPosition) override;

private:
    // Local to screen as the layout places this object, and its parent's.
    Mat4 LayoutMatrix() const;
    Mat4 ParentLayoutMatrix() const;
    Vec2 AnchorPoint() const;
};

}  // namespace pg
