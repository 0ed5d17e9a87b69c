/*
 * Loads one language's texts, checks them and answers lookups by English text. Choose picks the
 * language, fills the single table held by Shown and points the label and panel translators at it;
 * Current and both forms of Tr read that same table. Before Choose has run, lookups give back the
 * English they were asked for.
 */
#include "util/StringTable.h"

#include <algorithm>

#include "platform/core/Json.h"
#include "platform/core/Locale.h"
#include "platform/core/Log.h"
#include "platform/core/ReadContext.h"
#include "platform/core/SceneLoader.h"
#include "platform/publisher/PanelText.h"
#include "platform/ui/Text.h"

namespace pg {

namespace {

StringTable& Shown() {
    static StringTable table;
    return table;
}

// Counts "{}" so an entry cannot drop or add the number its key carries.
size_t Slots(const std::string& s) {
    size_t n = 0;
    for (size_t at = s.find("{}"); at != std::string::npos; at = s.find("{}", at + 2))
        ++n;
    return n;
}

}  // namespace

const std::vector<std::string>& StringTable::Languages() {
    static const std::vector<std::string> languages{"en", "zh"};
    return languages;
}

bool StringTable::Load(const std::string& assetsRoot, const std::string& language,
                       std::vector<std::string>& errors) {
    // Reset ahead of each early return, so a failed load also leaves language() at "en".
    entries_.clear();
    language_ = "en";
    if (language == "en") return true;
    const std::string file = "strings/" + language + ".json";
    std::string text, error;
    if (!SceneLoader::ReadAsset(assetsRoot, file, text, error)) {
        errors.push_back(error);
        return false;
    }
    Json doc;
    if (!SceneLoader::Parse(file, text, doc, errors)) return false;
    if (!doc.is_object()) {
        errors.push_back(file + ": : expected an object of English text to " + language + " text");
        return false;
    }
    // The caller's list may already hold errors, so only growth during this load counts as
    // failure.
    const size_t before = errors.size();
    // Filled aside and moved in once the whole file has passed: one bad entry discards the good
    // ones too, while the loop still reports each bad entry.
    std::map<std::string, std::string, std::less<>> read;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const std::string where = file + ": /" + ReadContext::PointerToken(it.key()) + ": ";
        if (!it->is_string() || it->get<std::string>().empty()) {
            errors.push_back(where + "expected a non-empty text");
        } else if (Slots(it.key()) != Slots(it->get<std::string>())) {
            errors.push_back(where + "expected as many {} as its English text");
        } else {
            read.emplace(it.key(), it->get<std::string>());
        }
    }
    if (errors.size() != before) return false;
    entries_ = std::move(read);
    language_ = language;
    return true;
}

std::string_view StringTable::Text(std::string_view english) const {
    auto it = entries_.find(english);
    // The view points into the table or at the caller's own text, and lasts no longer than that
    // does.
    return it == entries_.end() ? english : std::string_view(it->second);
}

void StringTable::Choose(const std::string& assetsRoot) {
    std::string chosen = "en";
    // The device's order decides: primary tags fr, zh, en choose zh.
    for (const std::string& wanted : Locale::Preferred()) {
        const std::string tag = Locale::PrimaryTag(wanted);
        if (std::find(Languages().begin(), Languages().end(), tag) != Languages().end()) {
            chosen = tag;
            break;
        }
    }
    std::vector<std::string> errors;
    if (!Shown().Load(assetsRoot, chosen, errors)) {
        for (const auto& e : errors)
            Log::Error(e + " (the texts show in English)");
    }
    Text::SetTranslator([](std::string_view english) { return Current().Text(english); });
    PanelText::SetTranslator([](std::string_view english) { return Current().Text(english); });
}

const StringTable& StringTable::Current() {
    return Shown();
}

std::string StringTable::Tr(std::string_view english) {
    return std::string(Current().Text(english));
}

std::string StringTable::Tr(std::string_view english, long long number) {
    std::string out = Tr(english);
    // Replaces the first "{}" only; a text without one comes back unchanged. With no entry, "{}
    // left" and 3 give "3 left".
    if (size_t at = out.find("{}"); at != std::string::npos)
        out.replace(at, 2, std::to_string(number));
    return out;
}

}  // namespace pg
