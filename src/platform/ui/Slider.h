#pragma once
#include "platform/core/EventList.h"
#include "platform/ui/Selectable.h"

namespace pg {

// A value between minValue and maxValue, dragged along its handle's parent rectangle (or the
// fill's parent, or its own). The fill stretches from the start to the value; the handle
// sits at the value. Both are driven through their anchors.
class Slider : public Selectable {
    PG_COMPONENT(Slider)
public:
    static void Reflect(Reflector<Slider>& r);

    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
    PG_ENUM_NAMES(Direction, Direction::LeftToRight, Direction::RightToLeft, Direction::BottomToTop,
                  Direction::TopToBottom)

    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    Direction direction = Direction::LeftToRight;
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    BasicEventList<float> onValueChanged;

    // Always inside [minValue, maxValue] and whole when asked, whatever the field holds.
    float value() const { return ClampValue(value_); }
    // Tells onValueChanged only on a change.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void SetNormalizedValue(float t) { SetValue(minValue + (maxValue - minValue) * t); }
    bool dragging() const { return isPointerDown() && IsInteractable(); }

    void OnEnable() override;
    void Update() override;
    void OnPointerDown(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;

private:
    float ClampValue(float v) const;
    void UpdateVisuals();
    void DragTo(const Vec2& screen);
    float value_ = 0.0f;
};

}  // namespace pg
