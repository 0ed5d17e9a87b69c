/*
 * Finds a tagged object, becomes its child, then applies the parts of the placement whose change
 * flags are set. If the object is missing or the parenting fails, the component turns itself off
 * and applies none of them.
 */
#include "util/SetTransformOnStart.h"

#include "platform/core/Reflector.h"

namespace pg {

void SetTransformOnStart::Reflect(Reflector<SetTransformOnStart>& r) {
    r.Field("parentTag", &SetTransformOnStart::parentTag);
    r.Field("local", &SetTransformOnStart::local);
    r.Field("changePosition", &SetTransformOnStart::changePosition);
    r.Field("position", &SetTransformOnStart::position);
    r.Field("changeRotation", &SetTransformOnStart::changeRotation);
    r.Field("rotation", &SetTransformOnStart::rotation);
    r.Field("changeScale", &SetTransformOnStart::changeScale);
    r.Field("scale", &SetTransformOnStart::scale);
}

void SetTransformOnStart::Start() {
    GameObject* parent = GameObject::FindWithTag(parentTag);
    if (!parent) {
        Log::Error("SetTransformOnStart on \"" + name() + "\" found no object tagged \"" +
                   parentTag + "\"");
        SetEnabled(false);
        return;
    }
    Transform* t = transform();
    // Parenting comes first, as the local values below are relative to the new parent. Passing
    // true keeps the world placement, so a part without its flag stays as it was.
    if (!t->SetParent(parent->transform(), true)) {
        SetEnabled(false);
        return;
    }
    Quat q = math::FromEuler(rotation);
    if (local) {
        if (changePosition) t->SetLocalPosition(position);
        if (changeRotation) t->SetLocalRotation(q);
    } else {
        if (changePosition) t->SetPosition(position);
        if (changeRotation) t->SetRotation(q);
    }
    // Scale is local in both modes.
    if (changeScale) t->SetLocalScale(scale);
}

}  // namespace pg
