/*
 * Reads project.json on top of the default tags and layers and writes what it finds straight into
 * Layers. The file is read, parsed and then walked key by key; a failure to read or parse ends the
 * load, while a bad entry adds an error and the walk goes on. A false result therefore doesn't
 * mean that nothing changed: valid entries stay applied.
 */
#include "platform/core/ProjectSettings.h"

#include <filesystem>

#include "platform/core/Json.h"
#include "platform/core/Layers.h"
#include "platform/core/SceneLoader.h"

namespace pg {

bool ProjectSettings::Load(const std::string& assetsRoot, std::vector<std::string>& errors) {
    const std::string file = "project.json";
    // Runs before the existence check, so a missing file gives the defaults and not what an
    // earlier load left.
    Layers::ResetToDefaults();
    if (!std::filesystem::exists(assetsRoot + "/" + file)) return true;
    std::string text, error;
    if (!SceneLoader::ReadAsset(assetsRoot, file, text, error)) {
        errors.push_back(error);
        return false;
    }
    Json doc;
    if (!SceneLoader::Parse(file, text, doc, errors)) return false;
    // The caller's list may already hold errors, so success is judged by whether it grows from
    // here on.
    size_t before = errors.size();
    if (!doc.is_object()) {
        errors.push_back(file + ": : expected an object");
        return false;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const std::string& key = it.key();
        const Json& v = *it;
        if (key == "tags" && v.is_array()) {
            for (size_t i = 0; i < v.size(); ++i) {
                if (v[i].is_string()) {
                    Layers::AddTag(v[i].get<std::string>());
                } else {
                    errors.push_back(file + ": /tags/" + std::to_string(i) +
                                     ": expected a tag name");
                }
            }
        } else if (key == "layers" && v.is_object()) {
            for (auto l = v.begin(); l != v.end(); ++l) {
                // stoi throws on a key such as "water"; index then stays -1 and the range check
                // below reports it.
                int index = -1;
                try {
                    index = std::stoi(l.key());
                } catch (...) {
                }
                if (index < 0 || index >= Layers::kCount || !l->is_string()) {
                    errors.push_back(file + ": /layers/" + l.key() +
                                     ": expected a layer number 0..31 naming a string");
                    continue;
                }
                Layers::SetLayerName(index, l->get<std::string>());
            }
        } else if (key == "ignoreCollisions" && v.is_array()) {
            for (size_t i = 0; i < v.size(); ++i) {
                const Json& pair = v[i];
                // -1 covers both a malformed pair and an unknown name: ["Player"] has size 1, so a
                // and b are both -1 and one error is added.
                int a = pair.is_array() && pair.size() == 2 && pair[0].is_string()
                            ? Layers::NameToLayer(pair[0].get<std::string>())
                            : -1;
                int b = pair.is_array() && pair.size() == 2 && pair[1].is_string()
                            ? Layers::NameToLayer(pair[1].get<std::string>())
                            : -1;
                if (a < 0 || b < 0) {
                    errors.push_back(file + ": /ignoreCollisions/" + std::to_string(i) +
                                     ": expected a pair of known layer names");
                    continue;
                }
                Layers::SetCollide(a, b, false);
            }
        } else {
            errors.push_back(
                file + ": /" + key +
                ": unknown or malformed entry, expected tags, layers or ignoreCollisions");
        }
    }
    return errors.size() == before;
}

}  // namespace pg
