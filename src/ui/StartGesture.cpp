/*
 * Decides at the moment of the press whether it belongs to the listener, and times it on the
 * unscaled clock until release.
 */
#include "ui/StartGesture.h"

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiEventSystem.h"

namespace pg {

bool StartGesture::TakenElsewhere(const Component* listener) {
    UiEventSystem* ui = UiEventSystem::Find();
    if (ui && ui->pressBeganOnPanel()) return true;
    GameObject* pressed = ui ? ui->pressedObject() : nullptr;
    Canvas* theirs = pressed ? pressed->GetComponentInParent<Canvas>() : nullptr;
    Canvas* mine = listener->GetComponentInParent<Canvas>();
    // Root canvases are compared, so canvases nested under one root count as the same screen. A
    // press on no widget is not taken elsewhere.
    return theirs && mine && theirs->rootCanvas() != mine->rootCanvas();
}

void StartGesture::Follow(const Component* listener) {
    if (Input::GetPointerDown()) {
        // Settled only on the press frame; sliding onto another widget later does not change it.
        owned_ = !TakenElsewhere(listener);
        downAt_ = Time::unscaledTime();
    } else if (!Input::GetPointer()) {
        owned_ = false;
    }
}

double StartGesture::heldSeconds() const {
    return owned_ && Input::GetPointer() ? Time::unscaledTime() - downAt_ : 0.0;
}

}  // namespace pg
