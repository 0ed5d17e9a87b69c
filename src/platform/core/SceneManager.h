#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Scene.h"

namespace pg {

class Engine;
class GameObject;
class Component;

enum class LoadSceneMode { Single, Additive };

// The build list (assets/build.json), loading by index or name, alone or additively, the
// active scene and the objects kept across loads. A load requested now completes at the start
// of a later frame; a scene whose file has any error does not load at all.
class SceneManager {
public:
    explicit SceneManager(Engine& engine);
    ~SceneManager();

    // Reads the build list; false (with errors logged) when it is missing or broken.
    bool LoadBuildList(const std::string& relativePath = "build.json");
    void SetBuildList(std::vector<std::string> scenePaths);
    int buildCount() const { return static_cast<int>(build_.size()); }
    const std::string& BuildPath(int index) const { return build_.at(index); }
    int BuildIndexOf(const std::string& name) const;
    static std::string SceneNameOf(const std::string& path);

    void LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    void LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    // Loads at once (start-up, tests, tools). Returns the scene or null after logging errors.
    Scene* LoadSceneNow(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    Scene* LoadSceneFile(const std::string& relativePath, LoadSceneMode mode, int buildIndex = -1);
    Scene* LoadSceneText(const std::string& name, const std::string& jsonText,
                         LoadSceneMode mode = LoadSceneMode::Additive);
    void UnloadScene(Scene* scene);
    // Reloads the active scene, in a later frame.
    void ReloadActiveScene();

    Scene* GetActiveScene() const { return active_; }
    bool SetActiveScene(Scene* scene);
    int sceneCount() const { return static_cast<int>(scenes_.size()); }
    Scene* GetSceneAt(int index) const;
    Scene* GetSceneByName(const std::string& name) const;
    Scene* GetSceneByBuildIndex(int buildIndex) const;
    Scene* dontDestroyOnLoadScene() const { return dontDestroy_.get(); }
    bool IsLoaded(const Scene* scene) const;
    bool hasPendingLoads() const { return !pending_.empty(); }

    void MoveToDontDestroy(GameObject* object);

    // Called after a scene finished loading and its objects are awake.
    int AddSceneLoadedListener(std::function<void(Scene*, LoadSceneMode)> fn,
                               Component* owner = nullptr);
    void RemoveSceneLoadedListener(int id);

    // Errors of the most recent failed load, each "file: /pointer: problem".
    const std::vector<std::string>& lastErrors() const { return lastErrors_; }
    int failedLoads() const { return failedLoads_; }

    // Frame stage 1.
    void FinishPendingLoads();

private:
    struct Pending {
        int buildIndex;
        LoadSceneMode mode;
    };

    Scene* Load(const std::string& path, const std::string& text, bool haveText, LoadSceneMode mode,
                int buildIndex);
    void UnloadNow(Scene* scene);
    void NotifyLoaded(Scene* scene, LoadSceneMode mode);

    Engine& engine_;
    std::vector<std::string> build_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    std::unique_ptr<Scene> dontDestroy_;
    Scene* active_ = nullptr;
    std::vector<Pending> pending_;
    std::vector<std::string> lastErrors_;
    int failedLoads_ = 0;
    int nextHandle_ = 1;
    struct LoadedListener;
    std::vector<std::unique_ptr<LoadedListener>> listeners_;
    int nextListener_ = 1;
};

}  // namespace pg
