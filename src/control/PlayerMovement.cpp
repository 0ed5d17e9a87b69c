/*
 * Replaces the inherited Start and Update: one caches the body once the steering check passes, the
 * other stores the current rotation in initialRotation at pointer release.
 */
#include "control/PlayerMovement.h"

#include "control/InputController.h"
#include "platform/core/Reflector.h"
#include "platform/physics/Rigidbody.h"

namespace pg {

void PlayerMovement::Reflect(Reflector<PlayerMovement>& r) {
    r.Base<YRotationPlayerMovement>();
}

void PlayerMovement::Start() {
    if (!InputController::CheckSteeredObject(*this)) return;
    rb = GetComponent<Rigidbody>();
}

void PlayerMovement::Update() {
    if (Input::GetPointerUp()) initialRotation = transform()->rotation();
}

}  // namespace pg
