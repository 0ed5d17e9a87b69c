#include "util/SelfDestruct.h"

#include "platform/core/Reflector.h"

namespace pg {

void SelfDestruct::Reflect(Reflector<SelfDestruct>& r) {
    r.Field("time", &SelfDestruct::time);
}

void SelfDestruct::Start() {
    // A wait never ends in the frame it starts, so no time at all goes straight to removal.
    if (time <= 0.0f) {
        Object::Destroy(gameObject());
        return;
    }
    StartRoutine(DestroyLater());
}

Routine SelfDestruct::DestroyLater() {
    co_await WaitForSeconds{time};
    Object::Destroy(gameObject());
}

}  // namespace pg
