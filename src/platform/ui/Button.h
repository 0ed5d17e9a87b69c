#pragma once
#include "platform/core/EventList.h"
#include "platform/ui/Selectable.h"

namespace pg {

// Calls onClick when a press that began on it is released over it, while interactable.
class Button : public Selectable {
    PG_COMPONENT(Button)
public:
    static void Reflect(Reflector<Button>& r);

    EventList onClick;

    // A click from code, with the same checks as one from the pointer.
    void Press();
    void OnPointerClick(const PointerEventData& e) override;
};

}  // namespace pg
