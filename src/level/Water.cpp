#include "level/Water.h"

#include "feedback/SoundManager.h"
#include "platform/core/Reflector.h"
#include "platform/physics/Collider.h"

namespace pg {

void Water::Reflect(Reflector<Water>& r) {
    r.Field("splashTemplate", &Water::splashTemplate);
}

void Water::OnTriggerEnter(Collider* other) {
    if (!other || !other->CompareTag("Player")) return;
    Vec3 at = other->transform()->position();
    at.y = transform()->position().y;
    if (GameObject* splash = splashTemplate.get())
        Object::Instantiate(splash, at, Quat(1.0f, 0.0f, 0.0f, 0.0f));
    if (SoundManager::instance)
        SoundManager::instance->PlaySound(SoundManager::instance->waterSplash, 1.0f);
}

}  // namespace pg
