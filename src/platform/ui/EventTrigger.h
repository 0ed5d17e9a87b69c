#pragma once
#include "platform/core/Component.h"
#include "platform/core/EventList.h"
#include "platform/ui/PointerHandler.h"

namespace pg {

template <class T>
class Reflector;

// Event lists for raw pointer events on a UI object (a long-press button wires its press and
// release here).
class EventTrigger : public Component, public PointerHandler {
    PG_COMPONENT(EventTrigger)
public:
    static void Reflect(Reflector<EventTrigger>& r);

    EventList onPointerDown;
    EventList onPointerUp;
    EventList onPointerClick;

    void OnPointerDown(const PointerEventData&) override { onPointerDown.Invoke(); }
    void OnPointerUp(const PointerEventData&) override { onPointerUp.Invoke(); }
    void OnPointerClick(const PointerEventData&) override { onPointerClick.Invoke(); }
};

}  // namespace pg
