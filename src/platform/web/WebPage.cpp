/*
 * Connects the game to the browser page through small inline scripts that measure the window, wait
 * for a frame and flush files. After Install, each database commit runs Flush.
 */
#include "platform/web/WebPage.h"

#include <emscripten.h>

#include "platform/core/DurableDatabase.h"

namespace pg {

namespace {

// clang-format off
EM_JS(int, PageWidth, (), { return Math.max(1, Math.round(window.innerWidth)); });
EM_JS(int, PageHeight, (), { return Math.max(1, Math.round(window.innerHeight)); });
EM_JS(void, FlushFiles, (), { if (Module.posegameFlush) Module.posegameFlush(); });
EM_ASYNC_JS(void, WaitForFrame, (), {
    await new Promise(function(resolve) {
        // Whichever fires first settles the promise; a second resolve has no effect, so the two
        // cannot clash.
        var timer = setTimeout(resolve, 250);
        requestAnimationFrame(function() { clearTimeout(timer); resolve(); });
    });
    if (Module.posegameFrame) Module.posegameFrame();
});
// clang-format on

}  // namespace

void WebPage::Install() {
    DurableDatabase::SetCommitListener(&WebPage::Flush);
}

void WebPage::PageSize(int& width, int& height) {
    width = PageWidth();
    height = PageHeight();
}

void WebPage::Yield() {
    WaitForFrame();
}

void WebPage::Flush() {
    FlushFiles();
}

}  // namespace pg
