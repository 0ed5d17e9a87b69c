#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace pg {

class GameObject;
class Transform;

// Generational identity: a slot index plus the generation the slot had when the object was
// made. A destroyed object's slot gets a new generation, so stale ids resolve to nothing.
struct ObjectId {
    uint32_t index = 0;
    uint32_t generation = 0;
    bool valid() const { return generation != 0; }
    bool operator==(const ObjectId&) const = default;
};

// Base of everything a handle can point at: game objects and components.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId instanceId() const { return id_; }
    // True once Destroy marked it; it stays usable until the end of the frame.
    bool markedForDestroy() const { return markedForDestroy_; }

    // Hot: every handle read goes through here.
    static Object* Resolve(ObjectId id) {
        if (id.index == 0 || id.index >= slots_.size()) return nullptr;
        const Slot& slot = slots_[id.index];
        return slot.generation == id.generation ? slot.object : nullptr;
    }

    // Removes a game object (with its children) or a component at the end of the frame.
    static void Destroy(Object* object);
    // Copies a game object tree (or the tree of a component's object) into the active
    // scene, or under parent when given. The copy's components are awake before it returns.
    static GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr);
    static GameObject* Instantiate(const GameObject* original, const Vec3& position,
                                   const Quat& rotation, Transform* parent = nullptr);
    // Keeps a root object (and its tree) alive across scene loads.
    static void DontDestroyOnLoad(GameObject* object);

protected:
    friend class Engine;
    friend class GameObject;
    bool markedForDestroy_ = false;

private:
    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 0;
    };
    static std::vector<Slot> slots_;  // slot 0 stays empty: index 0 is "none"
    static std::vector<uint32_t> freeSlots_;
    ObjectId id_;
};

inline std::vector<Object::Slot> Object::slots_(1);
inline std::vector<uint32_t> Object::freeSlots_;

}  // namespace pg
