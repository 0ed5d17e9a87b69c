#pragma once
#include <string>
#include <vector>

namespace pg {

class Engine;

// The level designer's check: every scene (the build list and every file under scenes/),
// every template, material and animation file and the publisher settings go through the same strict
// loaders the game uses, and every error is listed as "file: /json/pointer: problem". No component
// hook runs: scenes are built dormant and thrown away.
class AssetChecker {
public:
    explicit AssetChecker(Engine& engine) : engine_(engine) {}

    // Checks everything; the errors, in file order.
    std::vector<std::string> Run();
    int filesChecked() const { return files_; }
    // Checks one asset file by the folder it lies in (scenes/, templates/, materials/,
    // animations/) or its name (publisher.json); its errors, in order.
    std::vector<std::string> CheckFile(const std::string& path);

private:
    void CheckScene(const std::string& path);
    void CheckTemplate(const std::string& path);
    void CheckMaterial(const std::string& path);
    void CheckAnimation(const std::string& path);
    void CheckPublisherSettings();
    std::vector<std::string> JsonFilesUnder(const std::string& folder) const;

    Engine& engine_;
    std::vector<std::string> errors_;
    int files_ = 0;
};

}  // namespace pg
