#include "ui/MenuLift.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "ads/AdSafeArea.h"
#include "platform/core/Reflector.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace pg {

void MenuLift::Reflect(Reflector<MenuLift>& r) {
    r.Field("bottomGap", &MenuLift::bottomGap);
    r.Field("topReserve", &MenuLift::topReserve);
}

void MenuLift::Update() {
    Canvas* canvas = GetComponentInParent<Canvas>();
    if (!canvas) return;
    const float scale = canvas->scaleFactor();
    if (scale <= 0.0f) return;
    // The menu fills its canvas; heights below are from its middle.
    const float height = static_cast<float>(Screen::height()) / scale;
    auto fromMiddle = [height](const RectTransform* rt) {
        return (rt->anchorMin.y - 0.5f) * height;
    };

    std::vector<RectTransform*> items;
    float lowest = std::numeric_limits<float>::max();
    float highest = std::numeric_limits<float>::lowest();
    for (Transform* child : transform()->children()) {
        auto* rt = child->GetComponent<RectTransform>();
        // The centred column only: a corner button (settings) and stretched panels stay.
        if (!rt || rt->anchorMin != rt->anchorMax || rt->anchorMin.x != 0.5f) continue;
        // Read once: later frames see the moved place, not the laid-out one.
        Rest& rest =
            rest_.try_emplace(rt, Rest{rt->anchoredPosition, child->localScale()}).first->second;
        items.push_back(rt);
        if (!child->gameObject()->activeSelf()) continue;
        const float h = rt->sizeDelta.y * rest.scale.y;
        const float y = fromMiddle(rt) + rest.position.y;
        lowest = std::min(lowest, y - h * rt->pivot.y);
        highest = std::max(highest, y + h * (1.0f - rt->pivot.y));
    }
    if (items.empty()) return;

    const float floor = -height * 0.5f + AdSafeArea::CoveredBottom() / scale + bottomGap;
    const float ceiling = height * 0.5f - topReserve - Screen::safeInsets().top / scale;
    // A map of the rest layout's heights onto the room: y -> y * zoom + lift.
    float zoom = 1.0f, lift = 0.0f;
    if (lowest < floor && highest > lowest) {
        zoom = std::min(1.0f, (ceiling - floor) / (highest - lowest));
        lift = floor - lowest * zoom;
    }
    for (RectTransform* rt : items) {
        const Rest& rest = rest_[rt];
        Vec2 at = rest.position;
        if (lift != 0.0f || zoom != 1.0f) {
            const float y = (fromMiddle(rt) + rest.position.y) * zoom + lift;
            at = Vec2(rest.position.x * zoom, y - fromMiddle(rt));
        }
        if (rt->anchoredPosition != at) rt->anchoredPosition = at;
        const Vec3 s = rest.scale * zoom;
        if (rt->transform()->localScale() != s) rt->transform()->SetLocalScale(s);
    }
}

}  // namespace pg
