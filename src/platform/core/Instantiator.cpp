/*
 * Copies an object tree in passes: first objects and components, then parent links, then component
 * fields. By the time fields are copied, the remap table knows every copy, so references can point
 * forwards or backwards in the tree. The copies stay dormant until Instantiate has placed the root
 * and calls Wake, so hooks meet a finished tree.
 */
#include "platform/core/Instantiator.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/ReadContext.h"
#include "platform/core/Transform.h"

namespace pg {

namespace {
// Lists parents before their children, which puts the root at index 0.
void CollectTree(const GameObject* go, std::vector<const GameObject*>& out) {
    out.push_back(go);
    for (Transform* child : go->transform()->children())
        CollectTree(child->gameObject(), out);
}
}  // namespace

GameObject* Instantiator::CopyTree(const GameObject* original, Scene* scene, RemapTable& remap) {
    Engine& engine = *Engine::instance;
    std::vector<const GameObject*> originals;
    CollectTree(original, originals);

    std::vector<GameObject*> copies;
    copies.reserve(originals.size());
    std::vector<std::pair<const Component*, Component*>> pairs;
    for (const GameObject* src : originals) {
        GameObject* dst = engine.CreateObject(src->name(), scene);
        // Must precede AddComponent, which would otherwise run hooks on components whose fields
        // are not copied yet.
        dst->dormant_ = true;
        dst->tag_ = src->tag();
        dst->layer_ = src->layer();
        dst->activeSelf_ = src->activeSelf();
        Transform* st = src->transform();
        Transform* dt = dst->transform();
        dt->localPosition_ = st->localPosition();
        dt->localRotation_ = st->localRotation();
        dt->localScale_ = st->localScale();
        remap.Add(src, dst);
        remap.Add(st, dt);
        for (const auto& c : src->components()) {
            // The new object already has its own Transform, filled in above.
            if (c.get() == st) continue;
            const TypeInfo& type = c->GetType();
            Component* copy = dst->AddComponent(type);
            // A type that cannot be created is left out of the copy; AddComponent has logged it.
            if (!copy) continue;
            copy->enabled_ = c->enabled();
            remap.Add(c.get(), copy);
            pairs.emplace_back(c.get(), copy);
        }
        copies.push_back(dst);
    }
    // Starts at 1 because the root's parent, if any, lies outside the copied tree and has no entry
    // in remap.
    for (size_t i = 1; i < originals.size(); ++i) {
        Transform* parent = originals[i]->transform()->parent();
        auto* parentCopy = static_cast<GameObject*>(remap.Map(parent->gameObject()));
        copies[i]->transform()->SetParent(parentCopy->transform(), false);
    }
    for (const auto& [src, dst] : pairs) {
        src->GetType().CopyFields(static_cast<const Component*>(src), static_cast<Component*>(dst),
                                  remap);
    }
    // The copied root has no parent yet, so it is treated as if under an active one.
    copies.front()->RefreshActiveFlags(true);
    return copies.front();
}

GameObject* Instantiator::Instantiate(const GameObject* original, Transform* parent,
                                      const Vec3* position, const Quat* rotation) {
    if (!original) {
        Log::Error("Instantiate was given no object to copy");
        return nullptr;
    }
    Engine& engine = *Engine::instance;
    Scene* scene = parent ? parent->gameObject()->scene() : engine.scenes().GetActiveScene();
    RemapTable remap;
    GameObject* copy = CopyTree(original, scene, remap);
    if (parent) {
        copy->transform()->SetParent(parent, false);
        // Replaces the flags CopyTree worked out, since the real parent may be inactive.
        copy->RefreshActiveFlags(parent->gameObject()->activeInHierarchy());
    }
    // Set after parenting and before Wake, so the hooks see the object in its final place.
    if (position) copy->transform()->SetPosition(*position);
    if (rotation) copy->transform()->SetRotation(*rotation);
    copy->Wake();
    return copy;
}

}  // namespace pg
