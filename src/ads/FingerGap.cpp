/*
 * Lifts the upper rectangle just far enough to clear the lower one by the gap, on enable and at
 * each update.
 */
#include "ads/FingerGap.h"

#include <algorithm>

#include "platform/core/Reflector.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace pg {

void FingerGap::Reflect(Reflector<FingerGap>& r) {
    r.Field("upper", &FingerGap::upper);
    r.Field("lower", &FingerGap::lower);
}

float FingerGap::GapPixels(float width, float height) {
    return kShortSideShare * std::min(width, height);
}

void FingerGap::Update() {
    RectTransform* rect = upper.get();
    RectTransform* other = lower.get();
    Canvas* canvas = GetComponentInParent<Canvas>();
    if (!rect || !other || !canvas || canvas->scaleFactor() <= 0.0f) return;
    // Read once, before the first lift: read again later, a lifted height would pass for the
    // laid-out one and the button could not come back down.
    if (!rested_) {
        rested_ = true;
        restY_ = rect->anchoredPosition.y;
    }
    // Both hang from the same bottom edge, so their heights compare in canvas units.
    const float gap =
        GapPixels(static_cast<float>(Screen::width()), static_cast<float>(Screen::height())) /
        canvas->scaleFactor();
    const float otherTop = other->anchoredPosition.y + other->sizeDelta.y * (1.0f - other->pivot.y);
    // With a 1000 px short side and scale 2 the gap is 60 units; a lower top at 100 and an 80 tall
    // upper with pivot 0.5 give y = 200.
    const float y = std::max(restY_, otherTop + gap + rect->sizeDelta.y * rect->pivot.y);
    if (rect->anchoredPosition.y != y) rect->anchoredPosition.y = y;
}

}  // namespace pg
