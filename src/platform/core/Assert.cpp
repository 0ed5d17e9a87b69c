#include "platform/core/Assert.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/core/Log.h"

namespace pg {

void AssertFailed(const char* file, int line, const char* condition, const char* message) {
    std::string text = std::string(file) + ":" + std::to_string(line) +
                       ": assertion failed: " + condition + ": " + message;
    Log::Error(text);
    // Tests switch the log's stderr off; the last words of an abort still reach it.
    if (!Log::StderrEnabled()) std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
    std::abort();
}

}  // namespace pg
