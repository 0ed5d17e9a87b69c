/*
 * Destroys its object when a collider tagged Player enters; the tag is read on the collider
 * itself, not on its root.
 */
#include "level/DestroyOnTriggerEnterPlayer.h"

#include "platform/core/Reflector.h"
#include "platform/physics/Collider.h"

namespace pg {

void DestroyOnTriggerEnterPlayer::Reflect(Reflector<DestroyOnTriggerEnterPlayer>&) {}

void DestroyOnTriggerEnterPlayer::OnTriggerEnter(Collider* other) {
    if (other && other->CompareTag("Player")) Object::Destroy(gameObject());
}

}  // namespace pg
