#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/core/EngineService.h"
#include "platform/core/FrameProfile.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/Random.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/SceneManager.h"
#include "platform/core/TemplateLibrary.h"

namespace pg {

class Component;
class GameObject;
class StoredSettings;

struct EngineDesc {
    std::string assetsRoot = "assets";
    // Folder of the stored settings and other data; empty keeps settings in memory only.
    std::string dataDir;
    bool headless = true;
    // The random source's seed; without one a headless engine starts from the fixed default
    // (repeatable) and a player's from the clock.
    std::optional<uint64_t> seed;
};

// Owns the objects of every loaded scene and runs the frame. The frame function lists the
// stages in order; each is timed into the profile.
class Engine {
public:
    static Engine* instance;

    explicit Engine(EngineDesc desc = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // One frame of realSeconds of wall time (the headless runner passes its fixed step).
    void Frame(float realSeconds);
    void RunFrames(int count, float realSeconds = 1.0f / 60.0f);

    // Makes one of the engine layer's own services for a new engine.
    using ServiceMaker = std::unique_ptr<EngineService> (*)(Engine& engine);
    // The services every engine makes at start, in this order, before any component can ask
    // for one (the engine layer sets them when it registers its types).
    static void SetBuiltInServices(std::vector<ServiceMaker> makers);

    template <class T>
    T* AddService(std::unique_ptr<T> service) {
        T* raw = service.get();
        services_.push_back(std::move(service));
        return raw;
    }
    // Puts service in old's place in the order (tests and runners swap a device backend).
    template <class T>
    T* ReplaceService(EngineService* old, std::unique_ptr<T> service) {
        T* raw = service.get();
        ReplaceServiceSlot(old, std::move(service));
        return raw;
    }
    template <class T>
    T* GetService() const {
        for (const auto& s : services_) {
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        }
        return nullptr;
    }
    void RemoveService(EngineService* service);
    // The services' names in the order they join each stage.
    std::vector<std::string> serviceNames() const;

    SceneManager& scenes() { return scenes_; }
    RoutineScheduler& routines() { return routines_; }
    TemplateLibrary& templates() { return templates_; }
    Input& input() { return input_; }
    FrameProfile& profile() { return profile_; }
    Random& random() { return random_; }
    StoredSettings& settings();
    const EngineDesc& desc() const { return desc_; }
    const std::string& assetsRoot() const { return desc_.assetsRoot; }

    // The app went to the background or came back: components and services hear it.
    void NotifyApplicationPause(bool paused);
    bool paused() const { return paused_; }

    // Every object of the loaded scenes in creation order (the stable order of queries).
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return owned_; }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;

    // Removes an object tree now, running OnDisable and OnDestroy (scene unloads use it).
    void DestroyImmediate(GameObject* object);
    // Removes several trees at once, in one pass over the engine's lists: for objects that
    // never woke (a discarded file), whose hooks cannot reach one another.
    void DestroyImmediate(const std::vector<GameObject*>& objects);

private:
    friend class GameObject;
    friend class Object;
    friend class Component;
    friend class SceneManager;
    friend class Instantiator;
    friend class SceneLoader;
    friend class TemplateLibrary;

    // A null scene makes a template prototype (in no scene, never unloaded).
    GameObject* CreateObject(std::string name, Scene* scene);
    void AdoptObject(std::unique_ptr<GameObject> object);
    void AwakenComponent(Component* c);
    void RegisterComponent(Component* c);
    void UnregisterComponent(Component* c);
    void QueueDestroy(Object* object);

    void ReplaceServiceSlot(EngineService* old, std::unique_ptr<EngineService> service);
    void RunStarts();
    void RunFixedSteps();
    void RunHook(std::vector<Component*>& list, uint32_t hook, void (Component::*fn)());
    void ProcessDestroyQueue();
    void DestroyTree(GameObject* object);
    void DestroyTrees(const std::vector<GameObject*>& roots);
    void DestroyComponentNow(Component* c);
    void CompactLists();

    static std::vector<ServiceMaker> builtInServices_;

    EngineDesc desc_;
    // The objects of the removal pass under way, so that a hook inside it cannot free them.
    std::unordered_set<const GameObject*>* dyingNow_ = nullptr;
    std::vector<std::unique_ptr<EngineService>> services_;
    SceneManager scenes_;
    RoutineScheduler routines_;
    TemplateLibrary templates_;
    Input input_;
    FrameProfile profile_;
    Random random_;
    std::unique_ptr<StoredSettings> settings_;

    std::vector<std::unique_ptr<GameObject>> owned_;
    std::vector<Component*> startPending_;
    std::vector<Component*> updateList_;
    std::vector<Component*> fixedList_;
    std::vector<Component*> lateList_;
    // Ids, not pointers: a scene unload may free a queued object before the end of the frame.
    std::vector<ObjectId> destroyQueue_;
    // The hook list whose pass is under way, if any.
    std::vector<Component*>* hookPass_ = nullptr;
    bool listsDirty_ = false;
    bool paused_ = false;
    double fixedAccumulator_ = 0.0;
};

template <class T>
std::vector<T*> Engine::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (const auto& owned : owned_) {
        GameObject* go = owned.get();
        if (go->dormant() || (!includeInactive && !go->activeInHierarchy())) continue;
        for (const auto& c : go->components()) {
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        }
    }
    return out;
}

template <class T>
T* Engine::FindObjectOfType(bool includeInactive) const {
    for (const auto& owned : owned_) {
        GameObject* go = owned.get();
        if (go->dormant() || (!includeInactive && !go->activeInHierarchy())) continue;
        for (const auto& c : go->components()) {
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        }
    }
    return nullptr;
}

// Shorthands in the style of the game code.
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    return Engine::instance->FindObjectsOfType<T>(includeInactive);
}
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    return Engine::instance->FindObjectOfType<T>(includeInactive);
}

}  // namespace pg
