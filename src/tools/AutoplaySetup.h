#pragma once
#include <functional>
#include <optional>
#include <string>

#include "tools/PlayerEye.h"

namespace pg {

class Engine;

// The autoplay as a run of the program: --autoplay [--levels A-B] [--sloppy] [--player-eye
// [--reaction S] [--finger-speed PX] [--eye-margins]]. It plays the levels and prints one line
// per level; the margins add a table of how much later each course could be steered.
class AutoplaySetup {
public:
    struct Request {
        std::optional<std::string> levels;  // "A-B" or "N"; every level of the build without
        bool sloppy = false;
        bool levelTable = false;  // a "table:" line after each result line
        std::optional<PlayerEye::Options> playerEye;
        bool margins = false;              // with playerEye
        bool forceBalancing = true;        // false when the run names its cohort
        std::optional<bool> consent;       // --consent accept|decline
        std::function<void()> afterFrame;  // shows each frame in a window
    };
    // The program's exit status: 0 only when every level was won; 1 when one was lost or the
    // build does not load, 2 (with the reason on stderr) for bad levels text.
    static int Run(Engine& engine, const Request& request);

    // "A-B" or a single "N", levels counted from 1. False with a message on bad text.
    static bool ParseLevels(const std::string& text, int& first, int& last, std::string& error);
};

}  // namespace pg
