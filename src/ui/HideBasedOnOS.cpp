/*
 * Compares the running platform with hideOn in Awake and, on a match, destroys or deactivates the
 * object.
 */
#include "ui/HideBasedOnOS.h"

#include "platform/core/Application.h"
#include "platform/core/Reflector.h"

namespace pg {

void HideBasedOnOS::Reflect(Reflector<HideBasedOnOS>& r) {
    r.Field("hideOn", &HideBasedOnOS::hideOn);
    r.Field("destroy", &HideBasedOnOS::destroy);
}

void HideBasedOnOS::Awake() {
    // Every platform other than iOS counts as Android here.
    OS running = Application::platform() == RuntimePlatform::iOS ? OS::iOS : OS::Android;
    if (hideOn != running) return;
    if (destroy) {
        Object::Destroy(gameObject());
    } else {
        gameObject()->SetActive(false);
    }
}

}  // namespace pg
