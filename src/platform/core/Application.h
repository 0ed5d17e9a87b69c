#pragma once
#include <functional>
#include <string>
#include <vector>

namespace pg {

// What the game asks of the app as a whole: its version text and opening links elsewhere.
class Application {
public:
    // The version text the build was given, e.g. "1.0.0".
    static std::string version();
    // Opens a link in the browser or the app that handles it. Headless runs record the link and
    // log it instead of launching anything.
    static void OpenURL(const std::string& url);
    // The window shell installs SDL's opener; tests may install their own.
    static void SetUrlOpener(std::function<bool(const std::string&)> opener);
    static const std::vector<std::string>& openedUrls() { return opened_; }
    static void ClearOpenedUrls() { opened_.clear(); }

private:
    static std::function<bool(const std::string&)> opener_;
    static std::vector<std::string> opened_;
};

}  // namespace pg
