#pragma once
#include "platform/core/Math.h"

namespace pg {

class GameObject;
class RemapTable;
class Scene;
class Transform;

// Copies object trees. Every described field is copied; a reference to an object or component
// inside the copied tree is remapped to its copy, a reference outside it is kept, and fields
// that are not described start at their defaults.
class Instantiator {
public:
    static GameObject* Instantiate(const GameObject* original, Transform* parent,
                                   const Vec3* position = nullptr, const Quat* rotation = nullptr);
    // The copy stays dormant (no hooks) until woken; remap receives original -> copy.
    static GameObject* CopyTree(const GameObject* original, Scene* scene, RemapTable& remap);
};

}  // namespace pg
