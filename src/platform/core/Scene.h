#pragma once
#include <string>
#include <vector>

namespace pg {

class GameObject;

// One loaded scene file. The engine owns its objects; a scene only names them.
class Scene {
public:
    Scene(std::string name, std::string path, int buildIndex, int handle)
        : name_(std::move(name)),
          path_(std::move(path)),
          buildIndex_(buildIndex),
          handle_(handle) {}

    const std::string& name() const { return name_; }
    const std::string& path() const { return path_; }
    int buildIndex() const { return buildIndex_; }
    int handle() const { return handle_; }
    bool isLoaded() const { return loaded_; }
    std::vector<GameObject*> GetRootGameObjects() const;

private:
    friend class SceneManager;
    std::string name_;
    std::string path_;
    int buildIndex_;
    int handle_;
    bool loaded_ = false;
};

}  // namespace pg
