// Scene files name components by type, so every component class must be registered by name
// when the program starts (RegisterAllTypes, which the test main runs), not only once code
// first asks for its type. ctest runs each test in a process of its own, so the registry here
// holds what start-up registered and nothing a test touched before.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/TypeInfo.h"

namespace pg::test {
namespace {

struct Declared {
    std::string name;
    std::string file;
};

// Every class that declares itself a component with PG_COMPONENT in a header of src/.
std::vector<Declared> DeclaredComponents() {
    namespace fs = std::filesystem;
    const std::regex declaration(R"(^\s*PG_COMPONENT\(\s*(\w+)\s*\))");
    std::vector<Declared> found;
    for (const auto& entry : fs::recursive_directory_iterator(POSEGAME_SOURCES)) {
        if (entry.path().extension() != ".h") continue;
        std::ifstream in(entry.path());
        std::string line;
        while (std::getline(in, line)) {
            std::smatch m;
            if (std::regex_search(line, m, declaration))
                found.push_back({m[1], fs::relative(entry.path(), POSEGAME_SOURCES).string()});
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
