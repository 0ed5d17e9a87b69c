/*
 * Holds process-wide state in statics: the installed link opener, the links requested so far, the
 * platform and a quit flag that others poll through quitRequested.
 */
#include "platform/core/Application.h"

#include "platform/core/Log.h"

#ifndef POSEGAME_VERSION
#define POSEGAME_VERSION "1.0.0"
#endif

namespace pg {

std::function<bool(const std::string&)> Application::opener_;
std::vector<std::string> Application::opened_;
RuntimePlatform Application::platform_ = RuntimePlatform::Android;
bool Application::quit_ = false;

std::string Application::version() {
    return POSEGAME_VERSION;
}

void Application::SetUrlOpener(std::function<bool(const std::string&)> opener) {
    opener_ = std::move(opener);
}

void Application::OpenURL(const std::string& url) {
    // Recorded before the opener runs, so links that fail to open are listed too.
    opened_.push_back(url);
    if (!opener_) {
        Log::Info("OpenURL " + url);
        return;
    }
    if (!opener_(url)) Log::Warning("OpenURL: could not open " + url);
}

void Application::Quit() {
    // Repeated requests log once until ClearQuit.
    if (!quit_) Log::Info("quit");
    quit_ = true;
}

}  // namespace pg
