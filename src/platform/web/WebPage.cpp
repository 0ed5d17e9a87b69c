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

void WebPage::Yield() {
    WaitForFrame();
}

void WebPage::Flush() {
    FlushFiles();
}

}  // namespace pg
