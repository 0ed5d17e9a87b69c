#pragma once
#include <string>
#include <vector>

#include "platform/core/TypeInfo.h"

namespace pg {

class GameObject;

// What a field reader needs from the loader: where it is (a JSON pointer), where to report a
// problem, and how file-local ids and template paths resolve.
class ReadContext {
public:
    virtual ~ReadContext() = default;

    void Push(std::string token) { path_.push_back(std::move(token)); }
    void Push(size_t index) { path_.push_back(std::to_string(index)); }
    void Pop() { path_.pop_back(); }
    std::string Pointer() const;
    // One reference token of a JSON pointer: '~' and '/' escaped.
    static std::string PointerToken(const std::string& key);

    virtual void Error(const std::string& problem) = 0;
    // A problem text cut to a readable length: a file may hold a value of megabytes.
    static std::string Excerpt(const std::string& text, size_t maxChars = 200);
    // The object or component a file-local id names, or null (the caller reports).
    virtual Object* ResolveRef(const Json& id) = 0;
    // The prototype of a template file, loaded once; null after reporting the error.
    virtual GameObject* LoadTemplate(const std::string& path) = 0;

private:
    std::vector<std::string> path_;
};

// A JSON number as a finite float (within float range) or an int (within int range); false
// for anything else, so that 1e39 or 18446744073709551615 never load as infinity or -1.
bool JsonToFloat(const Json& j, float& out);
bool JsonToInt(const Json& j, int& out);

// Pushes a JSON pointer token for the lifetime of the guard.
class PointerScope {
public:
    template <class Token>
    PointerScope(ReadContext& ctx, Token token) : ctx_(ctx) {
        ctx_.Push(token);
    }
    ~PointerScope() { ctx_.Pop(); }
    PointerScope(const PointerScope&) = delete;
    PointerScope& operator=(const PointerScope&) = delete;

private:
    ReadContext& ctx_;
};

// Original object -> its copy, for the objects of a tree being instantiated.
class RemapTable {
public:
    void Add(const Object* original, Object* copy) { map_[original] = copy; }
    Object* Map(Object* original) const {
        auto it = map_.find(original);
        return it != map_.end() ? it->second : original;
    }
    bool empty() const { return map_.empty(); }

private:
    std::unordered_map<const Object*, Object*> map_;
};

}  // namespace pg
