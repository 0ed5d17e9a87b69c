/*
 * Compares the current level number with the object's own once, in Start, and destroys the object
 * when they differ.
 */
#include "level/DestroyDependingOnLevel.h"

#include "platform/core/Reflector.h"
#include "progress/ScoreManager.h"

namespace pg {

void DestroyDependingOnLevel::Reflect(Reflector<DestroyDependingOnLevel>& r) {
    r.Field("destroyIfNotLevel", &DestroyDependingOnLevel::destroyIfNotLevel);
}

void DestroyDependingOnLevel::Start() {
    if (destroyIfNotLevel != ScoreManager::level) Object::Destroy(gameObject());
}

}  // namespace pg
