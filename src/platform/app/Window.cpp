#include "platform/app/Window.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#if defined(__SANITIZE_ADDRESS__) && defined(__linux__)
#include <dlfcn.h>
#include <link.h>
#endif

#include "platform/core/Log.h"
#include "platform/render/Screen.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/WebPage.h"
#endif

namespace pg {

namespace {
#ifdef __EMSCRIPTEN__
constexpr bool kInBrowser = true;
#else
constexpr bool kInBrowser = false;
#endif

// Sanitizer builds only: the GL driver keeps a few allocations for the process and is
// unloaded before the leak check runs, which leaves frames no suppression can name. Keeping
// the driver's libraries loaded lets tests/lsan.supp name them.
void PinGraphicsDrivers() {
#if defined(__SANITIZE_ADDRESS__) && defined(__linux__)
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            const char* path = info->dlpi_name;
            if (path && (std::strstr(path, "/dri/") || std::strstr(path, "libgallium") ||
                         std::strstr(path, "libLLVM") || std::strstr(path, "libGLX_mesa") ||
                         std::strstr(path, "libEGL_mesa"))) {
                dlopen(path, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            }
            return 0;
        },
        nullptr);
#endif
}
}  // namespace

Window::~Window() {
    Close();
}

bool Window::Open(const WindowDesc& desc, std::string& error) {
    // On X11, EGL opens the window and its context sooner than GLX (Mesa; SDL reads the hint
    // as video starts), which shortens start-up. A display without EGL falls back to GLX, and
    // a player's own SDL_VIDEO_X11_FORCE_EGL still decides.
    const bool preferEglOnX11 = !SDL_getenv(SDL_HINT_VIDEO_X11_FORCE_EGL);
    if (preferEglOnX11) SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = std::string("no display: ") + SDL_GetError();
            return false;
        }
        ownsVideo_ = true;
    }
    // With no display SDL falls back to a driver that draws nowhere; a window the player is
    // to see must not open there unless asked for by name (SDL_VIDEODRIVER).
    const char* driver = SDL_GetCurrentVideoDriver();
    bool drawsNowhere =
        driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
    if (!desc.hidden && drawsNowhere && !SDL_getenv("SDL_VIDEODRIVER")) {
        error = std::string("no display (SDL found only its \"") + driver +
                "\" driver): set DISPLAY or WAYLAND_DISPLAY, or run under xvfb-run";
        Close();
        return false;
    }
#if defined(__ANDROID__) || defined(__IPHONEOS__) || defined(__EMSCRIPTEN__)
    gles_ = true;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    int w = desc.width, h = desc.height;
#ifdef __EMSCRIPTEN__
    // The canvas is the whole page, not a share of the display.
    WebPage::PageSize(w, h);
    WebPage::Install();
#endif
    SDL_Rect usable;
    if (!kInBrowser && desc.fitToDesktop && !desc.hidden &&
        SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        float scale = std::min({1.0f, 0.92f * usable.w / float(w), 0.92f * usable.h / float(h)});
        w = std::max(1, int(w * scale));
        h = std::max(1, int(h * scale));
    }
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                   (desc.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
    const bool preferEgl = preferEglOnX11 && driver && std::strcmp(driver, "x11") == 0;
    if (!CreateWindowAndContext(desc.title, w, h, flags, desc.msaaSamples) && preferEgl) {
        Log::Info(std::string("window: no EGL context (") + SDL_GetError() + "), trying GLX");
        // SDL unloaded the EGL library with the last window it destroyed.
        SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "0");
        CreateWindowAndContext(desc.title, w, h, flags, desc.msaaSamples);
    }
    if (!window_ || !context_) {
        error = std::string("cannot create an OpenGL 3.3 window: ") + SDL_GetError();
        Close();
        return false;
    }
    SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_), context_);
    PinGraphicsDrivers();
    if (desc.vsync && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    if (!desc.vsync) SDL_GL_SetSwapInterval(0);
    vsync_ = kInBrowser || SDL_GL_GetSwapInterval() != 0;
    return true;
}

bool Window::CreateWindowAndContext(const std::string& title, int w, int h, uint32_t flags,
                                    int msaaSamples) {
    // Multisampling is a nicety: without it the window still opens.
    for (int samples : {msaaSamples, 0}) {
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
        window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w,
                                   h, flags);
        if (!window_) continue;
        context_ = SDL_GL_CreateContext(static_cast<SDL_Window*>(window_));
        if (context_) return true;
        SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
        window_ = nullptr;
        if (samples == 0) break;
    }
    return false;
}

void Window::Close() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    context_ = nullptr;
    window_ = nullptr;
    if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    ownsVideo_ = false;
}

void Window::Swap() {
    if (window_) SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_));
}

void Window::BetweenFrames() {
#ifdef __EMSCRIPTEN__
    WebPage::Yield();
    int pw, ph, ww, wh;
    WebPage::PageSize(pw, ph);
    LogicalSize(ww, wh);
    if (window_ && (pw != ww || ph != wh))
        SDL_SetWindowSize(static_cast<SDL_Window*>(window_), pw, ph);
#endif
}

void Window::DrawableSize(int& width, int& height) const {
    width = height = 1;
    if (window_) SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &width, &height);
}

void Window::LogicalSize(int& width, int& height) const {
    width = height = 1;
    if (window_) SDL_GetWindowSize(static_cast<SDL_Window*>(window_), &width, &height);
}

void Window::PublishScreenMetrics() const {
    int ww, wh, dw, dh;
    LogicalSize(ww, wh);
    DrawableSize(dw, dh);
    // Drawable pixels per window unit: a point on a desktop or an iPhone, a CSS pixel in the
    // browser (where SDL sizes the drawable by the page's device pixel ratio).
    const float perUnit = ww > 0 ? float(dw) / float(ww) : 1.0f;
#ifdef __EMSCRIPTEN__
    float top, right, bottom, left;
    WebPage::SafeInsets(top, right, bottom, left);
    Screen::SetSafeInsets({top * perUnit, right * perUnit, bottom * perUnit, left * perUnit});
    Screen::SetPixelRatio(WebPage::PixelRatio());
#else
    float ratio = perUnit;
#if defined(__ANDROID__)
    // Android windows are in pixels; its density is 160 dpi a point.
    float dpi = 0.0f;
    if (window_ &&
        SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(static_cast<SDL_Window*>(window_)), &dpi,
                          nullptr, nullptr) == 0 &&
        dpi > 0.0f) {
        Screen::SetDpi(dpi);
        ratio = dpi / 160.0f;
    }
#endif
    Screen::SetPixelRatio(ratio);
    // SDL 2 reports no safe area; the insets stay 0 unless --safe-insets pins them.
#endif
}

int Window::refreshRate() const {
    SDL_DisplayMode mode;
    if (window_ && SDL_GetWindowDisplayMode(static_cast<SDL_Window*>(window_), &mode) == 0 &&
        mode.refresh_rate > 0)
        return mode.refresh_rate;
    return 60;
}

uint32_t Window::id() const {
    return window_ ? SDL_GetWindowID(static_cast<SDL_Window*>(window_)) : 0;
}

}  // namespace pg
