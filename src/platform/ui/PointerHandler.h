#pragma once
#include "platform/core/Math.h"

namespace pg {

// What a pointer event carries; positions are screen pixels from the bottom-left corner.
struct PointerEventData {
    Vec2 position{0.0f};
    Vec2 delta{0.0f};          // movement since the previous frame
    Vec2 pressPosition{0.0f};  // where the current press began
};

// A component that takes pointer events implements this beside Component. The event system
// sends each event to every enabled handler on the object that was hit (the nearest object
// with a handler at or above the topmost raycast target).
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void OnPointerEnter(const PointerEventData& e) { (void)e; }
    virtual void OnPointerExit(const PointerEventData& e) { (void)e; }
    virtual void OnPointerDown(const PointerEventData& e) { (void)e; }
    virtual void OnPointerUp(const PointerEventData& e) { (void)e; }
    // Release over the object that took the press.
    virtual void OnPointerClick(const PointerEventData& e) { (void)e; }
    // Every frame the pointer moves while held, to the object that took the press.
    virtual void OnDrag(const PointerEventData& e) { (void)e; }
};

}  // namespace pg
