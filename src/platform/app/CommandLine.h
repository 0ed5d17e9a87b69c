#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace pg {

// The options of posegame. Flags take no value; the rest take exactly one.
class CommandLine {
public:
    // False with a message for an unknown option, a missing value, or a value outside what
    // the option takes (frames, seconds, sizes, scene index).
    bool Parse(int argc, char** argv, std::string& error);
    // Options another part of the program understands; declared before Parse. The help is
    // one line for --help; an option's value names what it takes ("N", "FILE").
    static void DeclareFlag(const std::string& name, const std::string& help = "");
    static void DeclareOption(const std::string& name, const std::string& value = "VALUE",
                              const std::string& help = "");

    bool Has(const std::string& name) const { return values_.count(name) != 0; }
    std::string Get(const std::string& name, const std::string& fallback = "") const;
    // A whole number, or fallback when absent; false from ok when present but not a number.
    long GetInt(const std::string& name, long fallback, bool* ok = nullptr) const;
    double GetDouble(const std::string& name, double fallback, bool* ok = nullptr) const;
    // One line per option, in name order, each with its help.
    static std::string Usage();

private:
    std::map<std::string, std::string> values_;
};

}  // namespace pg
