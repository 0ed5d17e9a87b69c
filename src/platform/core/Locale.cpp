/*
 * Keeps a system language list and an optional override as static state and joins them on each
 * query, so a change to either shows in the next Preferred() call.
 */
#include "platform/core/Locale.h"

#include <cctype>
#include <utility>

namespace pg {

std::vector<std::string> Locale::preferred_;
std::string Locale::override_;

void Locale::SetPreferred(std::vector<std::string> languages) {
    preferred_ = std::move(languages);
}

void Locale::SetOverride(std::string language) {
    override_ = std::move(language);
}

std::vector<std::string> Locale::Preferred() {
    std::vector<std::string> out;
    if (!override_.empty()) out.push_back(override_);
    out.insert(out.end(), preferred_.begin(), preferred_.end());
    return out;
}

std::string Locale::PrimaryTag(const std::string& language) {
    std::string tag;
    for (char c : language) {
        if (c == '-' || c == '_' || c == '.' || c == '@') break;
        // tolower is undefined for negative values, so the char is made unsigned first.
        tag.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    return tag;
}

}  // namespace pg
