/*
 * Finds a scene's top-level objects by scanning the engine's whole object list, leaving out
 * dormant objects and those with a parent.
 */
#include "platform/core/Scene.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace pg {

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> roots;
    for (const auto& go : Engine::instance->objects()) {
        if (go->scene() == this && !go->dormant() && !go->transform()->parent()) {
            roots.push_back(go.get());
        }
    }
    return roots;
}

}  // namespace pg
