#pragma once
#include <cstdint>
#include <string>

namespace pg {

struct WindowDesc {
    std::string title = "Pose";
    int width = 540;  // logical size; portrait like a phone
    int height = 1170;
    bool hidden = false;
    // Shrinks the window to fit the desktop (keeping its shape); off for hidden windows.
    bool fitToDesktop = true;
    bool vsync = true;
    // Off: 4x buffers at 540 x 1170 cost about 22 MB on a software GL, and flat-shaded
    // capsules gain little from them.
    int msaaSamples = 0;
};

// An SDL window with an OpenGL 3.3 core context (GLES 3.0 on phones), high-DPI aware.
class Window {
public:
    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // False with the reason in error when there is no display or no suitable GL.
    bool Open(const WindowDesc& desc, std::string& error);
    void Close();
    bool isOpen() const { return window_ != nullptr; }
    bool gles() const { return gles_; }
    // Whether swaps wait for the display (a swap interval was accepted; in a browser the page's
    // frame callback paces). Xvfb accepts one and does not wait all the same.
    bool vsync() const { return vsync_; }
    // The display's refresh rate in Hz, 60 when it does not say.
    int refreshRate() const;

    void Swap();
    // Between frames: in a browser the window takes the page's size (it follows resizes and
    // turns of the phone) and the page gets its turn; elsewhere nothing.
    void BetweenFrames();
    // The drawable in pixels and the window in logical units (they differ on high-DPI screens).
    void DrawableSize(int& width, int& height) const;
    void LogicalSize(int& width, int& height) const;
    // Hands the screen's pixels per point and safe insets (as the platform has them) to Screen.
    void PublishScreenMetrics() const;
    void* sdlWindow() const { return window_; }
    uint32_t id() const;

private:
    // The window and its context, with msaaSamples or else none; false (both null) when
    // either cannot be made.
    bool CreateWindowAndContext(const std::string& title, int w, int h, uint32_t flags,
                                int msaaSamples);

    void* window_ = nullptr;
    void* context_ = nullptr;
    bool gles_ = false;
    bool vsync_ = false;
    bool ownsVideo_ = false;
};

}  // namespace pg
