// Scene files name components by type, so every component class must be registered by name
// when the program starts (RegisterAllTypes, which the test main runs), not only once code
// first asks for its type. ctest runs each test in a process of its own, so the registry here
// holds what start-up registered and nothing a test touched before.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/TypeInfo.h"
#include "support/TestPaths.h"

namespace pg::test {
namespace {

struct Declared {
    std::string name;
    std::string file;
};

// The class named by a line `PG_COMPONENT(Name)` (leading blanks allowed), or "".
std::string DeclaredName(const std::string& line) {
    static const std::string kMacro = "PG_COMPONENT(";
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line.compare(start, kMacro.size(), kMacro) != 0) return "";
    start += kMacro.size();
    size_t end = line.find(')', start);
    return end == std::string::npos ? "" : line.substr(start, end - start);
}

// Every class that declares itself a component with PG_COMPONENT in a header of src/.
std::vector<Declared> DeclaredComponents() {
    namespace fs = std::filesystem;
    std::vector<Declared> found;
    for (const auto& entry : fs::recursive_directory_iterator(pg::test::SourcesPath())) {
        if (entry.path().extension() != ".h") continue;
        std::ifstream in(entry.path());
        std::string line;
        while (std::getline(in, line)) {
            std::string name = DeclaredName(line);
            if (!name.empty())
                found.push_back(
                    {name, fs::relative(entry.path(), pg::test::SourcesPath()).string()});
        }
    }
    return found;
}

TEST(Registration, EveryComponentClassOfTheSourcesIsRegisteredByName) {
    std::vector<Declared> declared = DeclaredComponents();
    // The engine's and the game's components together; far fewer means the scan went wrong.
    ASSERT_GT(declared.size(), 40u);
    for (const Declared& d : declared) {
        const TypeInfo* info = TypeRegistry::Get().Find(d.name);
        EXPECT_NE(info, nullptr) << d.name << " (" << d.file
                                 << ") is a component that RegisterAllTypes does not register";
    }
}

}  // namespace
}  // namespace pg::test
