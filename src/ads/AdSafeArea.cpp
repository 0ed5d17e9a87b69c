#include "ads/AdSafeArea.h"

#include <algorithm>

#include "ads/AdManager.h"
#include "platform/core/Reflector.h"
#include "platform/publisher/Tessaly.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace pg {

void AdSafeArea::Reflect(Reflector<AdSafeArea>&) {}

float AdSafeArea::CoveredBottom() {
    float banner = AdManager::instance ? AdManager::instance->bannerAdHeight : 0.0f;
    // The banner stands on the home indicator's strip, not over it.
    return std::max(Screen::safeInsets().bottom + banner, Tessaly::ConsentBannerTop());
}

void AdSafeArea::Update() {
    auto* rect = GetComponent<RectTransform>();
    Canvas* canvas = GetComponentInParent<Canvas>();
    if (!rect || !canvas) return;
    float scale = canvas->scaleFactor();
    if (scale <= 0.0f) return;
    const Screen::Insets& safe = Screen::safeInsets();
    const float top = safe.top / scale, bottom = CoveredBottom() / scale;
    const float left = safe.left / scale, right = safe.right / scale;
    // Stretched over the parent, pivot in the middle: each edge in by its inset.
    rect->anchorMin = Vec2(0.0f);
    rect->anchorMax = Vec2(1.0f);
    rect->pivot = Vec2(0.5f);
    rect->sizeDelta = Vec2(-(left + right), -(top + bottom));
    rect->anchoredPosition = Vec2((left - right) * 0.5f, (bottom - top) * 0.5f);
}

}  // namespace pg
