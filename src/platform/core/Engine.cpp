/*
 * Runs the game loop and decides when objects, components and services come and go. A component
 * enters through AwakenComponent, waits in startPending_ until RunStarts marks it started, and
 * from then on RunHook calls its hooks from the update, fixed and late lists. Those lists hold raw
 * pointers, while owned_ holds the game objects, so a dying component must be marked and its
 * entries dropped before its memory goes. QueueDestroy defers removal to the end of Frame;
 * DestroyImmediate does it on the spot, even from inside a hook pass.
 */
#include "platform/core/Engine.h"

#include <algorithm>
#include <chrono>
#include <unordered_set>

#include "platform/core/Assert.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/StoredSettings.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace pg {

Engine* Engine::instance = nullptr;
// Read only by the constructor, so SetBuiltInServices affects engines made after it, not one
// already running.
std::vector<Engine::ServiceMaker> Engine::builtInServices_;

Engine::Engine(EngineDesc desc) : desc_(std::move(desc)), scenes_(*this), templates_(*this) {
    if (instance) Log::Warning("a second engine replaces the first");
    instance = this;
    Time::Reset();
    // An explicit seed wins, even zero. Without one, a headless run repeats the same sequence and
    // a normal run differs by the clock. This reads desc_ because desc has already been moved
    // from.
    random_.Seed(desc_.seed.value_or(desc_.headless ? Random::kDefaultSeed : Random::ClockSeed()));
    for (ServiceMaker make : builtInServices_)
        services_.push_back(make(*this));
}

void Engine::SetBuiltInServices(std::vector<ServiceMaker> makers) {
    builtInServices_ = std::move(makers);
}

Engine::~Engine() {
    routines_.Clear();
    // Scene objects first (with their hooks), then template prototypes.
    std::vector<GameObject*> roots;
    // Roots are gathered first because DestroyImmediate erases from owned_, which would break a
    // loop over it. Services are cleared after the objects, so OnDisable and OnDestroy hooks still
    // run while the services exist.
    for (const auto& go : owned_) {
        if (!go->transform()->parent()) roots.push_back(go.get());
    }
    for (GameObject* root : roots) {
        if (Object::Resolve(root->instanceId())) DestroyImmediate(root);
    }
    owned_.clear();
    services_.clear();
    if (instance == this) instance = nullptr;
}

// Made on first use. Frame tests settings_ directly instead of calling this, so a game that stores
// nothing never opens a store.
StoredSettings& Engine::settings() {
    if (!settings_) settings_ = std::make_unique<StoredSettings>(desc_.dataDir);
    return *settings_;
}

void Engine::RemoveService(EngineService* service) {
    services_.erase(std::remove_if(services_.begin(), services_.end(),
                                   [service](const auto& s) { return s.get() == service; }),
                    services_.end());
}

void Engine::ReplaceServiceSlot(EngineService* old, std::unique_ptr<EngineService> service) {
    // Replacing in place keeps the service's turn in the frame loops, which follow the order of
    // services_. A null or unknown old service means the new one is appended and runs last.
    auto it = std::find_if(services_.begin(), services_.end(),
                           [old](const auto& s) { return old && s.get() == old; });
    if (it == services_.end()) {
        services_.push_back(std::move(service));
    } else {
        *it = std::move(service);
    }
}

std::vector<std::string> Engine::serviceNames() const {
    std::vector<std::string> names;
    for (const auto& s : services_)
        names.emplace_back(s->serviceName());
    return names;
}

GameObject* Engine::CreateObject(std::string name, Scene* scene) {
    owned_.push_back(std::unique_ptr<GameObject>(new GameObject(std::move(name), scene)));
    return owned_.back().get();
}

void Engine::AwakenComponent(Component* c) {
    // Set before Awake runs, because teardown calls OnDestroy only on awoken components.
    // Registering before Awake also lists this component ahead of those awakened from inside its
    // Awake.
    c->awoken_ = true;
    RegisterComponent(c);
    c->Awake();
}

void Engine::RegisterComponent(Component* c) {
    uint32_t h = c->hooks_;
    if (h & kHookUpdate) updateList_.push_back(c);
    if (h & kHookFixedUpdate) fixedList_.push_back(c);
    if (h & kHookLateUpdate) lateList_.push_back(c);
    // Components without a Start hook wait here too: RunStarts is what sets started_, and RunHook
    // skips a component until it is set.
    startPending_.push_back(c);
}

void Engine::UnregisterComponent(Component*) {
    // Only notes that the lists need closing up. CompactLists recognises dead entries by their
    // destroy mark, not by a pointer passed here.
    listsDirty_ = true;
}

void Engine::QueueDestroy(Object* object) {
    if (object->markedForDestroy_) return;
    object->markedForDestroy_ = true;
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        // The whole tree is going; mark it so that queries and hooks can tell.
        std::vector<Transform*> stack(go->transform()->children());
        while (!stack.empty()) {
            Transform* t = stack.back();
            stack.pop_back();
            t->gameObject()->markedForDestroy_ = true;
            for (Transform* c : t->children())
                stack.push_back(c);
        }
    }
    // Only the top object is queued, since DestroyTree visits the descendants itself. They are
    // marked above, so a later QueueDestroy on one of those game objects returns early.
    destroyQueue_.push_back(object->instanceId());
}

void Engine::NotifyApplicationPause(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    for (auto& s : services_)
        s->OnApplicationPause(paused);
    // Handlers may create or destroy objects, which would disturb a loop over owned_, so targets
    // are collected first. The active check is repeated at the call because an earlier handler may
    // have disabled a later target.
    std::vector<Ref<Component>> targets;
    for (const auto& go : owned_) {
        if (go->dormant() || !go->activeInHierarchy()) continue;
        for (const auto& c : go->components())
            targets.emplace_back(c.get());
    }
    for (auto& ref : targets) {
        if (Component* c = ref.get(); c && c->isActiveAndEnabled()) c->OnApplicationPause(paused);
    }
}

void Engine::Frame(float realSeconds) {
    using Clock = std::chrono::steady_clock;
    size_t stage = 0;
    auto mark = Clock::now();
    // Records the time since the previous mark under the next stage number, so the order of these
    // calls fixes the numbering.
    auto timed = [&](const char* name) {
        auto now = Clock::now();
        profile_.Record(stage++, name,
                        std::chrono::duration<double, std::micro>(now - mark).count());
        mark = now;
    };

    realSeconds = std::max(realSeconds, 0.0f);
    ++Time::frameCount_;
    Time::unscaledDeltaTime_ = realSeconds;
    Time::unscaledTime_ += realSeconds;
    // The cap applies after scaling and to game time only: with a cap of 0.1, a 0.5 s frame at
    // scale 2 gives min(1.0, 0.1) = 0.1, while unscaled time still advances by 0.5.
    Time::deltaTime_ = std::min(realSeconds * Time::timeScale_, Time::maximumDeltaTime_);
    Time::time_ += Time::deltaTime_;

    for (auto& s : services_)
        s->PollInput();
    input_.BeginFrame();
    timed("input");
    scenes_.FinishPendingLoads();
    timed("scene loads");
    // By index: a click may add a service (the first sound, physics) while this runs.
    for (size_t i = 0; i < services_.size(); ++i)
        services_[i]->DispatchUiEvents();
    timed("ui events");
    // Starts come before the fixed steps and updates, so a component started here gets its first
    // Update in this same frame.
    RunStarts();
    timed("start");
    RunFixedSteps();
    timed("fixed steps");
    RunHook(updateList_, kHookUpdate, &Component::Update);
    timed("update");
    routines_.ResumeFrameWaits();
    timed("routines");
    RunHook(lateList_, kHookLateUpdate, &Component::LateUpdate);
    timed("late update");
    for (auto& s : services_)
        s->AfterLateUpdate();
    timed("after late update");
    for (auto& s : services_)
        s->Render();
    timed("render");
    routines_.ResumeEndOfFrame();
    for (auto& s : services_)
        s->EndFrame();
    // Writes a busy or full store did not take go in once it takes them.
    if (settings_) settings_->Retry();
    timed("end of frame");
    ProcessDestroyQueue();
    timed("destroy");
}

void Engine::RunFrames(int count, float realSeconds) {
    for (int i = 0; i < count; ++i)
        Frame(realSeconds);
}

void Engine::RunStarts() {
    // Start may add components (and so pending starts); those wait for the next frame.
    std::vector<Component*> pending;
    pending.swap(startPending_);
    std::vector<Component*> later;
    for (Component* c : pending) {
        if (listsDirty_ && c->markedForDestroy()) continue;
        if (c->markedForDestroy()) continue;
        if (!c->isActiveAndEnabled()) {
            later.push_back(c);
            continue;
        }
        c->started_ = true;
        if (c->hooks_ & kHookStart) c->Start();
    }
    // Inactive components stay pending, ahead of newcomers. If A is disabled and B's Start adds C,
    // the next frame sees A, then C.
    later.insert(later.end(), startPending_.begin(), startPending_.end());
    startPending_.swap(later);
}

void Engine::RunFixedSteps() {
    // Leftover time carries over: with a 0.02 step, a 0.05 frame runs two steps and leaves 0.01.
    // The small tolerance below lets a remainder that rounding left just short still count as a
    // full step.
    fixedAccumulator_ += Time::deltaTime_;
    // Fixed step length may change inside a step (a tutorial slows physics); each step reads it.
    while (fixedAccumulator_ + 1e-9 >= Time::fixedDeltaTime_) {
        // Copied so that the services step by the same length that was taken from the accumulator,
        // even if a FixedUpdate changes it.
        float dt = Time::fixedDeltaTime_;
        fixedAccumulator_ -= dt;
        Time::fixedTime_ += dt;
        Time::inFixedStep_ = true;
        RunHook(fixedList_, kHookFixedUpdate, &Component::FixedUpdate);
        for (auto& s : services_)
            s->FixedStep(dt);
        Time::inFixedStep_ = false;
    }
}

void Engine::RunHook(std::vector<Component*>& list, uint32_t, void (Component::*fn)()) {
    size_t count = list.size();  // components added meanwhile start next frame
    // A hook can lead to another pass inside this one, so the outer list is restored afterwards
    // and only the outermost pass closes up the lists.
    std::vector<Component*>* outer = hookPass_;
    hookPass_ = &list;
    for (size_t i = 0; i < count; ++i) {
        PG_ASSERT(list.size() >= count,
                  "a hook list only grows during its pass; compaction leaves holes instead");
        Component* c = list[i];
        if (!c || !c->started_ || c->markedForDestroy() || !c->enabled_) continue;
        GameObject* go = c->gameObject_;
        if (!go->activeInHierarchy() || go->dormant()) continue;
        (c->*fn)();
    }
    hookPass_ = outer;
    if (!hookPass_ && listsDirty_) CompactLists();
}

void Engine::DestroyComponentNow(Component* c) {
    if (c->enableCalled_) {
        // Cleared before the call, so a removal triggered from within OnDisable does not call it a
        // second time.
        c->enableCalled_ = false;
        c->OnDisable();
    }
    routines_.StopAll(c);
    if (c->awoken_) c->OnDestroy();
}

void Engine::DestroyTree(GameObject* go) {
    DestroyTrees({go});
}

void Engine::DestroyTrees(const std::vector<GameObject*>& roots) {
    // One pass over the engine's lists for all the trees, so removing many roots (a scene
    // unload, a discarded file) stays linear in the object count.
    std::vector<GameObject*> tree;
    // Serves three purposes: it drops duplicate and nested roots, tells hooks' own removals what
    // is already going, and picks the objects to erase from owned_.
    std::unordered_set<const GameObject*> seen;
    for (GameObject* root : roots) {
        // A hook of this batch may remove an object of it again: the batch removes it anyway.
        if (!root || seen.count(root) || (dyingNow_ && dyingNow_->count(root))) continue;
        root->VisitTreeImpl(true, [&](const GameObject* g) {
            if (seen.insert(g).second) tree.push_back(const_cast<GameObject*>(g));
            return true;
        });
    }
    if (tree.empty()) return;
    // The whole batch is marked before a hook runs, so no hook mistakes a neighbour about to go
    // for a living object.
    for (GameObject* g : tree) {
        g->markedForDestroy_ = true;
        for (auto& c : g->components_)
            c->markedForDestroy_ = true;
    }
    auto* outer = dyingNow_;
    dyingNow_ = &seen;
    routines_.CancelObjects(seen);
    // OnDisable runs across the whole batch before the first OnDestroy. The loops go by index and
    // reread the size because a hook may add components.
    for (GameObject* g : tree) {
        for (size_t i = 0; i < g->components_.size(); ++i) {
            Component* c = g->components_[i].get();
            if (c->enableCalled_) {
                c->enableCalled_ = false;
                c->OnDisable();
            }
        }
    }
    for (GameObject* g : tree) {
        for (size_t i = 0; i < g->components_.size(); ++i) {
            Component* c = g->components_[i].get();
            if (c->awoken_ && c != g->transform_) c->OnDestroy();
        }
    }
    dyingNow_ = outer;
    // A root may hang under a parent that survives, which would otherwise keep a child that is
    // about to be freed. Descendants need no detaching, as their parents go with them.
    for (GameObject* root : roots) {
        if (root && seen.count(root)) root->transform()->DetachFromParent();
    }
    // Must come before the erase: compaction reads the destroy mark through the listed pointers,
    // and the erase frees the components behind them.
    CompactLists();
    owned_.erase(std::remove_if(owned_.begin(), owned_.end(),
                                [&](const auto& o) { return seen.count(o.get()) != 0; }),
                 owned_.end());
}

void Engine::DestroyImmediate(GameObject* object) {
    if (!object) return;
    DestroyTree(object);
}

void Engine::DestroyImmediate(const std::vector<GameObject*>& objects) {
    DestroyTrees(objects);
}

void Engine::CompactLists() {
    auto dead = [](Component* c) { return !c || c->markedForDestroy(); };
    for (auto* list : {&updateList_, &fixedList_, &lateList_, &startPending_}) {
        // If B is removed during a pass over A, B, C, the list becomes A, null, C, so C keeps
        // index 2 and is still reached.
        if (list == hookPass_) {
            // An object removed at once from inside the pass (a scene unload): its entries
            // become holes so that the pass's indices hold; the list closes up after it.
            std::replace_if(list->begin(), list->end(), dead, nullptr);
            continue;
        }
        list->erase(std::remove_if(list->begin(), list->end(), dead), list->end());
    }
    // Stays set during a pass, which makes RunHook compact again at its end and remove the holes.
    listsDirty_ = hookPass_ != nullptr;
}

void Engine::ProcessDestroyQueue() {
    // OnDisable and OnDestroy hooks may queue more objects while a batch is processed. Those land
    // in the emptied queue and go in another round of this same call.
    while (!destroyQueue_.empty()) {
        std::vector<ObjectId> ids;
        ids.swap(destroyQueue_);
        for (ObjectId id : ids) {
            Object* o = Object::Resolve(id);
            if (!o) continue;  // went with an object destroyed before it
            if (auto* go = dynamic_cast<GameObject*>(o)) {
                DestroyTree(go);
            } else if (auto* c = dynamic_cast<Component*>(o)) {
                DestroyComponentNow(c);
                // Done while c still exists, because compaction reads its mark; RemoveComponent
                // comes last.
                CompactLists();
                c->gameObject()->RemoveComponent(c);
            }
        }
    }
}

}  // namespace pg
