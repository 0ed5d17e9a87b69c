/*
 * Compares the root canvas of the pressed widget with the listener's own. With no event system, no
 * pressed widget or no canvas on either side, the answer is false.
 */
#include "ui/StartGesture.h"

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiEventSystem.h"

namespace pg {

bool StartGesture::TakenElsewhere(const Component* listener) {
    UiEventSystem* ui = UiEventSystem::Find();
    GameObject* pressed = ui ? ui->pressedObject() : nullptr;
    Canvas* theirs = pressed ? pressed->GetComponentInParent<Canvas>() : nullptr;
    Canvas* mine = listener->GetComponentInParent<Canvas>();
    return theirs && mine && theirs->rootCanvas() != mine->rootCanvas();
}

}  // namespace pg
