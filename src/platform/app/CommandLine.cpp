#include "platform/app/CommandLine.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>

namespace pg {

namespace {
std::set<std::string>& Flags() {
    static std::set<std::string> flags = {"--headless",        "--profile",  "--help",
                                          "--check-assets",    "--autoplay", "--sloppy",
                                          "--analytics-report"};
    return flags;
}
std::set<std::string>& Options() {
    static std::set<std::string> options = {
        "--data",   "--frames",     "--seconds", "--input", "--log",   "--level", "--cohort",
        "--levels", "--screenshot", "--assets",  "--scene", "--width", "--height"};
    return options;
}

// What an option's value must be. A value outside these bounds would make the run endless
// (a negative frame count) or wrap (a width of 2^32). Input scripts check themselves on load.
struct ValueRule {
    const char* option;
    enum Kind { Whole, Number } kind;
    double min;
    double max;
};

constexpr ValueRule kRules[] = {
    {"--frames", ValueRule::Whole, 1, 1e9},   {"--seconds", ValueRule::Number, 1e-3, 1e7},
    {"--width", ValueRule::Whole, 1, 16384},  {"--height", ValueRule::Whole, 1, 16384},
    {"--scene", ValueRule::Whole, 0, 100000},
};

bool ParseWhole(const std::string& text, long long& out) {
    errno = 0;
    char* end = nullptr;
    out = std::strtoll(text.c_str(), &end, 10);
    return !text.empty() && end != text.c_str() && *end == '\0' && errno != ERANGE;
}

bool ParseNumber(const std::string& text, double& out) {
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return !text.empty() && end != text.c_str() && *end == '\0' && std::isfinite(out);
}

std::string Bounds(const ValueRule& r) {
    char text[96];
    std::snprintf(text, sizeof text, "from %g to %g", r.min, r.max);
    return text;
}

// An empty string when the value is acceptable, else the reason.
std::string CheckValue(const ValueRule& r, const std::string& value) {
    std::string name = r.option;
    switch (r.kind) {
        case ValueRule::Whole: {
            long long v = 0;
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

void CommandLine::DeclareFlag(const std::string& name) {
    Flags().insert(name);
}
void CommandLine::DeclareOption(const std::string& name) {
    Options().insert(name);
}

bool CommandLine::Parse(int argc, char** argv, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (Flags().count(arg)) {
            values_[arg] = "1";
        } else if (Options().count(arg)) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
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
    double v = std::strtod(it->second.c_str(), &end);
    if (end == it->second.c_str() || *end != '\0') {
        if (ok) *ok = false;
        return fallback;
    }
    return v;
}

std::string CommandLine::Usage() {
    return "usage: posegame [--headless] [--data DIR] [--frames N | --seconds S] [--input FILE]\n"
           "                [--level N] [--cohort NAME] [--log FILE] [--profile]\n"
           "                [--screenshot FILE] [--check-assets] [--autoplay --levels A-B]\n";
}

}  // namespace pg
