/*
 * Turns an autoplay request into a run: it loads the build list, settles the range of levels,
 * plays them in order on one Autoplay and prints a result line as each ends. Courses met on the
 * way are remembered with their outcome, so that the margin table can replay the won ones
 * afterwards with a slower reaction. Results go to stdout and complaints to stderr, and the count
 * of levels not won decides the exit status.
 */
#include "tools/AutoplaySetup.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/render/Screen.h"
#include "tools/Autoplay.h"

namespace pg {

namespace {

bool ParseNumber(const std::string& text, int& out) {
    // Six digits at most keep the value well inside an int, so atoi cannot overflow. Leading zeros
    // pass ("007" gives 7).
    if (text.empty() || text.size() > 6) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    out = std::atoi(text.c_str());
    // Zero fails here, after `out` has already been written.
    return out >= 1;
}

// How much later than the reaction time every decision could come and the course still be
// won: each course is played again with the reaction raised a step at a time until it is lost.
// A later decision starts every drag that much later, so this is the narrowest margin in time
// over the course's rows. The swinging and bobbing pieces start at random phases, so a step
// counts only if every one of a few rides at it is won.
void PrintMargins(Autoplay& autoplay, const std::vector<std::pair<int, bool>>& courses) {
    constexpr float kStep = 0.05f, kMost = 2.0f;
    constexpr int kRides = 3;
    // Needs playerEye to be set. This copy is the baseline that the raised reactions are counted
    // from and that is put back after a course.
    PlayerEye::Options eye = *autoplay.options().playerEye;
    std::printf("player-eye margins: reaction %.2f s, finger %.0f px/s, %dx%d\n", eye.reaction,
                eye.fingerSpeed, Screen::width(), Screen::height());
    std::printf("level  result  margin\n");
    for (const auto& [level, won] : courses) {
        float margin = 0.0f;
        if (won) {
            // Rounded because the float quotient need not be exactly 40.
            const int steps = static_cast<int>(std::lround(kMost / kStep));
            for (int i = 1; i <= steps; ++i) {
                const float extra = kStep * static_cast<float>(i);
                autoplay.options().playerEye->reaction = eye.reaction + extra;
                bool every = true;
                for (int ride = 0; ride < kRides && every; ++ride)
                    every = autoplay.PlayLevel(level).won;
                // The search ends at the first step with a lost ride: a loss at +0.20 s leaves a
                // margin of 0.15, and a loss at the first step leaves 0.
                if (!every) break;
                margin = extra;
            }
            autoplay.options().playerEye = eye;
        }
        if (!won) {
            // Half a step of slack absorbs float rounding; reaching the last step means the true
            // margin may be larger, hence ">=".
            std::printf("%5d  lost    -\n", level);
        } else if (margin >= kMost - 0.5f * kStep) {
            std::printf("%5d  won     >= %.2f s\n", level, margin);
        } else {
            std::printf("%5d  won     %.2f s\n", level, margin);
        }
        std::fflush(stdout);
    }
}

}  // namespace

bool AutoplaySetup::ParseLevels(const std::string& text, int& first, int& last,
                                std::string& error) {
    // Splits at the first dash, so "-5" and "3-" fail on an empty half and "1-2-3" fails on "2-3".
    // A lone "7" is parsed into both ends, giving 7-7.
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
    // Two entries of the build list are not counted as levels: 12 scenes give levels 1 to 10.
    int built = engine.scenes().buildCount() - 2;
    int first = 1, last = built;
    std::string error;
    if (request.levels && !ParseLevels(*request.levels, first, last, error)) {
        std::fprintf(stderr, "posegame: %s\n", error.c_str());
        return 2;
    }
    // Catches the default range when no levels remain; a range given as text has already been
    // checked for order.
    if (last < first) {
        std::fprintf(stderr, "posegame: the build holds no level scenes to play\n");
        return 1;
    }

    Autoplay::Options options;
    options.sloppy = request.sloppy;
    options.levelTable = request.levelTable;
    options.playerEye = request.playerEye;
    options.forceBalancing = request.forceBalancing;
    options.consent = request.consent;
    options.afterFrame = request.afterFrame;
    Autoplay autoplay(engine, options);
    int lost = 0, missing = 0;
    std::vector<std::pair<int, bool>> courses;
    for (int level = first; level <= last; ++level) {
        Autoplay::Result r = autoplay.PlayLevel(level);
        if (r.course) courses.emplace_back(level, r.won);
        for (const auto& note : r.notes)
            std::fprintf(stderr, "posegame: level %d: %s\n", level, note.c_str());
        std::printf("%s\n", r.Line().c_str());
        if (request.levelTable && !r.missing) std::printf("%s\n", r.TableLine().c_str());
        std::fflush(stdout);
        lost += !r.won;
        missing += r.missing;
    }
    // Runs after the whole range, since the replays change the reaction time on the shared
    // autoplay. Their outcomes do not touch the exit status.
    if (request.playerEye && request.margins) PrintMargins(autoplay, courses);
    if (missing > 0) {
        std::fprintf(stderr, "posegame: %d of levels %d-%d are not in the build (it has %d)\n",
                     missing, first, last, built);
    }
    return lost == 0 ? 0 : 1;
}

}  // namespace pg
