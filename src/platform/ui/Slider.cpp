/*
 * Keeps a slider's value within its limits, maps pointer positions to values and shows the value
 * through the anchors of the fill and handle. A press or drag goes through DragTo to SetValue,
 * which stores the clamped value, updates the anchors and then notifies listeners of a change.
 * Update also rewrites the anchors, so limits or a direction changed directly on the fields show
 * without a setter call.
 */
#include "platform/ui/Slider.h"

#include "platform/core/GameObject.h"
#include "platform/core/Reflector.h"
#include "platform/core/Transform.h"
#include "platform/ui/RectTransform.h"

namespace pg {

void Slider::Reflect(Reflector<Slider>& r) {
    r.Base<Selectable>();
    r.Field("fillRect", &Slider::fillRect);
    r.Field("handleRect", &Slider::handleRect);
    r.Field("direction", &Slider::direction);
    r.Field("minValue", &Slider::minValue);
    r.Field("maxValue", &Slider::maxValue);
    r.Field("wholeNumbers", &Slider::wholeNumbers);
    r.Field("value", &Slider::value_);
    r.Field("onValueChanged", &Slider::onValueChanged);
    r.Method("SetValue", &Slider::SetValue);
}

float Slider::ClampValue(float v) const {
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    // NaN and both infinities become the lower limit, so positive infinity does not end up at the
    // top.
    if (!std::isfinite(v)) v = lo;
    v = std::clamp(v, lo, hi);
    // The second clamp keeps rounding from passing a fractional limit: with limits 0 and 2.6, a
    // value of 2.6 rounds to 3 and is brought back to 2.
    if (wholeNumbers) v = std::clamp(std::round(v), std::ceil(lo), std::floor(hi));
    return v;
}

float Slider::normalizedValue() const {
    if (minValue == maxValue) return 0.0f;
    return math::InverseLerp(minValue, maxValue, value());
}

void Slider::SetValue(float v) {
    float before = value();
    SetValueWithoutNotify(v);
    // Compares clamped values, so asking for 5 on a slider already at its maximum of 1 stays
    // silent.
    if (value() != before) onValueChanged.Invoke(value());
}

void Slider::SetValueWithoutNotify(float v) {
    value_ = ClampValue(v);
    UpdateVisuals();
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    UpdateVisuals();
}

void Slider::Update() {
    Selectable::Update();
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    float t = normalizedValue();
    bool reverse = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    int axis = direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1;
    if (RectTransform* fill = fillRect.get()) {
        Vec2 lo(0.0f), hi(1.0f);
        if (reverse) {
            lo[axis] = 1.0f - t;
        } else {
            hi[axis] = t;
        }
        fill->anchorMin = lo;
        fill->anchorMax = hi;
    }
    if (RectTransform* handle = handleRect.get()) {
        Vec2 lo(0.0f), hi(1.0f);
        // Equal anchors leave the handle's length on this axis to its sizeDelta. At t = 0.25 from
        // right to left, the handle sits at 0.75 and the fill spans 0.75 to 1.
        lo[axis] = hi[axis] = reverse ? 1.0f - t : t;
        handle->anchorMin = lo;
        handle->anchorMax = hi;
    }
}

void Slider::DragTo(const Vec2& screen) {
    RectTransform* area = nullptr;
    if (RectTransform* h = handleRect.get()) area = h->parentRectTransform();
    if (!area) {
        if (RectTransform* f = fillRect.get()) area = f->parentRectTransform();
    }
    if (!area) area = rectTransform();
    if (!area) return;
    Rect r = area->rect();
    Vec2 local = area->ScreenToLocal(screen);
    int axis = direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1;
    float size = r.size()[axis];
    if (size <= 0.0f) return;
    // Local coordinates start at the pivot, so the minimum edge is subtracted first: in an area
    // from -100 to 100, local 50 gives 0.75. Positions beyond the ends clamp to them.
    float t = math::Clamp01((local[axis] - r.min()[axis]) / size);
    if (direction == Direction::RightToLeft || direction == Direction::TopToBottom) t = 1.0f - t;
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(const PointerEventData& e) {
    // Must come first: it sets the pressed flag that dragging() needs for later OnDrag calls.
    Selectable::OnPointerDown(e);
    if (IsInteractable()) DragTo(e.position);
}

void Slider::OnDrag(const PointerEventData& e) {
    if (dragging()) DragTo(e.position);
}

}  // namespace pg
