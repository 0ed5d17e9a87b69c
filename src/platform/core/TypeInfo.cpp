/*
 * Works on described types through the functions stored in their field tables, to copy or dump an
 * instance, and keeps the registry that finds component types by name.
 */
#include "platform/core/TypeInfo.h"

#include "platform/core/Json.h"

namespace pg {

const FieldInfo* TypeInfo::FindField(std::string_view field) const {
    for (const auto& f : fields) {
        if (f.name == field) return &f;
    }
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view method) const {
    for (const auto& m : methods) {
        if (m.name == method) return &m;
    }
    return nullptr;
}

// Both pointers must be instances of the described type; void* leaves nothing to check that.
void TypeInfo::CopyFields(const void* src, void* dst, const RemapTable& remap) const {
    for (const auto& f : fields)
        f.copy(src, dst, remap);
}

Json TypeInfo::Dump(const void* self) const {
    Json out;
    DumpTo(self, out);
    return out;
}

void TypeInfo::DumpTo(const void* self, Json& out) const {
    // Discards whatever out held, and makes a type without fields dump as {} and not null.
    out = Json::object();
    for (const auto& f : fields)
        f.dump(self, out[f.name]);
}

TypeRegistry& TypeRegistry::Get() {
    // Built on first call, so registration during static initialisation finds it ready.
    static TypeRegistry registry;
    return registry;
}

void TypeRegistry::Add(const TypeInfo* info) {
    if (!info->isComponent) return;  // records are found through their fields, not by name
    // The first type under a name wins; a duplicate enters neither container. Only the pointer is
    // kept, so info must outlive its use here.
    if (byName_.emplace(info->name, info).second) ordered_.push_back(info);
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it != byName_.end() ? it->second : nullptr;
}

std::vector<const TypeInfo*> TypeRegistry::Components() const {
    return ordered_;
}

}  // namespace pg
