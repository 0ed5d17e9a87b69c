#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/ReadContext.h"

namespace pg {

class Engine;
class GameObject;
class Scene;

// Reads a scene or template file into dormant objects. Loading is strict: any unknown type,
// field, enum value, reference or method is an error naming the file, the JSON pointer and
// what was expected, and nothing of the file stays loaded.
class SceneLoader : public ReadContext {
public:
    static constexpr int kMaxDepth = 64;

    SceneLoader(Engine& engine, std::string file);

    // Parses with a nesting cap so that a hostile file cannot exhaust the stack.
    static bool Parse(const std::string& file, const std::string& text, Json& out,
                      std::vector<std::string>& errors);
    // Reads an asset file as text; false with an error when it cannot be read.
    static bool ReadAsset(const std::string& assetsRoot, const std::string& relativePath,
                          std::string& text, std::string& error);
    // Template and scene paths stay inside the assets folder.
    static bool IsSafeAssetPath(const std::string& path);

    // Creates the file's objects in scene (null for template prototypes). On success, roots
    // holds the objects without a parent; on failure everything made is removed.
    bool Build(const Json& doc, Scene* scene, std::vector<GameObject*>& roots);

    const std::vector<std::string>& errors() const { return errors_; }
    const std::unordered_map<std::string, Object*>& ids() const { return ids_; }

    void Error(const std::string& problem) override;
    Object* ResolveRef(const Json& id) override;
    GameObject* LoadTemplate(const std::string& path) override;

private:
    struct Pending {
        const Json* entry;
        size_t index;
        GameObject* object;
        std::vector<Component*> components;   // parallel to the entry's "components"
        const void* templateEntry = nullptr;  // set for template instances
        std::unordered_map<const Object*, Object*> templateMap;
    };

    bool IdKey(const Json& id, std::string& key);
    void CreateObject(const Json& entry, size_t index, Scene* scene);
    void ReadTransform(const Json& entry, GameObject* go, bool requireAll);
    void ReadObjectHeader(const Json& entry, GameObject* go);
    void CreateComponents(const Json& entry, Pending& pending);
    void ReadComponentFields(const Json& componentEntry, Component* c);
    void ApplyOverrides(const Json& overrides, Pending& pending);
    void Discard();

    Engine& engine_;
    std::string file_;
    std::vector<std::string> errors_;
    std::unordered_map<std::string, Object*> ids_;
    std::vector<Pending> pending_;
    std::vector<GameObject*> created_;
};

}  // namespace pg
