/*
 * Exposes the button to reflection and sends pointer clicks through Press, where IsInteractable
 * decides whether onClick fires.
 */
#include "platform/ui/Button.h"

#include "platform/core/Reflector.h"

namespace pg {

void Button::Reflect(Reflector<Button>& r) {
    r.Base<Selectable>();
    r.Field("onClick", &Button::onClick);
    r.Method("Press", &Button::Press);
}

void Button::Press() {
    if (IsInteractable()) onClick.Invoke();
}

void Button::OnPointerClick(const PointerEventData&) {
    Press();
}

}  // namespace pg
