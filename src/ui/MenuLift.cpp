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
    Canvas* canvas = GetComponent<Canvas>();
    if (!canvas) return;
    const float scale = canvas->scaleFactor();
    if (scale <= 0.0f) return;

    std::vector<RectTransform*> items;
    float lowest = std::numeric_limits<float>::max();
    float highest = std::numeric_limits<float>::lowest();
    for (Transform* child : transform()->children()) {
        auto* rt = child->GetComponent<RectTransform>();
        if (!rt || rt->anchorMin != Vec2(0.5f) || rt->anchorMax != Vec2(0.5f)) continue;
        // Read once: later frames see the moved place, not the laid-out one.
        Rest& rest = rest_.try_emplace(rt, Rest{rt->anchoredPosition, child->localScale()})
                         .first->second;
        items.push_back(rt);
        if (!child->gameObject()->activeSelf()) continue;
        const float h = rt->sizeDelta.y * rest.scale.y;
        lowest = std::min(lowest, rest.position.y - h * rt->pivot.y);
        highest = std::max(highest, rest.position.y + h * (1.0f - rt->pivot.y));
    }
    if (items.empty()) return;

    const float half = static_cast<float>(Screen::height()) / scale * 0.5f;
    const float floor = -half + AdSafeArea::CoveredBottom() / scale + bottomGap;
    const float ceiling = half - topReserve;
    // A map of the rest layout's heights onto the room: y -> floor + (y - lowest) * zoom.
    float zoom = 1.0f, lift = 0.0f;
    if (lowest < floor && highest > lowest) {
        zoom = std::min(1.0f, (ceiling - floor) / (highest - lowest));
        lift = floor - lowest * zoom;
    }
    for (RectTransform* rt : items) {
        const Rest& rest = rest_[rt];
        const Vec2 at = lift == 0.0f && zoom == 1.0f
                            ? rest.position
                            : Vec2(rest.position.x * zoom, rest.position.y * zoom + lift);
        if (rt->anchoredPosition != at) rt->anchoredPosition = at;
        const Vec3 s = rest.scale * zoom;
        if (rt->transform()->localScale() != s) rt->transform()->SetLocalScale(s);
    }
}

}  // namespace pg
