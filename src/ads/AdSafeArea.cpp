/*
 * Each frame, turns the height covered by the publisher's panels from screen pixels into canvas
 * units and lifts the bottom edge of its rectangle by that much.
 */
#include "ads/AdSafeArea.h"

#include <algorithm>

#include "ads/AdManager.h"
#include "platform/core/Reflector.h"
#include "platform/publisher/Tessaly.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace pg {

void AdSafeArea::Reflect(Reflector<AdSafeArea>&) {}

float AdSafeArea::CoveredBottom() {
    float banner = AdManager::instance ? AdManager::instance->bannerAdHeight : 0.0f;
    return std::max(banner, Tessaly::ConsentBannerTop());
}

void AdSafeArea::Update() {
    auto* rect = GetComponent<RectTransform>();
    Canvas* canvas = GetComponentInParent<Canvas>();
    if (!rect || !canvas) return;
    float scale = canvas->scaleFactor();
    // Dividing by the canvas scale gives canvas units; a scale of zero or less yields no inset.
    float inset = scale > 0.0f ? CoveredBottom() / scale : 0.0f;
    // Stretched over the parent, pivot in the middle: lift the bottom edge only.
    rect->anchorMin = Vec2(0.0f);
    rect->anchorMax = Vec2(1.0f);
    rect->pivot = Vec2(0.5f);
    // At scale 2, 100 covered pixels give an inset of 50: an 800-unit parent leaves a height of
    // 750 with its centre raised by 25, so the rectangle spans 50 to 800 and its top stays put.
    rect->sizeDelta = Vec2(0.0f, -inset);
    rect->anchoredPosition = Vec2(0.0f, inset * 0.5f);
}

}  // namespace pg
