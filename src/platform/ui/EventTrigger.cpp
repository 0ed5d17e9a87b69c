/*
 * Registers the three event lists by name; the pointer handlers invoke them without passing the
 * event data on.
 */
#include "platform/ui/EventTrigger.h"

#include "platform/core/Reflector.h"

namespace pg {

void EventTrigger::Reflect(Reflector<EventTrigger>& r) {
    r.Field("onPointerDown", &EventTrigger::onPointerDown);
    r.Field("onPointerUp", &EventTrigger::onPointerUp);
    r.Field("onPointerClick", &EventTrigger::onPointerClick);
}

}  // namespace pg
