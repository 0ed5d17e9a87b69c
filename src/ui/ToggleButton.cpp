#include "ui/ToggleButton.h"

#include "platform/core/Reflector.h"

namespace pg {

void ToggleButton::Reflect(Reflector<ToggleButton>& r) {
    r.Field("onImage", &ToggleButton::onImage);
    r.Field("offImage", &ToggleButton::offImage);
    r.Field("active", &ToggleButton::active);
    r.Method("Toggle", &ToggleButton::Toggle);
}

void ToggleButton::Start() {
    active = active || Engine::instance->settings().GetInt(gameObject()->name()) == 1;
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
