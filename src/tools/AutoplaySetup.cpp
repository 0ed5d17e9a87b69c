/*
 * Turns a command-line request into a run over a range of levels and an exit status. Run loads the
 * build list first, because the default range comes from its size, then lets ParseLevels replace
 * that range. One Autoplay plays the levels in order; results go to stdout, and notes and errors
 * to stderr.
 */
#include "tools/AutoplaySetup.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/core/Engine.h"
#include "tools/Autoplay.h"

namespace pg {

namespace {

// Takes digits only, so signs and spaces fail. The six-character limit keeps the value at 999999
// or less, well within an int for atoi. "007" gives 7; "0" is refused, though out has been written
// by then.
bool ParseNumber(const std::string& text, int& out) {
    if (text.empty() || text.size() > 6) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    out = std::atoi(text.c_str());
    return out >= 1;
}

}  // namespace

bool AutoplaySetup::ParseLevels(const std::string& text, int& first, int& last,
                                std::string& error) {
    // Splits at the first dash: "3-7" gives 3 and 7, "5" gives 5 for both. In "1-2-3" the second
    // part is "2-3", which fails on its dash.
    size_t dash = text.find('-');
    bool ok = dash == std::string::npos ? ParseNumber(text, first) && ParseNumber(text, last)
                                        : ParseNumber(text.substr(0, dash), first) &&
                                              ParseNumber(text.substr(dash + 1), last);
    if (!ok) {
        error = "--levels takes A-B or N with whole numbers from 1 (got \"" + text + "\")";
        return false;
    }
    if (first > last) {
        error = "--levels " + text + " runs backwards; the first level comes first";
        return false;
    }
    return true;
}

int AutoplaySetup::Run(Engine& engine, const Request& request) {
    if (!engine.scenes().LoadBuildList()) {
        std::fprintf(stderr, "posegame: the build list does not load\n");
        for (const auto& e : engine.scenes().lastErrors())
            std::fprintf(stderr, "  %s\n", e.c_str());
        return 1;
    }
    int built = engine.scenes().buildCount() - 2;
    int first = 1, last = built;
    std::string error;
    if (request.levels && !ParseLevels(*request.levels, first, last, error)) {
        std::fprintf(stderr, "posegame: %s\n", error.c_str());
        return 2;
    }
    // Only the default range can be empty here, since ParseLevels refuses a backwards one.
    if (last < first) {
        std::fprintf(stderr, "posegame: the build holds no level scenes to play\n");
        return 1;
    }

    Autoplay::Options options;
    options.sloppy = request.sloppy;
    options.forceBalancing = request.forceBalancing;
    options.afterFrame = request.afterFrame;
    Autoplay autoplay(engine, options);
    int lost = 0, missing = 0;
    for (int level = first; level <= last; ++level) {
        Autoplay::Result r = autoplay.PlayLevel(level);
        for (const auto& note : r.notes)
            std::fprintf(stderr, "posegame: level %d: %s\n", level, note.c_str());
        std::printf("%s\n", r.Line().c_str());
        // Flushed per level so that progress shows at once even through a pipe.
        std::fflush(stdout);
        lost += !r.won;
        missing += r.missing;
    }
    if (missing > 0) {
        std::fprintf(stderr, "posegame: %d of levels %d-%d are not in the build (it has %d)\n",
                     missing, first, last, built);
    }
    return lost == 0 ? 0 : 1;
}

}  // namespace pg
