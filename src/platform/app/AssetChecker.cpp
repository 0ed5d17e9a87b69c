/*
 * Runs asset files through the engine's loaders and gathers the problems they report. Run covers
 * the build list, the asset folders and the publisher settings, while CheckFile picks one check
 * from a path. Both clear the shared error list first, and the individual checks append to it and
 * count their file, so one bad file does not stop the rest. Loaded results are dropped, as only
 * the messages matter.
 */
#include "platform/app/AssetChecker.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "platform/anim/AnimationClip.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/Engine.h"
#include "platform/core/Json.h"
#include "platform/core/SceneLoader.h"
#include "platform/publisher/LocalPublisherConfig.h"
#include "platform/render/Material.h"

namespace pg {

namespace fs = std::filesystem;

std::vector<std::string> AssetChecker::JsonFilesUnder(const std::string& folder) const {
    std::vector<std::string> files;
    fs::path root(engine_.assetsRoot());
    std::error_code ec;
    // A missing folder yields an empty list, not an error.
    if (!fs::is_directory(root / folder, ec)) return files;
    for (auto it = fs::recursive_directory_iterator(root / folder, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (ec) break;
        if (it->is_regular_file() && it->path().extension() == ".json")
            files.push_back(fs::relative(it->path(), root).generic_string());
    }
    // Directory order is unspecified; sorting keeps the report the same from run to run.
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::string> AssetChecker::Run() {
    errors_.clear();
    files_ = 0;
    SceneManager& scenes = engine_.scenes();
    // Remembers the build-list scenes so that the folder pass below does not check and count them
    // again. If the list fails to load, this stays empty and the folder pass still covers the
    // scene files.
    std::set<std::string> checked;
    if (!scenes.LoadBuildList()) {
        errors_.insert(errors_.end(), scenes.lastErrors().begin(), scenes.lastErrors().end());
    } else {
        for (int i = 0; i < scenes.buildCount(); ++i) {
            CheckScene(scenes.BuildPath(i));
            checked.insert(scenes.BuildPath(i));
        }
    }
    for (const auto& path : JsonFilesUnder("scenes")) {
        if (!checked.count(path)) CheckScene(path);
    }
    for (const auto& path : JsonFilesUnder("templates"))
        CheckTemplate(path);
    for (const auto& path : JsonFilesUnder("materials"))
        CheckMaterial(path);
    for (const auto& path : JsonFilesUnder("animations"))
        CheckAnimation(path);
    CheckPublisherSettings();
    return errors_;
}

std::vector<std::string> AssetChecker::CheckFile(const std::string& path) {
    errors_.clear();
    // rfind from position 0 can match only at the start, so this is a prefix test: "scenes/a.json"
    // passes, "old/scenes/a.json" does not.
    auto under = [&](const char* folder) { return path.rfind(folder, 0) == 0; };
    if (under("scenes/")) {
        CheckScene(path);
    } else if (under("templates/")) {
        CheckTemplate(path);
    } else if (under("materials/")) {
        CheckMaterial(path);
    } else if (under("animations/")) {
        CheckAnimation(path);
    } else if (path == LocalPublisherConfig::kAssetPath) {
        CheckPublisherSettings();
    }
    return errors_;
}

void AssetChecker::CheckScene(const std::string& path) {
    ++files_;
    std::string text, error;
    if (!SceneLoader::ReadAsset(engine_.assetsRoot(), path, text, error)) {
        errors_.push_back(error);
        return;
    }
    Json doc;
    if (!SceneLoader::Parse(path, text, doc, errors_)) return;
    // Built into a scene of its own and dropped again: the objects stay dormant throughout.
    Scene* scene =
        engine_.scenes().LoadSceneText("(check)", R"({"objects": []})", LoadSceneMode::Additive);
    SceneLoader loader(engine_, path);
    std::vector<GameObject*> roots;
    if (!loader.Build(doc, scene, roots)) {
        errors_.insert(errors_.end(), loader.errors().begin(), loader.errors().end());
    }
    // Runs whether or not Build succeeded, so objects from a half-built scene do not linger into
    // the next check.
    engine_.DestroyImmediate(roots);
    engine_.scenes().UnloadScene(scene);
}

void AssetChecker::CheckPublisherSettings() {
    ++files_;
    LocalPublisherConfig config;
    config.Load(engine_.assetsRoot(), errors_);
}

void AssetChecker::CheckTemplate(const std::string& path) {
    ++files_;
    engine_.templates().Get(path, errors_);
}

void AssetChecker::CheckMaterial(const std::string& path) {
    ++files_;
    // The loader takes a bare name: "materials/wood.json" becomes "wood".
    std::string name = fs::path(path).stem().string();
    std::string error;
    if (!Material::Load(engine_.assetsRoot(), name, error)) errors_.push_back(error);
}

void AssetChecker::CheckAnimation(const std::string& path) {
    ++files_;
    std::string text, error;
    if (!SceneLoader::ReadAsset(engine_.assetsRoot(), path, text, error)) {
        errors_.push_back(error);
        return;
    }
    Json doc;
    if (!SceneLoader::Parse(path, text, doc, errors_)) return;
    // Controllers and clips share a folder, and a top-level "states" key tells them apart. A
    // syntax error has already returned above, so it is not reported a second time by the parser
    // chosen here.
    if (doc.is_object() && doc.contains("states")) {
        AnimatorController::Parse(path, text, errors_);
    } else {
        AnimationClip::Parse(path, text, errors_);
    }
}

}  // namespace pg
