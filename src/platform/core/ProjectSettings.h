#pragma once
#include <string>
#include <vector>

namespace pg {

// assets/project.json: extra tags, named layers and layer pairs that do not collide.
//   {"tags": ["Coin"], "layers": {"12": "Water"}, "ignoreCollisions": [["Player", "Player"]]}
class ProjectSettings {
public:
    // Applies the file over the defaults; false with errors when it is broken. A missing file
    // leaves the defaults.
    static bool Load(const std::string& assetsRoot, std::vector<std::string>& errors);
};

}  // namespace pg
