#pragma once
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace pg {

using Json = nlohmann::json;
class ReadContext;
class RemapTable;

// The argument a scene-data event entry passes to its method.
enum class ArgKind { None, Bool, Int, Float, String, Object, Vector3 };
using EventArg = std::variant<std::monostate, bool, int, float, std::string, Ref<Object>, Vec3>;
const char* ArgKindName(ArgKind kind);

struct FieldInfo {
    std::string name;
    std::function<void(void* self, const Json& value, ReadContext& ctx)> read;
    std::function<void(const void* src, void* dst, const RemapTable& remap)> copy;
    std::function<Json(const void* self)> dump;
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

// Whether a component is a T, without dynamic_cast on the hot path: a final T is one dynamic
// type (the executable holds one type_info per type), and for other types each dynamic type's
// answer is worked out once and kept.
template <class T>
class ComponentCast {
public:
    static T* From(Component* c) {
        const std::type_info* dynamic = &typeid(*c);
        if constexpr (std::is_base_of_v<Component, T>) {
            if (dynamic == &typeid(T)) return static_cast<T*>(c);
            if constexpr (std::is_final_v<T>) {
                return nullptr;
            } else {
                return IsA(dynamic, c) ? static_cast<T*>(c) : nullptr;
            }
        } else {
            // Interfaces beside Component: the memo saves the usual "no".
            return IsA(dynamic, c) ? dynamic_cast<T*>(c) : nullptr;
        }
    }

private:
    static bool IsA(const std::type_info* dynamic, Component* c) {
        for (const auto& [type, is] : seen_) {
            if (type == dynamic) return is;
        }
        bool is = dynamic_cast<T*>(c) != nullptr;
        seen_.emplace_back(dynamic, is);
        return is;
    }
    static inline std::vector<std::pair<const std::type_info*, bool>> seen_;
};

template <class T>
void RegisterType() {
    (void)TypeOf<T>();
}

}  // namespace pg
