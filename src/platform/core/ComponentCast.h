#pragma once
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/core/Component.h"

namespace pg {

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

}  // namespace pg
