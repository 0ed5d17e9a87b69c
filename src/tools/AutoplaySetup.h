#pragma once
#include <string>

namespace pg {

// The command-line entry of the autoplay: --autoplay [--levels A-B] [--sloppy]. It plays the
// levels, prints one line per level and ends the program: 0 only when every level was won.
class AutoplaySetup {
public:
    static void RegisterCommandLine();

    // "A-B" or a single "N", levels counted from 1. False with a message on bad text.
    static bool ParseLevels(const std::string& text, int& first, int& last, std::string& error);
};

}  // namespace pg
