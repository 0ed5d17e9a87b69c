/*
 * Keeps the active state of an object tree and the hooks of its components in step. SetActive and
 * a change of parent both go through PropagateActive, which updates the cached flag, runs hooks
 * and then descends. Dormant objects take the new flags without hooks, and Wake later runs what is
 * due. A component's enableCalled_ is set just before OnEnable and cleared just before OnDisable,
 * so a re-entrant call does not repeat a hook.
 */
#include "platform/core/GameObject.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/PositionOwner.h"
#include "platform/core/Reflector.h"
#include "platform/core/Transform.h"

namespace pg {

GameObject::GameObject(std::string name, Scene* scene) : name_(std::move(name)), scene_(scene) {
    auto t = std::make_unique<Transform>();
    transform_ = t.get();
    // The Transform is wired by hand instead of through AddComponent, and counts as awoken so that
    // no later pass awakens it.
    t->gameObject_ = this;
    t->awoken_ = true;
    components_.push_back(std::move(t));
}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, Scene* scene) {
    Engine& engine = *Engine::instance;
    return engine.CreateObject(std::move(name), scene ? scene : engine.scenes().GetActiveScene());
}

Component* GameObject::AddComponent(const TypeInfo& type) {
    if (&type == &TransformType()) return transform_;
    if (!type.create) {
        Log::Error("cannot add " + type.name + " to \"" + name_ + "\": it cannot be created");
        return nullptr;
    }
    Component* c = type.create();
    c->gameObject_ = this;
    components_.emplace_back(c);
    // If several components are position owners, the last one added wins.
    if (auto* owner = dynamic_cast<PositionOwner*>(c)) transform_->positionOwner_ = owner;
    if (!dormant_ && activeInHierarchy_) {
        Engine::instance->AwakenComponent(c);
        // Read after awakening, because the component may have been disabled, enabled or marked
        // for destruction by then.
        if (c->enabled_ && !c->enableCalled_ && !c->markedForDestroy()) {
            c->enableCalled_ = true;
            c->OnEnable();
        }
    }
    return c;
}

void GameObject::RemoveComponent(Component* c) {
    for (auto it = components_.begin(); it != components_.end(); ++it) {
        if (it->get() == c) {
            // For a component that is no position owner the cast gives null, which matches only an
            // owner that is already null. The test must come before the erase, which destroys c.
            if (dynamic_cast<PositionOwner*>(c) == transform_->positionOwner_)
                transform_->positionOwner_ = nullptr;
            components_.erase(it);
            return;
        }
    }
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    Transform* parent = transform_->parent();
    // Under an inactive parent only activeSelf_ changes, as the combined flag stays false. A root
    // is treated as having an active parent.
    PropagateActive(parent ? parent->gameObject()->activeInHierarchy_ : true);
}

void GameObject::PropagateActive(bool parentActive) {
    bool nowActive = parentActive && activeSelf_;
    // Children depend on this object only through this flag, so an unchanged flag means the whole
    // subtree can be left alone.
    if (nowActive == activeInHierarchy_) return;
    activeInHierarchy_ = nowActive;
    if (!dormant_) {
        Engine& engine = *Engine::instance;
        // Indexed, with the size read each time, because a hook may add components and so
        // invalidate iterators.
        for (size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i].get();
            if (nowActive) {
                if (!c->awoken_) engine.AwakenComponent(c);
                if (c->enabled_ && !c->enableCalled_ && activeInHierarchy_) {
                    c->enableCalled_ = true;
                    c->OnEnable();
                }
            } else if (c->enableCalled_) {
                c->enableCalled_ = false;
                c->OnDisable();
            }
        }
        if (!nowActive) engine.routines().CancelObject(this);
    }
    // A hook above may have changed the state again; children follow what holds now.
    std::vector<Transform*> children = transform_->children();
    // Walks a copy of the list, since hooks in a child may change the parent's children.
    for (Transform* child : children)
        child->gameObject()->PropagateActive(activeInHierarchy_);
}

void GameObject::RefreshActiveFlags(bool parentActive) {
    activeInHierarchy_ = parentActive && activeSelf_;
    for (Transform* child : transform_->children())
        child->gameObject()->RefreshActiveFlags(activeInHierarchy_);
}

// Clears dormant_ on the whole tree before the first hook runs, so a hook can already find the
// other objects of the tree.
void GameObject::Wake() {
    std::vector<GameObject*> tree;
    VisitTreeImpl(true, [&](const GameObject* go) {
        tree.push_back(const_cast<GameObject*>(go));
        return true;
    });
    for (GameObject* go : tree)
        go->dormant_ = false;
    Engine& engine = *Engine::instance;
    for (GameObject* go : tree) {
        // Tested when the object's turn comes, as hooks of earlier objects may have deactivated or
        // destroyed it.
        if (!go->activeInHierarchy_ || go->markedForDestroy()) continue;
        for (size_t i = 0; i < go->components_.size(); ++i) {
            Component* c = go->components_[i].get();
            if (!c->awoken_) engine.AwakenComponent(c);
            if (c->enabled_ && !c->enableCalled_ && go->activeInHierarchy_ &&
                !c->markedForDestroy()) {
                c->enableCalled_ = true;
                c->OnEnable();
            }
        }
    }
}

void GameObject::OnParentChanged() {
    Transform* parent = transform_->parent();
    // An object detached to the root keeps the scene it was in.
    if (parent && parent->gameObject()->scene_ != scene_) {
        SetSceneRecursive(parent->gameObject()->scene_);
    }
    PropagateActive(parent ? parent->gameObject()->activeInHierarchy_ : true);
}

void GameObject::SetSceneRecursive(Scene* scene) {
    scene_ = scene;
    for (Transform* child : transform_->children())
        child->gameObject()->SetSceneRecursive(scene);
}

bool GameObject::VisitTreeImpl(bool includeInactive,
                               const std::function<bool(const GameObject*)>& fn) const {
    // Returning true skips this branch but lets the walk go on with siblings; false from fn ends
    // the entire walk.
    if (!includeInactive && !activeInHierarchy_) return true;
    if (!fn(this)) return false;
    for (Transform* child : transform_->children()) {
        if (!child->gameObject()->VisitTreeImpl(includeInactive, fn)) return false;
    }
    return true;
}

GameObject* GameObject::Find(const std::string& name) {
    for (const auto& go : Engine::instance->objects()) {
        if (!go->dormant_ && go->activeInHierarchy_ && go->name_ == name) return go.get();
    }
    return nullptr;
}

GameObject* GameObject::FindWithTag(const std::string& tag) {
    for (const auto& go : Engine::instance->objects()) {
        if (!go->dormant_ && go->activeInHierarchy_ && go->tag_ == tag) return go.get();
    }
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(const std::string& tag) {
    std::vector<GameObject*> out;
    for (const auto& go : Engine::instance->objects()) {
        if (!go->dormant_ && go->activeInHierarchy_ && go->tag_ == tag) out.push_back(go.get());
    }
    return out;
}

}  // namespace pg
