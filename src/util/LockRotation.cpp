/*
 * Takes the world rotation once in Awake and writes it back on each update.
 */
#include "util/LockRotation.h"

#include "platform/core/Reflector.h"

namespace pg {

void LockRotation::Reflect(Reflector<LockRotation>& r) {
    (void)r;
}

void LockRotation::Awake() {
    rot = transform()->rotation();
}

void LockRotation::Update() {
    transform()->SetRotation(rot);
}

}  // namespace pg
