/*
 * Shows one scene object while the switch is on and the other while it is off; either may be left
 * unset.
 */
#include "ui/ToggleButton.h"

#include "flow/StoredFlags.h"
#include "platform/core/Reflector.h"

namespace pg {

void ToggleButton::Reflect(Reflector<ToggleButton>& r) {
    r.Field("onImage", &ToggleButton::onImage);
    r.Field("offImage", &ToggleButton::offImage);
    r.Field("active", &ToggleButton::active);
    r.Method("Toggle", &ToggleButton::Toggle);
}

void ToggleButton::Start() {
    // The stored flag can turn the switch on here but not off: an active already set in the scene
    // stays.
    active = active || StoredFlags::SwitchOn(Engine::instance->settings(), gameObject()->name());
    Show();
}

void ToggleButton::Toggle() {
    active = !active;
    Show();
}

void ToggleButton::Show() {
    if (GameObject* on = onImage.get()) on->SetActive(active);
    if (GameObject* off = offImage.get()) off->SetActive(!active);
}

}  // namespace pg
