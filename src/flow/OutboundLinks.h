#pragma once
#include <string>

namespace pg {

// The store page and the studio's social pages, read from links.json in the assets. A link
// whose scheme is not one the game opens is dropped (and logged), so a bad file can never
// hand the system an arbitrary command or local file to open.
struct OutboundLinks {
    std::string googlePlayLink;
    std::string facebookAppLink;
    std::string facebookWebLink;
    std::string instagramAppLink;
    std::string instagramWebLink;

    static constexpr const char* kFile = "links.json";

    // Missing or broken file: every link empty, with the reason logged.
    static OutboundLinks Load(const std::string& assetsRoot);
    static bool IsAllowed(const std::string& link);
};

}  // namespace pg
