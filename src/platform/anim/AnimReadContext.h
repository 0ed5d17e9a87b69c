#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Json.h"
#include "platform/core/ReadContext.h"
#include "platform/core/Reflector.h"
#include "platform/core/SceneLoader.h"

namespace pg {

// Where animation files report their problems: "file: /json/pointer: problem". They hold no
// object references or templates.
class AnimReadContext : public ReadContext {
public:
    explicit AnimReadContext(std::string file) : file_(std::move(file)) {}

    void Error(const std::string& problem) override;
    Object* ResolveRef(const Json&) override { return nullptr; }
    GameObject* LoadTemplate(const std::string&) override;

    const std::string& file() const { return file_; }
    const std::vector<std::string>& errors() const { return errors_; }
    std::vector<std::string>& errors() { return errors_; }

private:
    std::string file_;
    std::vector<std::string> errors_;
};

// The file-level steps clips and controllers share. T provides
// `static std::shared_ptr<T> Read(const Json&, ReadContext&, const std::string& name)`.

// Parses `text` as the animation file `file`; null with every error listed when it is broken.
template <class T>
std::shared_ptr<T> ParseAnimFile(const std::string& file, const std::string& text,
                                 const std::string& name, std::vector<std::string>& errors) {
    Json doc;
    if (!SceneLoader::Parse(file, text, doc, errors)) return nullptr;
    AnimReadContext ctx(file);
    auto asset = T::Read(doc, ctx, name);
    if (!ctx.errors().empty()) {
        errors.insert(errors.end(), ctx.errors().begin(), ctx.errors().end());
        return nullptr;
    }
    return asset;
}

// Reads the asset file at `path` below `assetsRoot` (through the safe asset path) and parses
// it with T::Parse.
template <class T>
std::shared_ptr<T> LoadAnimFile(const std::string& assetsRoot, const std::string& path,
                                std::vector<std::string>& errors) {
    std::string text, error;
    if (!SceneLoader::ReadAsset(assetsRoot, path, text, error)) {
        errors.push_back(error);
        return nullptr;
    }
    return T::Parse(path, text, errors);
}

// A field naming an animation asset: a file name, an inline object (read under `inlineName`)
// or null. `what` names the kind in errors ("clip", "controller").
template <class T>
void ReadAnimField(const Json& j, std::shared_ptr<const T>& out, ReadContext& ctx,
                   const std::string& what, const std::string& inlineName) {
    if (j.is_null()) {
        out = nullptr;
    } else if (j.is_object()) {
        out = T::Read(j, ctx, inlineName);
    } else if (j.is_string()) {
        std::vector<std::string> errors;
        std::string root = Engine::instance ? Engine::instance->assetsRoot() : "assets";
        out = T::Load(root, j.get<std::string>(), errors);
        for (const auto& e : errors)
            ctx.Error(what + " " + e);
    } else {
        ctx.Error("expected a " + what + " file name, a " + what + " object or null, got " +
                  JsonKindName(j));
    }
}

}  // namespace pg
