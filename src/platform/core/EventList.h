#pragma once
#include <functional>
#include <type_traits>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/TypeInfo.h"

namespace pg {

// A list of callbacks. Persistent entries come from scene data (target, method, optional
// argument); listeners are added by code, either a component plus a member function (they
// compare equal, so they can be removed one by one) or a callback with an id. Invoke calls
// persistent entries first, then listeners, in the order added, on a snapshot: a listener may
// change the list while it runs. A listener whose component is gone is skipped.
template <class... Args>
class BasicEventList {
    static_assert(sizeof...(Args) <= 1, "event lists pass at most one argument");

public:
    struct Persistent {
        Ref<Object> target;
        const MethodInfo* method = nullptr;
        EventArg arg;
        bool hasArg = false;
    };

    template <class T>
    void AddListener(T* owner, void (T::*fn)(Args...)) {
        static_assert(std::is_base_of_v<Component, T>);
        Listener l;
        l.owner = owner;
        l.member = static_cast<MemberFn>(fn);
        l.id = nextId_++;
        listeners_.push_back(std::move(l));
    }

    template <class T>
    void RemoveListener(T* owner, void (T::*fn)(Args...)) {
        MemberFn m = static_cast<MemberFn>(fn);
        for (auto it = listeners_.begin(); it != listeners_.end(); ++it) {
            if (it->member == m && it->owner.get() == owner) {
                listeners_.erase(it);
                return;
            }
        }
    }

    // A callback owned by a component (skipped once it is gone) or by nobody.
    int AddCallback(std::function<void(Args...)> fn, Component* owner = nullptr) {
        Listener l;
        l.owner = owner;
        l.hasOwner = owner != nullptr;
        l.callback = std::move(fn);
        int id = l.id = nextId_++;
        listeners_.push_back(std::move(l));
        return id;
    }

    void RemoveCallback(int id) {
        for (auto it = listeners_.begin(); it != listeners_.end(); ++it) {
            if (it->id == id && it->callback) {
                listeners_.erase(it);
                return;
            }
        }
    }

    // Removes what code added; entries from scene data stay.
    void RemoveAllListeners() { listeners_.clear(); }

    void Invoke(Args... args) const {
        std::vector<Persistent> persistent = persistent_;
        std::vector<Listener> listeners = listeners_;
        for (const auto& p : persistent) {
            Object* target = p.target.get();
            if (!target || !p.method) continue;
            if constexpr (sizeof...(Args) == 1) {
                p.method->invoke(target, p.hasArg ? p.arg : EventArg(args...));
            } else {
                p.method->invoke(target, p.arg);
            }
        }
        for (const auto& l : listeners) {
            Component* owner = l.owner.get();
            if (l.callback) {
                if (l.hasOwner && !owner) continue;
                l.callback(args...);
            } else if (owner) {
                (owner->*l.member)(args...);
            }
        }
    }

    void AddPersistent(Persistent entry) { persistent_.push_back(std::move(entry)); }
    std::vector<Persistent>& persistent() { return persistent_; }
    const std::vector<Persistent>& persistent() const { return persistent_; }
    size_t GetPersistentEventCount() const { return persistent_.size(); }
    size_t listenerCount() const { return listeners_.size(); }

private:
    using MemberFn = void (Component::*)(Args...);
    struct Listener {
        Ref<Component> owner;
        bool hasOwner = false;
        MemberFn member = nullptr;
        std::function<void(Args...)> callback;
        int id = 0;
    };

    std::vector<Persistent> persistent_;
    std::vector<Listener> listeners_;
    int nextId_ = 1;
};

using EventList = BasicEventList<>;

}  // namespace pg
