#pragma once
#include <string>
#include <vector>

namespace pg {

// The device's languages, most wanted first, as the system names them ("zh-CN", "en_US"). The
// window shell fills them from the system (the page's languages in a browser); `--lang` and
// tests put one language in front of them.
class Locale {
public:
    static void SetPreferred(std::vector<std::string> languages);
    static void SetOverride(std::string language);
    static void ClearOverride() { override_.clear(); }
    // The override, if any, then the system's list.
    static std::vector<std::string> Preferred();
    // "zh-Hans-CN" and "zh_CN.UTF-8" are both "zh": the lower-case primary tag.
    static std::string PrimaryTag(const std::string& language);

private:
    static std::vector<std::string> preferred_;
    static std::string override_;
};

}  // namespace pg
