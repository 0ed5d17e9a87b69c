#pragma once
#include <string>

#include "platform/core/Ref.h"

namespace pg {

class GameObject;

// A field naming a template file; the loader resolves it to the template's prototype tree,
// which Instantiate copies.
struct TemplateRef {
    std::string path;
    Ref<GameObject> prototype;

    GameObject* get() const { return prototype.get(); }
    explicit operator bool() const { return get() != nullptr; }
};

}  // namespace pg
