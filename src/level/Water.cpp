/*
 * Splashes at the water's surface when a "Player" collider enters and records water as the cause
 * of a possible fail. Update then follows the part that entered last and, once it is past the
 * strip, turns the cause back into a plain fall.
 */
#include "level/Water.h"

#include "feedback/SoundManager.h"
#include "flow/PlayManager.h"
#include "platform/core/Reflector.h"
#include "platform/physics/BoxCollider.h"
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
    if (PlayManager* pm = PlayManager::instance) {
        pm->NoteFailCause(FailReason::Water);
        wader_ = other->transform();
    }
}

void Water::Update() {
    Transform* part = wader_.get();
    PlayManager* pm = PlayManager::instance;
    if (!part || !pm) return;
    // The engine reports no exits: the strip is left once the part is past its far edge.
    auto* box = GetComponent<BoxCollider>();
    const float halfLength = box ? box->size.z * 0.5f * transform()->lossyScale().z : 1.5f;
    // With a half length of 1.5 and a centre at z 100, the part counts as through from about
    // 101.8.
    if (transform()->position().z + halfLength + 0.3f > part->position().z) return;
    wader_ = nullptr;
    // A cause noted by something else in the meantime is kept.
    if (pm->failReason == FailReason::Water) pm->NoteFailCause(FailReason::Fell);
}

}  // namespace pg
