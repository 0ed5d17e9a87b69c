/*
 * Drives the engine from an SDL window. Each pass publishes the window's sizes, pumps events into
 * the engine's input, waits for the frame's turn, steps the engine and swaps if something was
 * drawn. Pausing skips the step altogether, while a picture that stays still only slows the loop
 * through the idle tracker. The run ends with status 0 on a quit or at the frame limit, and with 1
 * on a failed scene load or screenshot.
 */
#include "platform/app/WindowRunner.h"

#include "platform/core/Time.h"

#include <SDL.h>

#include "platform/app/FramePacer.h"
#include "platform/app/IdleFrames.h"
#include "platform/app/PngFile.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

#include "platform/app/Window.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/RenderService.h"
#include "platform/render/Screen.h"
#include "platform/render/Texture.h"

namespace pg {

// Acts only on a real change, so the engine hears of each pause and each return once.
void WindowRunner::SetPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    // Events are not translated while paused, so the release of a held press would be missed; the
    // reset drops that press.
    if (paused) input_.Reset();
    engine_.NotifyApplicationPause(paused);
}

// Lifecycle changes are only posted while the queue drains and applied once at the end, so every
// event of one pump sees the same paused_. Keys are queued as they are met and pointer events
// after the loop, so keys come first within a pump.
void WindowRunner::PumpEvents(const WindowRunOptions& options) {
    SDL_Event e;
    std::vector<PointerEvent> pointer;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) quit_ = true;
        if (e.type == SDL_WINDOWEVENT && e.window.windowID == window_.id()) {
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) quit_ = true;
            if (options.pauseOnFocusLoss && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                lifecycle_.Post(true);
            if (options.pauseOnFocusLoss && e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                lifecycle_.Post(false);
            // A browser tab put out of sight (or a window minimised) pauses, and mutes.
            if (options.pauseOnFocusLoss && e.window.event == SDL_WINDOWEVENT_HIDDEN)
                lifecycle_.Post(true);
            if (options.pauseOnFocusLoss && e.window.event == SDL_WINDOWEVENT_SHOWN)
                lifecycle_.Post(false);
            // What was on screen may be gone (uncovered, resized, restored): draw it again.
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                e.window.event == SDL_WINDOWEVENT_SHOWN)
                idle_.Wake();
        }
        // Input arriving during a pause is dropped, while the window events above are still
        // handled, or the app could not notice its return.
        if (!paused_) input_.Translate(e, pointer);
        if (!paused_ && e.type == SDL_KEYDOWN && !e.key.repeat)
            engine_.input().QueueKey(SDL_GetKeyName(e.key.keysym.sym));
    }
    for (const auto& p : pointer)
        engine_.input().Queue(p);
    // A negative result means no change, 1 pauses and any other value resumes.
    if (int change = lifecycle_.TakeChange(); change >= 0) SetPaused(change == 1);
}

int WindowRunner::Run(const WindowRunOptions& options) {
    // Failures from before this call are the baseline, so only new ones end the run.
    int failedBefore = engine_.scenes().failedLoads();
    Uint64 last = SDL_GetPerformanceCounter();
    const double freq = double(SDL_GetPerformanceFrequency());
    std::optional<FramePacer> pacer;
    if (!options.fixedStep && options.maxFramesPerSecond > 0) {
        double cap = options.maxFramesPerSecond;
        // With vsync the swap already waits, so the cap is lifted clear of the display's rate: a
        // cap of 60 on a 60 Hz display becomes 75, and the display sets the pace.
        if (window_.vsync()) cap = std::max(cap, 1.25 * window_.refreshRate());
        pacer.emplace(cap);
    }
    // Lives as long as this call, so every return below takes the gate away again.
    IdleFrames::Installed gate(idle_);
    // A quit request left from earlier would end the loop before its first frame.
    Application::ClearQuit();
    while (!quit_ && !Application::quitRequested() &&
           (options.frames < 0 || frames_ < options.frames)) {
        window_.BetweenFrames();
        int ww, wh, dw, dh;
        window_.LogicalSize(ww, wh);
        window_.DrawableSize(dw, dh);
        // Must come before PumpEvents, which turns window positions into drawable pixels with
        // these sizes.
        input_.SetSizes(ww, wh, dw, dh);
        Screen::SetSize(dw, dh);
        window_.PublishScreenMetrics();
        PumpEvents(options);
        if (paused_) {
            // Nothing steps while the app is away; the clock restarts on return.
            SDL_WaitEventTimeout(nullptr, 100);
            // Otherwise ten seconds away would reach the engine as one ten-second step.
            last = SDL_GetPerformanceCounter();
            idle_.Wake();
            // A paused pass does not raise frames_, so a run with a frame limit waits the pause
            // out.
            continue;
        }
        bool lastFrame = options.frames >= 0 && frames_ + 1 >= options.frames;
        // A still picture would otherwise go undrawn, leaving nothing defined to read back.
        if (lastFrame && !options.screenshot.empty()) idle_.Wake();
        // Nothing has moved for a while: step at about 10 Hz, or at once when input comes. The
        // browser's animation frames pace it there already; it only skips the draws.
        bool rest = pacer && idle_.resting();
#ifdef __EMSCRIPTEN__
        rest = false;
#endif
        if (rest) {
            // The null event leaves whatever ended the wait in SDL's queue for the next
            // PumpEvents.
            SDL_WaitEventTimeout(nullptr, 100);
        } else if (pacer) {
            double wait = pacer->WaitBefore(double(SDL_GetPerformanceCounter()) / freq);
            // The cast drops the fraction, so 8.7 ms sleeps 8: rather a little early than late.
            if (wait > 0.0) SDL_Delay(static_cast<Uint32>(wait * 1000.0));
        }
        // Read after the wait, so that dt includes the time slept.
        Uint64 now = SDL_GetPerformanceCounter();
        float dt = options.fixedStep ? 1.0f / 60.0f : float(double(now - last) / freq);
        last = now;
        if (options.script)
            options.script->Feed(engine_.input(), frames_ + 1, Time::unscaledTime() + dt);
        engine_.Frame(dt);
        ++frames_;
        if (engine_.scenes().failedLoads() > failedBefore) {
            std::fprintf(stderr, "posegame: a scene failed to load at frame %ld:\n", frames_);
            for (const auto& err : engine_.scenes().lastErrors())
                std::fprintf(stderr, "  %s\n", err.c_str());
            return 1;
        }
        // Taken before the swap, after which the back buffer's content is undefined.
        if (lastFrame && !options.screenshot.empty()) {
            std::string error;
            if (!WriteScreenshot(options.screenshot, dw, dh, error)) {
                std::fprintf(stderr, "posegame: %s\n", error.c_str());
                return 1;
            }
            Log::Info("screenshot written to " + options.screenshot);
        }
        // A frame not drawn leaves the last one on screen; swapping would show an undefined buffer.
        if (RenderService::instance && !RenderService::instance->drewLast()) continue;
        window_.Swap();
        // Undrawn frames never get here, so a scene is reported only after a swap.
        ReportShown(options);
    }
    return 0;
}

// Start-up figures for the benchmarks: when the first frame and each scene first reached the
// screen, counted from the program's start.
void WindowRunner::ReportShown(const WindowRunOptions& options) {
    auto since = [&] {
        char text[32];
        std::snprintf(
            text, sizeof text, "%.3f s",
            std::chrono::duration<double>(std::chrono::steady_clock::now() - options.launched)
                .count());
        return std::string(text);
    };
    if (frames_ == 1) Log::Info("first frame shown after " + since());
    for (int i = 0; i < engine_.scenes().sceneCount(); ++i) {
        Scene* scene = engine_.scenes().GetSceneAt(i);
        // Scenes are remembered by name, so one that is loaded again is not reported twice.
        if (!scene || std::find(scenesShown_.begin(), scenesShown_.end(), scene->name()) !=
                          scenesShown_.end())
            continue;
        scenesShown_.push_back(scene->name());
        Log::Info("scene \"" + scene->name() + "\" shown after " + since());
    }
}

// Optional step between reading and writing a screenshot. It may change the pixels in place but
// must keep their size, three bytes a pixel; returning false stops the write, with the reason in
// error.
std::function<bool(std::vector<uint8_t>&, int, int, std::string&)> WindowRunner::screenshotFilter;

// Each failure returns false with error set, by the filter itself in its case, and Run prints it.
bool WindowRunner::WriteScreenshot(const std::string& path, int width, int height,
                                   std::string& error) {
    if (!Texture::readPixelsHook) {
        error = "cannot take a screenshot without a renderer";
        return false;
    }
    Texture shot(width, height, TextureFormat::RGB24);
    shot.ReadPixels(Vec4(0, 0, width, height), 0, 0);
    if (screenshotFilter && !screenshotFilter(shot.pixels(), width, height, error)) return false;
    if (!PngFile::WriteRgbBottomUp(path, width, height, shot.pixels().data())) {
        error = "cannot write the screenshot " + path;
        return false;
    }
    return true;
}

}  // namespace pg
