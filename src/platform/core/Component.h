#pragma once
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace pg {

class GameObject;
class Transform;
class TypeInfo;
class Collider;
struct Collision;
template <class T>
class Reflector;
template <class T>
const TypeInfo& TypeOf();

// Which hooks a component type overrides; the frame loop only visits those.
enum HookBits : uint32_t {
    kHookUpdate = 1u << 0,
    kHookFixedUpdate = 1u << 1,
    kHookLateUpdate = 1u << 2,
    kHookStart = 1u << 3,
};

// Game logic lives in components. The engine calls the hooks in the order of the frame:
// Awake and OnEnable when the component comes into being (or its object is first
// activated), Start before its first Update, then FixedUpdate / Update / LateUpdate, the
// physics callbacks, OnDisable and OnDestroy. Switching a component off stops its per-frame
// hooks, not its event listeners or physics callbacks.
class Component : public Object {
public:
    static constexpr const char* kTypeName = "Component";
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(const std::string& tag) const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    virtual const TypeInfo& GetType() const = 0;

    // Routines belong to the object: removing or deactivating it ends them.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnTriggerEnter(Collider* other) { (void)other; }
    virtual void OnCollisionEnter(const Collision& collision) { (void)collision; }
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool paused) { (void)paused; }

    bool awoken() const { return awoken_; }
    bool started() const { return started_; }
    uint32_t hooks() const { return hooks_; }

protected:
    Component() = default;

private:
    friend class GameObject;
    friend class Engine;
    friend class TypeInfo;
    friend class Instantiator;
    friend class SceneLoader;

    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // OnEnable ran and OnDisable has not yet
    uint32_t hooks_ = 0;
};

}  // namespace pg

// Declares a component class: its type name for scene files and its reflection entry.
#define PG_COMPONENT(T)                              \
public:                                              \
    static constexpr const char* kTypeName = #T;     \
    const ::pg::TypeInfo& GetType() const override { \
        return ::pg::TypeOf<T>();                    \
    }                                                \
                                                     \
private:
