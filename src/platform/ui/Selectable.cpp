/*
 * Derives a widget's selection state from pointer flags and the event system's selected object,
 * and fades the target graphic's tint to match. The pointer handlers only set flags;
 * UpdateTransition, run from Update, reads them through currentState() and moves the tint.
 * Enabling applies the colour at once, while disabling clears the flags and the fade so that the
 * next enable starts afresh.
 */
#include "platform/ui/Selectable.h"

#include "platform/core/GameObject.h"
#include "platform/core/Reflector.h"
#include "platform/core/Time.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiEventSystem.h"

namespace pg {

void Selectable::Reflect(Reflector<Selectable>& r) {
    r.Field("interactable", &Selectable::interactable);
    r.Field("transition", &Selectable::transition);
    r.Field("targetGraphic", &Selectable::targetGraphic);
    r.Field("colors", &Selectable::colors);
    r.Method("SetInteractable", &Selectable::SetInteractable);
}

RectTransform* Selectable::rectTransform() const {
    return GetComponent<RectTransform>();
}

Selectable::SelectionState Selectable::currentState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    // Needs both flags: dragging off a held widget drops the pressed look, and coming back
    // restores it, because pointerDown_ lasts until the release.
    if (pointerDown_ && pointerInside_) return SelectionState::Pressed;
    if (pointerInside_) return SelectionState::Highlighted;
    if (UiEventSystem* events = UiEventSystem::Find();
        events && events->selectedObject() == gameObject())
        return SelectionState::Selected;
    return SelectionState::Normal;
}

Color Selectable::StateColor(SelectionState state) const {
    Color c = colors.normalColor;
    switch (state) {
        case SelectionState::Normal:
            c = colors.normalColor;
            break;
        case SelectionState::Highlighted:
            c = colors.highlightedColor;
            break;
        case SelectionState::Pressed:
            c = colors.pressedColor;
            break;
        case SelectionState::Selected:
            c = colors.selectedColor;
            break;
        case SelectionState::Disabled:
            c = colors.disabledColor;
            break;
    }
    // The multiplier scales alpha too, and each channel is capped at 1: with 2, a channel of 0.4
    // becomes 0.8 and one of 0.7 becomes 1.
    float m = colors.colorMultiplier;
    return {std::min(c.r * m, 1.0f), std::min(c.g * m, 1.0f), std::min(c.b * m, 1.0f),
            std::min(c.a * m, 1.0f)};
}

void Selectable::Awake() {
    // Like a freshly added button: tint the graphic on the same object unless told otherwise.
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
    UpdateTransition(true);
}

void Selectable::OnDisable() {
    pointerInside_ = pointerDown_ = false;
    // Asks for Normal by name, since currentState() gives Disabled whenever IsInteractable() is
    // false.
    if (Graphic* g = targetGraphic.get(); g && transition == Transition::ColorTint) {
        g->SetTint(StateColor(SelectionState::Normal));
    }
    hasTint_ = false;
}

void Selectable::Update() {
    UpdateTransition(false);
}

void Selectable::UpdateTransition(bool instant) {
    Graphic* g = targetGraphic.get();
    if (!g || transition != Transition::ColorTint) return;
    Color target = StateColor(currentState());
    if (!hasTint_ || target != fadeTo_) {
        // A fade cut short continues from the tint now showing, so the colour doesn't jump. With
        // no tint yet, both ends are the target and any t gives that colour.
        fadeFrom_ = hasTint_ ? g->tint() : target;
        fadeTo_ = target;
        fadeElapsed_ = 0.0f;
        hasTint_ = true;
    }
    fadeElapsed_ += instant ? 0.0f : Time::unscaledDeltaTime();
    // A duration of zero or less means no fade and avoids the division. With a duration of 0.2,
    // 0.05 seconds elapsed gives t = 0.25.
    float t = instant || colors.fadeDuration <= 0.0f ? 1.0f : fadeElapsed_ / colors.fadeDuration;
    g->SetTint(Color::Lerp(fadeFrom_, fadeTo_, math::Clamp01(t)));
}

void Selectable::OnPointerEnter(const PointerEventData&) {
    pointerInside_ = true;
}
void Selectable::OnPointerExit(const PointerEventData&) {
    pointerInside_ = false;
}
void Selectable::OnPointerDown(const PointerEventData&) {
    if (IsInteractable()) pointerDown_ = true;
}
void Selectable::OnPointerUp(const PointerEventData&) {
    pointerDown_ = false;
}

}  // namespace pg
