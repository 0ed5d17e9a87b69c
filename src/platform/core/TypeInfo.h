#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/ComponentCast.h"
#include "platform/core/EventArg.h"
#include "platform/core/JsonFwd.h"

namespace pg {

class ReadContext;
class RemapTable;

struct FieldInfo {
    std::string name;
    std::function<void(void* self, const Json& value, ReadContext& ctx)> read;
    std::function<void(const void* src, void* dst, const RemapTable& remap)> copy;
    // Writes the field's value into out (the JSON library stays out of this header).
    std::function<void(const void* self, Json& out)> dump;
    // Direct access for tools that set values generically (animation tracks, tuning): the
    // field's C++ type and its address inside an instance.
    const std::type_info* type = nullptr;
    std::function<void*(void* self)> address;
    float rangeMin = 0.0f, rangeMax = 0.0f;  // a hint for tuning tools; equal means none
};

struct MethodInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(Object* target, const EventArg& arg)> invoke;
};

// One described type: a component (with a factory and its hook mask) or a nested record.
class TypeInfo {
public:
    std::string name;
    bool isComponent = false;
    uint32_t hooks = 0;
    std::function<Component*()> create;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;

    const FieldInfo* FindField(std::string_view field) const;
    const MethodInfo* FindMethod(std::string_view method) const;
    // Copies every described field from src to dst, remapping references.
    void CopyFields(const void* src, void* dst, const RemapTable& remap) const;
    Json Dump(const void* self) const;
    void DumpTo(const void* self, Json& out) const;

    static void SetHooks(Component* c, uint32_t hooks) { c->hooks_ = hooks; }
};

class TypeRegistry {
public:
    static TypeRegistry& Get();
    void Add(const TypeInfo* info);
    const TypeInfo* Find(std::string_view name) const;
    std::vector<const TypeInfo*> Components() const;

private:
    std::unordered_map<std::string, const TypeInfo*> byName_;
    std::vector<const TypeInfo*> ordered_;
};

template <class T>
class Reflector;

template <class T>
concept Reflectable = requires(Reflector<T>& r) {
    T::Reflect(r);
};

template <class T>
constexpr uint32_t HooksOf() {
    uint32_t h = 0;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) h |= kHookUpdate;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>)
        h |= kHookFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>)
        h |= kHookLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::Start), void (Component::*)()>) h |= kHookStart;
    return h;
}

template <class T>
TypeInfo* BuildTypeInfo();

// The description of T, built from T::Reflect on first use and registered by name.
template <class T>
const TypeInfo& TypeOf() {
    static TypeInfo* info = BuildTypeInfo<T>();
    return *info;
}

template <class T>
void RegisterType() {
    (void)TypeOf<T>();
}

}  // namespace pg
