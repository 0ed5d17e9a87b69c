/*
 * Shifts the rectangle each frame from its rest position by the safe insets, weighted by its
 * anchors.
 */
#include "ui/SafeAreaAnchor.h"

#include "platform/core/Reflector.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace pg {

void SafeAreaAnchor::Reflect(Reflector<SafeAreaAnchor>&) {}

void SafeAreaAnchor::Update() {
    auto* rect = GetComponent<RectTransform>();
    Canvas* canvas = GetComponentInParent<Canvas>();
    if (!rect || !canvas) return;
    const float scale = canvas->scaleFactor();
    if (scale <= 0.0f) return;
    // Moved by someone else since (the notched layout of CanvasManager): that is the new rest.
    if (!rest_ || rect->anchoredPosition != placed_) rest_ = rect->anchoredPosition;
    const Screen::Insets& safe = Screen::safeInsets();
    const Vec2 anchor = (rect->anchorMin + rect->anchorMax) * 0.5f;
    // Insets are in pixels, positions in canvas units. With anchor x 1, a right inset of 40 and
    // scale 2, the shift is -40 pixels, so the button moves 20 units left.
    const Vec2 shift(safe.left * (1.0f - anchor.x) - safe.right * anchor.x,
                     safe.bottom * (1.0f - anchor.y) - safe.top * anchor.y);
    const Vec2 at = *rest_ + shift / scale;
    // Remembered so that the next frame can tell this move from another's; otherwise the shift
    // would be added again every frame.
    placed_ = at;
    if (rect->anchoredPosition != at) rect->anchoredPosition = at;
}

}  // namespace pg
