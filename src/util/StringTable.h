#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace pg {

// The player-facing texts in one language, keyed by their English text (so any literal is
// routed by wrapping it, and a missing entry falls back to the English). "{}" in a key stands
// for a number filled in at the call.
class StringTable {
public:
    // Every language the game has a table for, English first.
    static const std::vector<std::string>& Languages();

    // Reads strings/<language>.json under the assets root (English needs no file). A broken
    // file leaves the table empty, so everything shows in English, with "file: /pointer:
    // problem" errors.
    bool Load(const std::string& assetsRoot, const std::string& language,
              std::vector<std::string>& errors);
    std::string_view Text(std::string_view english) const;
    bool Has(std::string_view english) const { return entries_.find(english) != entries_.end(); }
    const std::string& language() const { return language_; }
    const std::map<std::string, std::string, std::less<>>& entries() const { return entries_; }

    // The table shown: the first of the device's languages that has one, else English. Also
    // makes every text label draw through it, so scene data stays English.
    static void Choose(const std::string& assetsRoot);
    static const StringTable& Current();
    static std::string Tr(std::string_view english);
    static std::string Tr(std::string_view english, long long number);

private:
    std::string language_ = "en";
    std::map<std::string, std::string, std::less<>> entries_;
};

}  // namespace pg
