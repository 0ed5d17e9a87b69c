/*
 * Keeps an on/off state and its graphic in step. Clicks go through SetIsOn, which updates the
 * graphic before telling listeners, so they see the new state.
 */
#include "platform/ui/Toggle.h"

#include "platform/core/Reflector.h"

namespace pg {

void Toggle::Reflect(Reflector<Toggle>& r) {
    r.Base<Selectable>();
    r.Field("isOn", &Toggle::isOn_);
    r.Field("graphic", &Toggle::graphic);
    r.Field("onValueChanged", &Toggle::onValueChanged);
    r.Method("SetIsOn", &Toggle::SetIsOn);
}

void Toggle::SetIsOn(bool on) {
    if (on == isOn_) return;
    SetIsOnWithoutNotify(on);
    onValueChanged.Invoke(isOn_);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn_ = on;
    ShowGraphic();
}

void Toggle::ShowGraphic() {
    // Acts only on a difference, so the call from Update each frame costs little when nothing
    // changed.
    if (Graphic* g = graphic.get(); g && g->enabled() != isOn_) g->SetEnabled(isOn_);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    ShowGraphic();
}

void Toggle::Update() {
    Selectable::Update();
    ShowGraphic();  // scene data or an animation may have written the field
}

void Toggle::OnPointerClick(const PointerEventData&) {
    if (IsInteractable()) SetIsOn(!isOn_);
}

}  // namespace pg
