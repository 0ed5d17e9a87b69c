/*
 * Connects the game to the browser page through small JavaScript functions compiled in with
 * Emscripten. The C++ methods are thin wrappers that read the page's size, pixel ratio, insets and
 * languages, flush files, or pause for a frame. Optional hooks on Module do the page's share, and
 * each is tested before it is called.
 */
#include "platform/web/WebPage.h"

#include <emscripten.h>

#include "platform/core/DurableDatabase.h"

namespace pg {

namespace {

// clang-format off
EM_JS(int, PageWidth, (), { return Math.max(1, Math.round(window.innerWidth)); });
EM_JS(int, PageHeight, (), { return Math.max(1, Math.round(window.innerHeight)); });
EM_JS(double, DevicePixelRatio, (), { return window.devicePixelRatio || 1; });
// The shell keeps the page's env(safe-area-inset-*) on hand (web/shell.html); 0 without it.
EM_JS(void, ReadSafeInsets, (float* out), {
    var insets = Module.posegameSafeInsets ? Module.posegameSafeInsets() : [0, 0, 0, 0];
    for (var i = 0; i < 4; ++i) HEAPF32[(out >> 2) + i] = Number(insets[i]) || 0;
});
EM_JS(void, FlushFiles, (), { if (Module.posegameFlush) Module.posegameFlush(); });
// Suspends the C++ caller until the promise resolves, so the browser can run in between.
EM_ASYNC_JS(void, WaitForFrame, (), {
    await new Promise(function(resolve) {
        // Whichever comes first, 250 ms or the animation frame, resumes the game; a frame arriving
        // after the timer finds the promise already settled and changes nothing.
        var timer = setTimeout(resolve, 250);
        requestAnimationFrame(function() { clearTimeout(timer); resolve(); });
    });
    if (Module.posegameFrame) Module.posegameFrame();
});
// clang-format on

}  // namespace

std::vector<std::string> WebPage::Languages() {
    // SDL reads these too, but without a guard, and Node (the headless runs of the browser
    // build) has no navigator.
    std::string joined = emscripten_run_script_string(
        "(typeof navigator !== 'undefined' && navigator.languages) ? "
        "navigator.languages.join(',') : ''");
    std::vector<std::string> out;
    // "en-US,en" yields "en-US" from 0 to 5, then "en" from 6 to 8; empty pieces are skipped.
    size_t start = 0;
    while (start < joined.size()) {
        size_t end = joined.find(',', start);
        if (end == std::string::npos) end = joined.size();
        if (end > start) out.push_back(joined.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

void WebPage::Install() {
    DurableDatabase::SetCommitListener(&WebPage::Flush);
}

void WebPage::PageSize(int& width, int& height) {
    width = PageWidth();
    height = PageHeight();
}

float WebPage::PixelRatio() {
    return static_cast<float>(DevicePixelRatio());
}

void WebPage::SafeInsets(float& top, float& right, float& bottom, float& left) {
    // The script fills these in the order top, right, bottom, left.
    float edges[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    ReadSafeInsets(edges);
    top = edges[0];
    right = edges[1];
    bottom = edges[2];
    left = edges[3];
}

void WebPage::Yield() {
    WaitForFrame();
}

void WebPage::Flush() {
    FlushFiles();
}

}  // namespace pg
