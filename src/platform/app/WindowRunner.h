#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>
#include "platform/app/InputScript.h"

#include "platform/app/AppLifecycle.h"
#include "platform/app/IdleFrames.h"
#include "platform/app/SdlInput.h"

namespace pg {

class Engine;
class Window;

struct WindowRunOptions {
    long frames = -1;  // -1 runs until the window closes
    // Steps a fixed 1/60 s per frame instead of the wall clock (repeatable screenshots).
    bool fixedStep = false;
    std::string screenshot;  // PNG written from the last frame when set
    // Desktop windows pause when they lose focus; a hidden screenshot window must not.
    bool pauseOnFocusLoss = true;
    // Scripted pointer events on top of the device's (demos and screenshots of play).
    InputScript* script = nullptr;
    // Frames a second at most while the swap does not wait for the display (0: no cap); with
    // vsync the cap sits a little above the display's rate, in case its swaps do not wait.
    int maxFramesPerSecond = 60;
    // When the program started: the start-up lines ("first frame shown after S s", each
    // scene's first shown frame) count from it.
    std::chrono::steady_clock::time_point launched = std::chrono::steady_clock::now();
};

// The frame loop of a windowed run: pumps SDL events into the engine's input, follows the
// window's size, pauses while the app is in the background, frames on real time and swaps.
class WindowRunner {
public:
    WindowRunner(Engine& engine, Window& window) : engine_(engine), window_(window) {}
    // Exit status: 0 clean, 1 when a scene fails to load or the screenshot cannot be written.
    int Run(const WindowRunOptions& options);
    long framesRun() const { return frames_; }

    // Reads the screen of the frame just drawn into a PNG.
    static bool WriteScreenshot(const std::string& path, int width, int height, std::string& error);
    // When set, rewrites the screenshot's RGB rows (bottom up) before they are written, e.g.
    // to add a caption; false with a reason fails the screenshot.
    static std::function<bool(std::vector<uint8_t>& rgb, int width, int height, std::string& error)>
        screenshotFilter;

private:
    void PumpEvents(const WindowRunOptions& options);
    void SetPaused(bool paused);
    void ReportShown(const WindowRunOptions& options);

    Engine& engine_;
    Window& window_;
    SdlInput input_;
    AppLifecycle lifecycle_;
    IdleFrames idle_;
    bool quit_ = false;
    bool paused_ = false;
    long frames_ = 0;
    std::vector<std::string> scenesShown_;
};

}  // namespace pg
