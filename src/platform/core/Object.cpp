/*
 * Gives each object a slot and a generation on construction and takes them back on destruction,
 * which is what lets stale ids resolve to null. Destroy, Instantiate and DontDestroyOnLoad hold no
 * logic of their own beyond guards: they hand over to the engine, the instantiator and the scene
 * manager.
 */
#include "platform/core/Object.h"

#include "platform/core/Assert.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Instantiator.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"

namespace pg {

Object::Object() {
    auto& slots = slots_;
    auto& free = freeSlots_;
    uint32_t index;
    if (!free.empty()) {
        index = free.back();
        free.pop_back();
    } else {
        index = static_cast<uint32_t>(slots.size());
        slots.push_back({});
    }
    Slot& slot = slots[index];
    PG_ASSERT(slot.object == nullptr, "a free slot is given out once; release it only in ~Object");
    slot.object = this;
    // Generation 0 marks an invalid id, so a new slot starts at 1. The first object gets {1, 1};
    // if it dies and its slot is reused, the next holder gets {1, 2}.
    if (slot.generation == 0) slot.generation = 1;
    id_ = {index, slot.generation};
}

Object::~Object() {
    auto& slots = slots_;
    Slot& slot = slots[id_.index];
    PG_ASSERT(slot.object == this && slot.generation == id_.generation,
              "an object keeps its slot and generation until it is destroyed, once");
    slot.object = nullptr;
    // The bump happens before the slot is freed, so old ids stop matching at once; a counter that
    // wraps skips 0.
    if (++slot.generation == 0) slot.generation = 1;
    freeSlots_.push_back(id_.index);
}

void Object::Destroy(Object* object) {
    if (!object || !Engine::instance) return;
    // A component may be queued for destruction by itself, but a Transform is refused here and
    // must go with its game object.
    if (dynamic_cast<Transform*>(object)) {
        Log::Error("a Transform cannot be destroyed on its own; destroy its object");
        return;
    }
    Engine::instance->QueueDestroy(object);
}

GameObject* Object::Instantiate(const GameObject* original, Transform* parent) {
    return Instantiator::Instantiate(original, parent);
}

GameObject* Object::Instantiate(const GameObject* original, const Vec3& position,
                                const Quat& rotation, Transform* parent) {
    GameObject* copy = Instantiator::Instantiate(original, parent, &position, &rotation);
    return copy;
}

void Object::DontDestroyOnLoad(GameObject* object) {
    if (!object || !Engine::instance) return;
    Engine::instance->scenes().MoveToDontDestroy(object);
}

}  // namespace pg
