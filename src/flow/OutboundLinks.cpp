/*
 * Reads the game's outbound links from a JSON asset and keeps only those with an accepted scheme.
 * Load starts with empty links and fills each through one shared reader, which passes the value to
 * IsAllowed before storing it. A missing or refused entry leaves just its own link empty.
 */
#include "flow/OutboundLinks.h"

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/SceneLoader.h"

namespace pg {

namespace {

bool StartsWith(const std::string& s, const char* prefix) {
    // Searching backwards from position 0 can match only at the start, so the rest of the string
    // is not scanned.
    return s.rfind(prefix, 0) == 0;
}

}  // namespace

bool OutboundLinks::IsAllowed(const std::string& link) {
    for (const char* scheme : {"https://", "fb://", "instagram://", "market://"}) {
        if (StartsWith(link, scheme)) {
            // Control characters have no place in a link and could split it in a shell.
            for (unsigned char c : link) {
                // The bytes are read as unsigned, so UTF-8 bytes from 0x80 up pass instead of
                // counting as negative.
                if (c < 0x20 || c == 0x7f) return false;
            }
            return link.size() > std::char_traits<char>::length(scheme);
        }
    }
    return false;
}

OutboundLinks OutboundLinks::Load(const std::string& assetsRoot) {
    OutboundLinks links;
    std::string text, error;
    if (!SceneLoader::ReadAsset(assetsRoot, kFile, text, error)) {
        Log::Warning(std::string(kFile) + ": " + error + "; the outbound links are off");
        return links;
    }
    // With exceptions off, broken JSON gives a discarded value, which the object test below turns
    // away.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (!doc.is_object()) {
        Log::Warning(std::string(kFile) + ": not a JSON object; the outbound links are off");
        return links;
    }
    auto read = [&](const char* key, std::string& out) {
        auto it = doc.find(key);
        if (it == doc.end() || !it->is_string()) {
            Log::Warning(std::string(kFile) + ": /" + key + ": expected a link string");
            return;
        }
        std::string value = it->get<std::string>();
        if (!IsAllowed(value)) {
            Log::Warning(std::string(kFile) + ": /" + key + ": \"" + value +
                         "\" is not an https, fb, instagram or market link");
            return;
        }
        out = value;
    };
    read("googlePlayLink", links.googlePlayLink);
    read("facebookAppLink", links.facebookAppLink);
    read("facebookWebLink", links.facebookWebLink);
    read("instagramAppLink", links.instagramAppLink);
    read("instagramWebLink", links.instagramWebLink);
    return links;
}

}  // namespace pg
