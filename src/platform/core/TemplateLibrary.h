#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace pg {

class Engine;
class GameObject;
class Object;

// Template files loaded once into dormant prototype trees that Instantiate copies. Each keeps
// its file-local ids so that a scene can override fields inside an instance.
class TemplateLibrary {
public:
    struct Entry {
        GameObject* root = nullptr;
        std::unordered_map<std::string, Object*> ids;
    };

    explicit TemplateLibrary(Engine& engine) : engine_(engine) {}

    // The loaded template, or null with its errors appended ("file: /pointer: problem"). A
    // template that failed is not read again: later calls append one line that says so, as
    // a broken template used in many places would otherwise be read and checked at each use.
    const Entry* Get(const std::string& path, std::vector<std::string>& errors);
    bool IsLoaded(const std::string& path) const { return loaded_.count(path) != 0; }
    // Times a template file has been read and built, failed ones included.
    int reads() const { return reads_; }
    void Clear() {
        loaded_.clear();
        failed_.clear();
    }

private:
    Engine& engine_;
    std::unordered_map<std::string, Entry> loaded_;
    std::unordered_set<std::string> failed_;
    int reads_ = 0;
    std::vector<std::string> loading_;  // guards against a template that contains itself
};

}  // namespace pg
