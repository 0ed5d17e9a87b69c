/*
 * Turns template files into cached prototype trees, on first request. Each path ends up in loaded_
 * or failed_, which answer later calls without touching the file until Clear. While a tree is
 * being built its path sits on the loading_ stack, where a nested request for it is recognised as
 * a cycle.
 */
#include "platform/core/TemplateLibrary.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Json.h"
#include "platform/core/SceneLoader.h"

namespace pg {

const TemplateLibrary::Entry* TemplateLibrary::Get(const std::string& path,
                                                   std::vector<std::string>& errors) {
    auto it = loaded_.find(path);
    if (it != loaded_.end()) return &it->second;
    if (failed_.count(path)) {
        errors.push_back(ReadContext::Excerpt(path) +
                         ": : does not load (its errors are listed where it was first used)");
        return nullptr;
    }
    // If a needs b and b needs a, the message shows "a -> b -> a". The path is not marked failed
    // here, because the outer call still building it records the outcome.
    if (std::find(loading_.begin(), loading_.end(), path) != loading_.end()) {
        std::string chain;
        for (const auto& p : loading_)
            chain += p + " -> ";
        errors.push_back(ReadContext::Excerpt(path) + ": : template contains itself (" +
                         ReadContext::Excerpt(chain + path) + ")");
        return nullptr;
    }
    ++reads_;
    std::string text, error;
    if (!SceneLoader::ReadAsset(engine_.assetsRoot(), path, text, error)) {
        errors.push_back(error);
        failed_.insert(path);
        return nullptr;
    }
    Json doc;
    if (!SceneLoader::Parse(path, text, doc, errors)) {
        failed_.insert(path);
        return nullptr;
    }

    loading_.push_back(path);
    SceneLoader loader(engine_, path);
    std::vector<GameObject*> roots;
    bool ok = loader.Build(doc, nullptr, roots);
    // Popped before the result is checked, so every return below leaves the stack balanced.
    loading_.pop_back();
    if (!ok) {
        errors.insert(errors.end(), loader.errors().begin(), loader.errors().end());
        failed_.insert(path);
        return nullptr;
    }
    if (roots.size() != 1) {
        errors.push_back(path + ": /objects: a template has exactly one root object, found " +
                         std::to_string(roots.size()));
        // No entry will hold these trees, so they are destroyed here.
        engine_.DestroyImmediate(roots);
        failed_.insert(path);
        return nullptr;
    }
    Entry entry;
    entry.root = roots.front();
    entry.ids = loader.ids();
    // Map nodes do not move when others are added, so the returned pointer stays valid until
    // Clear.
    return &loaded_.emplace(path, std::move(entry)).first->second;
}

}  // namespace pg
