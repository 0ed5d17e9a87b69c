#include "platform/app/CommandLine.h"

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
