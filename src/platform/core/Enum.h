#pragma once
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace pg {

// Names of an enumeration's values, for scene files and the debug dump.
template <class E>
struct EnumTable {
    std::vector<std::pair<std::string, E>> entries;

    const E* Find(std::string_view name) const {
        for (const auto& [n, v] : entries) {
            if (n == name) return &v;
        }
        return nullptr;
    }
    std::string NameOf(E value) const {
        for (const auto& [n, v] : entries) {
            if (v == value) return n;
        }
        return std::to_string(static_cast<long long>(value));
    }
    std::string List() const {
        std::string out;
        for (const auto& [n, v] : entries)
            out += (out.empty() ? "" : ", ") + n;
        return out;
    }
};

// "A::B, A::C" -> names B and C in order.
template <class E>
EnumTable<E> MakeEnumTable(const char* names, std::initializer_list<E> values) {
    EnumTable<E> table;
    std::string_view rest(names);
    for (E v : values) {
        size_t comma = rest.find(',');
        std::string_view item = rest.substr(0, comma);
        while (!item.empty() && item.front() == ' ')
            item.remove_prefix(1);
        while (!item.empty() && item.back() == ' ')
            item.remove_suffix(1);
        size_t colons = item.rfind("::");
        if (colons != std::string_view::npos) item.remove_prefix(colons + 2);
        table.entries.emplace_back(std::string(item), v);
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    }
    return table;
}

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E* e) {
    PgEnumTable(e);
};

}  // namespace pg

// Names the values of an enumeration nested in a class (put it inside the class).
#define PG_ENUM_NAMES(E, ...)                                    \
    friend const ::pg::EnumTable<E>& PgEnumTable(E*) {           \
        static const ::pg::EnumTable<E> table =                  \
            ::pg::MakeEnumTable<E>(#__VA_ARGS__, {__VA_ARGS__}); \
        return table;                                            \
    }

// Names the values of an enumeration at namespace scope (put it after the enumeration).
#define PG_ENUM_NAMES_NS(E, ...)                                 \
    inline const ::pg::EnumTable<E>& PgEnumTable(E*) {           \
        static const ::pg::EnumTable<E> table =                  \
            ::pg::MakeEnumTable<E>(#__VA_ARGS__, {__VA_ARGS__}); \
        return table;                                            \
    }
