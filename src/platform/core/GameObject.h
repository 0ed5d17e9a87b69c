/*
 * Declares a scene node that owns its components and looks them up by type on itself, down its
 * tree or up through its parents. The tree searches build on the single-object lookups, and the
 * downward ones run through VisitTree, whose callback returns false to stop. Component's own
 * lookup templates are defined here because they need the complete GameObject.
 * GetComponentInParent comes last, after Transform's header, because it calls Transform's members.
 */
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/TypeInfo.h"

namespace pg {

class Scene;
class Transform;
class TypeInfo;
const TypeInfo& TransformType();

// A named node of a scene: tag, layer, active flag, one Transform and its components.
class GameObject : public Object {
public:
    static constexpr const char* kTypeName = "GameObject";

    // Creates an object in the active scene (or the given one); its components come later.
    static GameObject* Create(std::string name = "GameObject", Scene* scene = nullptr);
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(const std::string& tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    // This is the object's own switch, while activeInHierarchy also needs every ancestor to be on:
    // a child with activeSelf true under an inactive parent reports false there.
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Transform* transform() const { return transform_; }
    Scene* scene() const { return scene_; }
    // Template prototypes and objects still being loaded are dormant: no hooks, no queries.
    bool dormant() const { return dormant_; }

    template <class T>
    T* AddComponent() {
        return static_cast<T*>(AddComponent(TypeOf<T>()));
    }
    // Asking for a Transform returns the existing one, and a type that cannot be created gives
    // null. On an active object that is not dormant, awakening and OnEnable happen before this
    // returns, so values the caller sets afterwards come too late for those hooks.
    Component* AddComponent(const TypeInfo& type);

    template <class T>
    T* GetComponent() const {
        // Components sit in the order they were added, the Transform first, so the earliest match
        // wins.
        for (const auto& c : components_) {
            if (T* t = ComponentCast<T>::From(c.get())) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_) {
            if (T* t = ComponentCast<T>::From(c.get())) out.push_back(t);
        }
        return out;
    }
    // Depth first, this object first; inactive objects are skipped unless asked for.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        // Stays null if the starting object is itself inactive and inactive objects were not asked
        // for, even when it holds a T.
        T* found = nullptr;
        VisitTree(includeInactive, [&](const GameObject* go) {
            if (!found) found = go->GetComponent<T>();
            // False ends the walk at the first hit.
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        VisitTree(includeInactive, [&](const GameObject* go) {
            for (T* t : go->GetComponents<T>())
                out.push_back(t);
            return true;
        });
        return out;
    }
    template <class T>
    T* GetComponentInParent() const;

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Finds an active object by name or tag in the loaded scenes.
    static GameObject* Find(const std::string& name);
    // With several matches the first in the engine's object list is returned, or null if there is
    // none.
    static GameObject* FindWithTag(const std::string& tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag);

private:
    // Friends can reach the private constructor and flags; Instantiator, for one, fills in dormant
    // copies directly.
    friend class Engine;
    friend class Transform;
    friend class Object;
    friend class Scene;
    friend class SceneManager;
    friend class SceneLoader;
    friend class Instantiator;

    GameObject(std::string name, Scene* scene);
    template <class Fn>
    void VisitTree(bool includeInactive, Fn&& fn) const;
    // Returns false once fn has stopped the walk, which makes each caller up the recursion stop
    // too.
    bool VisitTreeImpl(bool includeInactive,
                       const std::function<bool(const GameObject*)>& fn) const;

    // Runs Awake/OnEnable or OnDisable for this tree after its active state changed.
    void PropagateActive(bool parentActive);
    // Expects the Transform to hold its new parent already: takes over that parent's scene for the
    // whole subtree, then updates the active state.
    void OnParentChanged();
    // Recomputes activeInHierarchy down the tree without hooks (dormant trees being built).
    void RefreshActiveFlags(bool parentActive);
    void SetSceneRecursive(Scene* scene);
    void Wake();
    // Destroys the component without calling OnDisable; a component that is not on this object is
    // ignored.
    void RemoveComponent(Component* c);

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    // Cached result of the parent's state and activeSelf_, so reading it needs no walk up the
    // tree.
    bool activeInHierarchy_ = true;
    bool dormant_ = false;
    Scene* scene_ = nullptr;
    // Not owning: points at the Transform held in components_.
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
};

template <class Fn>
void GameObject::VisitTree(bool includeInactive, Fn&& fn) const {
    // Wrapping the callable in std::function lets the recursion be an ordinary function in the
    // source file.
    VisitTreeImpl(includeInactive, std::function<bool(const GameObject*)>(fn));
}

// These forwards need gameObject_, which AddComponent sets only after the component is
// constructed, so a component's constructor must not call them.
template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return gameObject_->GetComponentsInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return gameObject_->GetComponentInParent<T>();
}

}  // namespace pg

#include "platform/core/Transform.h"

namespace pg {
template <class T>
T* GameObject::GetComponentInParent() const {
    // Begins with this object, not its parent, and also looks at inactive ones.
    for (Transform* t = transform_; t; t = t->parent()) {
        if (T* found = t->gameObject()->GetComponent<T>()) return found;
    }
    return nullptr;
}
}  // namespace pg
