#pragma once
#include <atomic>

union SDL_Event;

namespace pg {

// Hears the OS move the app to the background and back. SDL delivers these through an event
// filter, possibly on another thread (Android), so the filter only records; the frame loop
// takes the change on its own thread.
class AppLifecycle {
public:
    AppLifecycle();
    ~AppLifecycle();
    AppLifecycle(const AppLifecycle&) = delete;
    AppLifecycle& operator=(const AppLifecycle&) = delete;

    // 1 when the app went to the background since the last call, 0 when it came back, -1 for
    // no change.
    int TakeChange();
    // Records a change (the filter and the window focus handler use it).
    void Post(bool paused) { pending_.store(paused ? 1 : 0); }

private:
    static int Filter(void* self, ::SDL_Event* event);
    std::atomic<int> pending_{-1};
};

}  // namespace pg
