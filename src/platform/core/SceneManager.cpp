/*
 * Holds the loaded scenes and loads, activates and unloads them. LoadScene merely queues a
 * request; FinishPendingLoads runs the queue through LoadSceneNow and LoadSceneFile into Load.
 * Load parses and builds the new scene before it unloads an old one, so a failed load leaves the
 * running scenes in place. Failed loads are logged and counted in failedLoads_, while lastErrors_
 * keeps the messages of the latest failed read, parse or build. active_ points into scenes_, and
 * unloading the last scene puts an untitled one in its place.
 */
#include "platform/core/SceneManager.h"

#include <algorithm>
#include <fstream>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/Transform.h"

namespace pg {

// hasOwner tells a listener registered without an owner from one whose owner has since gone, as
// the reference is empty in both cases.
struct SceneManager::LoadedListener {
    int id;
    std::function<void(Scene*, LoadSceneMode)> fn;
    bool hasOwner;
    Ref<Component> owner;
};

SceneManager::SceneManager(Engine& engine) : engine_(engine) {
    // Kept out of scenes_, so loads in Single mode do not unload it and the lookups below do not
    // return it.
    dontDestroy_ = std::make_unique<Scene>("DontDestroyOnLoad", "", -1, nextHandle_++);
    dontDestroy_->loaded_ = true;
    // Objects made before any scene file loads live in an untitled scene.
    scenes_.push_back(std::make_unique<Scene>("Untitled", "", -1, nextHandle_++));
    scenes_.back()->loaded_ = true;
    active_ = scenes_.back().get();
}

SceneManager::~SceneManager() = default;

// Takes the text between the last slash and the last dot: "scenes/level.one.json" gives
// "level.one".
std::string SceneManager::SceneNameOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = file.rfind('.');
    return dot == std::string::npos ? file : file.substr(0, dot);
}

// Checks the entire list and reports all bad entries at once. build_ is replaced only after a
// clean pass, so a failure leaves the previous list in use.
bool SceneManager::LoadBuildList(const std::string& relativePath) {
    std::string text, error;
    if (!SceneLoader::ReadAsset(engine_.assetsRoot(), relativePath, text, error)) {
        Log::Error(error);
        lastErrors_ = {error};
        return false;
    }
    Json doc;
    std::vector<std::string> errors;
    if (!SceneLoader::Parse(relativePath, text, doc, errors)) {
        for (auto& e : errors)
            Log::Error(e);
        lastErrors_ = errors;
        return false;
    }
    if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array()) {
        lastErrors_ = {relativePath + ": : expected {\"scenes\": [\"scenes/x.json\", ...]}"};
        Log::Error(lastErrors_.front());
        return false;
    }
    std::vector<std::string> problems;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        if (it.key() != "scenes")
            problems.push_back(relativePath + ": /" + ReadContext::Excerpt(it.key()) +
                               ": unknown key, expected scenes");
    }
    std::vector<std::string> paths;
    for (size_t i = 0; i < doc["scenes"].size(); ++i) {
        const Json& p = doc["scenes"][i];
        std::string where = relativePath + ": /scenes/" + std::to_string(i) + ": ";
        if (!p.is_string() || !SceneLoader::IsSafeAssetPath(p.get<std::string>())) {
            problems.push_back(where + "expected a scene path inside the assets folder");
            continue;
        }
        // A misspelt entry is this file's fault, so it is reported here, not at load time.
        std::ifstream probe(engine_.assetsRoot() + "/" + p.get<std::string>());
        if (!probe) {
            problems.push_back(where + "no scene file \"" +
                               ReadContext::Excerpt(p.get<std::string>()) + "\"");
            continue;
        }
        paths.push_back(p.get<std::string>());
    }
    if (!problems.empty()) {
        for (auto& e : problems)
            Log::Error(e);
        lastErrors_ = std::move(problems);
        return false;
    }
    // A position in the list is the build index. Dropping one bad entry would shift all later
    // indexes, which is why any problem rejects the whole list.
    build_ = std::move(paths);
    return true;
}

void SceneManager::SetBuildList(std::vector<std::string> scenePaths) {
    build_ = std::move(scenePaths);
}

// Matches either the bare scene name or the full path, and the first match wins. With "a/x.json"
// and "b/x.json", the name "x" finds index 0 and the second needs its full path.
int SceneManager::BuildIndexOf(const std::string& name) const {
    for (size_t i = 0; i < build_.size(); ++i) {
        if (SceneNameOf(build_[i]) == name || build_[i] == name) return static_cast<int>(i);
    }
    return -1;
}

// Checks the index now, so a wrong one is reported at the call, but leaves the load itself to
// FinishPendingLoads.
void SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
    if (buildIndex < 0 || buildIndex >= buildCount()) {
        Log::Error("Scene with build index " + std::to_string(buildIndex) +
                   " is not in the build list (" + std::to_string(buildCount()) + " scenes)");
        ++failedLoads_;
        return;
    }
    pending_.push_back({buildIndex, mode});
}

void SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
    int index = BuildIndexOf(name);
    if (index < 0) {
        Log::Error("Scene \"" + name + "\" is not in the build list");
        ++failedLoads_;
        return;
    }
    LoadScene(index, mode);
}

void SceneManager::ReloadActiveScene() {
    // Untitled scenes and those loaded from text have build index -1, so for them this does
    // nothing.
    if (active_ && active_->buildIndex() >= 0)
        LoadScene(active_->buildIndex(), LoadSceneMode::Single);
}

// Runs the requests in the order they were made; of two Single loads queued together, the second
// unloads the scene the first has just loaded.
void SceneManager::FinishPendingLoads() {
    std::vector<Pending> now;
    now.swap(pending_);  // loads requested while these run wait for the next frame
    for (const Pending& p : now)
        LoadSceneNow(p.buildIndex, p.mode);
}

Scene* SceneManager::LoadSceneNow(int buildIndex, LoadSceneMode mode) {
    // Checked again although LoadScene did so, because the queue stores an index and the build
    // list may have been replaced since.
    if (buildIndex < 0 || buildIndex >= buildCount()) {
        Log::Error("Scene with build index " + std::to_string(buildIndex) +
                   " is not in the build list");
        ++failedLoads_;
        return nullptr;
    }
    return LoadSceneFile(build_[buildIndex], mode, buildIndex);
}

// Loads at once, without the queue. The build index is merely stored in the scene and is not
// checked against the list.
Scene* SceneManager::LoadSceneFile(const std::string& relativePath, LoadSceneMode mode,
                                   int buildIndex) {
    std::string text, error;
    if (!SceneLoader::ReadAsset(engine_.assetsRoot(), relativePath, text, error)) {
        Log::Error(error);
        lastErrors_ = {error};
        ++failedLoads_;
        return nullptr;
    }
    return Load(relativePath, text, true, mode, buildIndex);
}

Scene* SceneManager::LoadSceneText(const std::string& name, const std::string& jsonText,
                                   LoadSceneMode mode) {
    // The name takes the place of a path: it heads the error messages and goes through
    // SceneNameOf, so "test.v1" becomes a scene named "test".
    return Load(name, jsonText, true, mode, -1);
}

Scene* SceneManager::Load(const std::string& path, const std::string& text, bool,
                          LoadSceneMode mode, int buildIndex) {
    Json doc;
    std::vector<std::string> errors;
    if (!SceneLoader::Parse(path, text, doc, errors)) {
        for (auto& e : errors)
            Log::Error(e);
        lastErrors_ = errors;
        ++failedLoads_;
        return nullptr;
    }
    auto scene = std::make_unique<Scene>(SceneNameOf(path), path, buildIndex, nextHandle_++);
    SceneLoader loader(engine_, path);
    std::vector<GameObject*> roots;
    // Built while the old scenes are still loaded. On failure the loader has removed its objects
    // by the time the new Scene is freed.
    if (!loader.Build(doc, scene.get(), roots)) {
        Log::Error("Scene \"" + scene->name() + "\" did not load:");
        for (const auto& e : loader.errors())
            Log::Error(e);
        lastErrors_ = loader.errors();
        ++failedLoads_;
        return nullptr;
    }
    if (mode == LoadSceneMode::Single) {
        // Copied first, because UnloadNow erases from scenes_ and may append an untitled scene
        // while this loop runs.
        std::vector<Scene*> old;
        for (auto& s : scenes_)
            old.push_back(s.get());
        for (Scene* s : old)
            UnloadNow(s);
    }
    Scene* raw = scene.get();
    raw->loaded_ = true;
    scenes_.push_back(std::move(scene));
    // Set before the roots wake, so code that runs in Wake already finds the new scene loaded and,
    // in Single mode, active.
    if (mode == LoadSceneMode::Single || !active_) active_ = raw;
    for (GameObject* root : roots) {
        if (Object::Resolve(root->instanceId())) root->Wake();
    }
    NotifyLoaded(raw, mode);
    return raw;
}

void SceneManager::UnloadScene(Scene* scene) {
    UnloadNow(scene);
}

void SceneManager::UnloadNow(Scene* scene) {
    // A scene that is not in the list, whether null or already unloaded, is ignored.
    auto it = std::find_if(scenes_.begin(), scenes_.end(),
                           [scene](const auto& s) { return s.get() == scene; });
    if (it == scenes_.end()) return;
    // Services are told while the scene's objects still exist.
    for (auto& service : engine_.services_)
        service->BeforeSceneUnload(*scene);
    // Gathered before anything is destroyed, since destroying changes the list being walked.
    // Objects moved to the DontDestroyOnLoad scene no longer match and survive.
    std::vector<GameObject*> roots;
    for (const auto& go : engine_.objects()) {
        if (go->scene() == scene && !go->transform()->parent()) roots.push_back(go.get());
    }
    for (GameObject* root : roots)
        engine_.DestroyImmediate(root);
    // Keeps the Scene alive past the erase until the function ends, so the comparison with active_
    // below still uses a valid pointer.
    std::unique_ptr<Scene> dying = std::move(*it);
    scenes_.erase(it);
    if (active_ == scene) active_ = scenes_.empty() ? nullptr : scenes_.front().get();
    if (!active_) {
        // Keep somewhere for new objects to live until the next load.
        scenes_.push_back(std::make_unique<Scene>("Untitled", "", -1, nextHandle_++));
        scenes_.back()->loaded_ = true;
        active_ = scenes_.back().get();
    }
}

bool SceneManager::SetActiveScene(Scene* scene) {
    if (!IsLoaded(scene)) return false;
    active_ = scene;
    return true;
}

// Compares addresses without following the pointer, so null gives false.
bool SceneManager::IsLoaded(const Scene* scene) const {
    return std::any_of(scenes_.begin(), scenes_.end(),
                       [scene](const auto& s) { return s.get() == scene; });
}

Scene* SceneManager::GetSceneAt(int index) const {
    if (index < 0 || index >= sceneCount()) return nullptr;
    return scenes_[index].get();
}

Scene* SceneManager::GetSceneByName(const std::string& name) const {
    for (const auto& s : scenes_) {
        if (s->name() == name) return s.get();
    }
    return nullptr;
}

// Several scenes can share -1, so asking for -1 gives the first scene without a build index.
Scene* SceneManager::GetSceneByBuildIndex(int buildIndex) const {
    for (const auto& s : scenes_) {
        if (s->buildIndex() == buildIndex) return s.get();
    }
    return nullptr;
}

// Children move along with the root. From then on the object belongs to a scene outside scenes_,
// which is what keeps UnloadNow from collecting it.
void SceneManager::MoveToDontDestroy(GameObject* object) {
    if (object->transform()->parent()) {
        Log::Warning("DontDestroyOnLoad only works for root objects; \"" + object->name() +
                     "\" has a parent");
        return;
    }
    object->SetSceneRecursive(dontDestroy_.get());
}

// Returns the id that RemoveSceneLoadedListener takes. With a null owner the listener stays until
// it is removed that way.
int SceneManager::AddSceneLoadedListener(std::function<void(Scene*, LoadSceneMode)> fn,
                                         Component* owner) {
    auto l = std::make_unique<LoadedListener>();
    l->id = nextListener_++;
    l->fn = std::move(fn);
    l->hasOwner = owner != nullptr;
    l->owner = owner;
    listeners_.push_back(std::move(l));
    return listeners_.back()->id;
}

void SceneManager::RemoveSceneLoadedListener(int id) {
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                    [id](const auto& l) { return l->id == id; }),
                     listeners_.end());
}

void SceneManager::NotifyLoaded(Scene* scene, LoadSceneMode mode) {
    // Callbacks run from a copy, so they may add or remove listeners without disturbing the loop;
    // one added now first hears of the next load. Listeners whose owner is gone are left out.
    std::vector<std::pair<int, std::function<void(Scene*, LoadSceneMode)>>> snapshot;
    for (const auto& l : listeners_) {
        if (l->hasOwner && !l->owner) continue;
        snapshot.emplace_back(l->id, l->fn);
    }
    for (auto& [id, fn] : snapshot)
        fn(scene, mode);
}

}  // namespace pg
