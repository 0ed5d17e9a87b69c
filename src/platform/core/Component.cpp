/*
 * Gives components access to their owning object and forwards routine calls to the engine's
 * scheduler. SetEnabled keeps OnEnable and OnDisable paired by means of enableCalled_.
 */
#include "platform/core/Component.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace pg {

Component::~Component() = default;

Transform* Component::transform() const {
    return gameObject_ ? gameObject_->transform() : nullptr;
}

// Needs an owning object, as do tag and CompareTag; transform() alone returns null without one.
const std::string& Component::name() const {
    return gameObject_->name();
}
const std::string& Component::tag() const {
    return gameObject_->tag();
}
bool Component::CompareTag(const std::string& t) const {
    return gameObject_->CompareTag(t);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_ && gameObject_->activeInHierarchy() && !gameObject_->dormant();
}

void Component::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    // The new flag is already stored; only the hook calls are skipped here.
    if (!gameObject_ || gameObject_->dormant() || !awoken_ || !gameObject_->activeInHierarchy())
        return;
    if (enabled && !enableCalled_) {
        // Set before the hook, so an OnEnable that switches the component off again still gets its
        // OnDisable.
        enableCalled_ = true;
        OnEnable();
    } else if (!enabled && enableCalled_) {
        enableCalled_ = false;
        OnDisable();
    }
}

RoutineHandle Component::StartRoutine(Routine routine) {
    // The routine is registered under this component, the key StopAllRoutines uses.
    return Engine::instance->routines().Start(this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) {
    Engine::instance->routines().Stop(handle);
}

void Component::StopAllRoutines() {
    Engine::instance->routines().StopAll(this);
}

}  // namespace pg
