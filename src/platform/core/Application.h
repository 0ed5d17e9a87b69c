#pragma once
#include <functional>
#include <string>
#include <vector>

namespace pg {

// The phone systems the game is built for.
enum class RuntimePlatform { Android, iOS };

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
    // The system the game runs on. A desktop build stands in for a phone, Android unless the
    // shell was told otherwise (`--os`), so the per-system menus can be tried out.
    static RuntimePlatform platform() { return platform_; }
    static void SetPlatform(RuntimePlatform platform) { platform_ = platform; }
    static void ClearOpenedUrls() { opened_.clear(); }
    // Asks the shell to end the run after this frame (the Back key on the start screen).
    static void Quit();
    static bool quitRequested() { return quit_; }
    static void ClearQuit() { quit_ = false; }

private:
    static std::function<bool(const std::string&)> opener_;
    static std::vector<std::string> opened_;
    static RuntimePlatform platform_;
    static bool quit_;
};

}  // namespace pg
