/*
 * Keeps a table of the options the program understands and reads the arguments against it. Other
 * code adds its declarations first, then Parse looks up each argument, takes a value where one is
 * due and checks it against the bounds table. Accepted text is stored as it was typed, and the
 * getters convert it on each call. The declarations are shared by the whole program, while parsed
 * values belong to one CommandLine object. Usage prints from the same table, so a declared option
 * shows up in the help without further work.
 */
#include "platform/app/CommandLine.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace pg {

namespace {
struct Declared {
    // True for an option that stands alone; false makes Parse take the next argument as its value.
    bool flag = false;
    std::string value;  // what an option takes, for --help
    std::string help;
};

// The shell's own options; the game declares its own before parsing.
std::map<std::string, Declared>& Declarations() {
    static std::map<std::string, Declared> all = {
        {"--help", {true, "", "print this list and exit"}},
        {"--headless", {true, "", "no window, audio device or GL; a simulated 1/60 s a frame"}},
        {"--profile", {true, "", "print per-stage frame times at exit"}},
        {"--check-assets",
         {true, "", "load every asset file strictly, print each error, exit non-zero on any"}},
        {"--autoplay",
         {true, "", "with --headless: play each level through the pointer and report it"}},
        {"--sloppy", {true, "", "with --autoplay: leave the worst limb half-way"}},
        {"--level-table",
         {true, "", "with --autoplay: a line of each level's start distance and stance margin"}},
        {"--analytics-report", {true, "", "print the stored analytics of --data and exit"}},
        {"--data", {false, "DIR", "folder of the stored settings and analytics"}},
        {"--frames", {false, "N", "run N frames, then exit (1 to 10^9)"}},
        {"--seconds", {false, "S", "headless: run S simulated seconds (default 10)"}},
        {"--input",
         {false, "FILE",
          "scripted input lines: `<frame>|@<s> down|move|up <x> <y>` or `... key <name>`"}},
        {"--log", {false, "FILE", "also write the log to FILE"}},
        {"--level", {false, "N", "start at level N (it stays the player's level)"}},
        {"--cohort", {false, "NAME", "the publisher services' cohort, or none"}},
        {"--levels", {false, "A-B", "with --autoplay: the levels to play (default all)"}},
        {"--screenshot", {false, "FILE", "after the frames, write a PNG of the window"}},
        {"--assets", {false, "DIR", "the assets folder to load instead of the built-in one"}},
        {"--scene", {false, "N", "start from build-list scene N"}},
        {"--hash-frames",
         {false, "N,M,..", "headless: print a hash of the world after each of these frames"}},
        {"--seed",
         {false, "N", "the random source's seed (a run prints its own; headless default fixed)"}},
        {"--width", {false, "W", "window width in pixels (1 to 16384)"}},
        {"--height", {false, "H", "window height in pixels (1 to 16384)"}},
        {"--safe-insets",
         {false, "T,R,B,L", "the screen's safe insets in drawable pixels (a notch, for tests)"}},
        {"--pixel-ratio",
         {false, "R", "drawable pixels per point (1 to 8) instead of the display's"}},
        {"--render-scale",
         {false, "S|auto",
          "the 3D scene's share of the window's resolution (0.35 to 1, default 1), or auto"}},
    };
    return all;
}

// The pointer stays valid while more options are declared, because map entries do not move.
const Declared* Find(const std::string& name) {
    auto it = Declarations().find(name);
    return it != Declarations().end() ? &it->second : nullptr;
}

// What an option's value must be. A value outside these bounds would make the run endless
// (a negative frame count) or wrap (a width of 2^32). Input scripts check themselves on load.
struct ValueRule {
    const char* option;
    enum Kind { Whole, Number } kind;
    // Both bounds are inclusive. They are doubles so that one table serves whole and fractional
    // options.
    double min;
    double max;
};

// An option without a row here is stored unchecked, so the code that reads it must validate it, as
// App::Main does for --render-scale, which also takes a word.
constexpr ValueRule kRules[] = {
    {"--frames", ValueRule::Whole, 1, 1e9},     {"--seconds", ValueRule::Number, 1e-3, 1e7},
    {"--width", ValueRule::Whole, 1, 16384},    {"--height", ValueRule::Whole, 1, 16384},
    {"--scene", ValueRule::Whole, 0, 100000},   {"--seed", ValueRule::Whole, 0, 9007199254740992.0},
    {"--pixel-ratio", ValueRule::Number, 1, 8},
};

bool ParseWhole(const std::string& text, long long& out) {
    // strtoll reports overflow only by setting errno and never clears it, so a leftover ERANGE
    // would refuse a good number.
    errno = 0;
    char* end = nullptr;
    out = std::strtoll(text.c_str(), &end, 10);
    // The whole text must be used up: "12abc" stops at the a and "1.5" at the dot, so both are
    // refused.
    return !text.empty() && end != text.c_str() && *end == '\0' && errno != ERANGE;
}

bool ParseNumber(const std::string& text, double& out) {
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    // strtod accepts "inf" and "nan" and turns "1e999" into infinity. isfinite refuses them all;
    // without it a NaN would pass the range test in CheckValue, since it compares neither below
    // min nor above max.
    return !text.empty() && end != text.c_str() && *end == '\0' && std::isfinite(out);
}

std::string Bounds(const ValueRule& r) {
    char text[96];
    // %g keeps the bounds short: 16384 prints as is, 0.001 stays 0.001 and 1e9 becomes 1e+09.
    std::snprintf(text, sizeof text, "from %g to %g", r.min, r.max);
    return text;
}

// An empty string when the value is acceptable, else the reason.
std::string CheckValue(const ValueRule& r, const std::string& value) {
    std::string name = r.option;
    switch (r.kind) {
        case ValueRule::Whole: {
            long long v = 0;
            // ParseWhole runs first, so v is compared only when it holds a complete number.
            // "--width 0" gives: --width takes a whole number from 1 to 16384, not "0".
            if (!ParseWhole(value, v) || v < r.min || v > r.max)
                return name + " takes a whole number " + Bounds(r) + ", not \"" + value + "\"";
            return "";
        }
        case ValueRule::Number: {
            double v = 0;
            if (!ParseNumber(value, v) || v < r.min || v > r.max)
                return name + " takes a number " + Bounds(r) + ", not \"" + value + "\"";
            return "";
        }
    }
    return "";
}
}  // namespace

void CommandLine::DeclareFlag(const std::string& name, const std::string& help) {
    // Declaring a name again replaces the earlier entry, including whether it takes a value.
    Declarations()[name] = {true, "", help};
}
void CommandLine::DeclareOption(const std::string& name, const std::string& value,
                                const std::string& help) {
    Declarations()[name] = {false, value, help};
}

bool CommandLine::Parse(int argc, char** argv, std::string& error) {
    // Starts at 1 because argv[0] is the program. A repeated option overwrites its earlier value,
    // so the last one wins. On failure the options read so far stay stored.
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        const Declared* declared = Find(arg);
        if (declared && declared->flag) {
            // Has looks only at presence; the "1" just gives Get something to return.
            values_[arg] = "1";
        } else if (declared) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            // The next argument is taken whatever it looks like, so "--log --headless" names a log
            // file "--headless" and does not switch headless on. The increment keeps the loop from
            // reading the value as an option.
            values_[arg] = argv[++i];
            for (const ValueRule& rule : kRules) {
                if (arg != rule.option) continue;
                error = CheckValue(rule, values_[arg]);
                if (!error.empty()) return false;
            }
        } else {
            error = "unknown option " + arg;
            return false;
        }
    }
    return true;
}

std::string CommandLine::Get(const std::string& name, const std::string& fallback) const {
    auto it = values_.find(name);
    return it != values_.end() ? it->second : fallback;
}

long CommandLine::GetInt(const std::string& name, long fallback, bool* ok) const {
    // Set before the lookup, so an absent option counts as fine and yields the fallback. ok turns
    // false only for text that is present but not entirely a number, which also yields the
    // fallback.
    if (ok) *ok = true;
    auto it = values_.find(name);
    if (it == values_.end()) return fallback;
    char* end = nullptr;
    long v = std::strtol(it->second.c_str(), &end, 10);
    if (end == it->second.c_str() || *end != '\0') {
        if (ok) *ok = false;
        return fallback;
    }
    return v;
}

double CommandLine::GetDouble(const std::string& name, double fallback, bool* ok) const {
    if (ok) *ok = true;
    auto it = values_.find(name);
    if (it == values_.end()) return fallback;
    char* end = nullptr;
    // Unlike ParseNumber, this lets "nan" and "inf" through. For an option without a row in
    // kRules, a caller should test that the value lies inside its range, a test that NaN fails.
    double v = std::strtod(it->second.c_str(), &end);
    if (end == it->second.c_str() || *end != '\0') {
        if (ok) *ok = false;
        return fallback;
    }
    return v;
}

std::string CommandLine::Usage() {
    std::string text = "usage: posegame [options]\n";
    for (const auto& [name, d] : Declarations()) {
        std::string left = "  " + name + (d.flag ? "" : " " + d.value);
        // Pads the left column to 30 characters, or to two past its own length if that is more: "
        // --help" grows from 8 to 30, while a 35-character entry becomes 37 and still keeps a gap
        // before its help.
        left.resize(std::max<size_t>(30, left.size() + 2), ' ');
        text += left + d.help + "\n";
    }
    return text;
}

}  // namespace pg
