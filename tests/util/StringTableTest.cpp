/*
 * Checks string table loading from both sides: the shipped Chinese file is read from the assets,
 * while malformed files are written to a temporary directory and must each give one exact error
 * and leave the table in English.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/TestPaths.h"
#include "util/StringTable.h"

namespace pg::test {
namespace {

TEST(StringTableTest, ShippedChineseLoadsAndFallsBackToEnglish) {
    StringTable table;
    std::vector<std::string> errors;
    ASSERT_TRUE(table.Load(AssetsPath(), "zh", errors)) << errors.front();
    EXPECT_EQ(table.Text("Level {}"), "关卡 {}");
    EXPECT_EQ(table.Text("Not a text of the game"), "Not a text of the game");
    ASSERT_TRUE(table.Load(AssetsPath(), "en", errors));
    EXPECT_EQ(table.Text("Play"), "Play");
}

TEST(StringTableTest, BrokenFilesNameTheFileAndPointerAndLeaveEnglish) {
    struct Case {
        const char* json;
        const char* error;
    };
    // Error paths are JSON pointers, where a slash in a key becomes ~1 and a tilde ~0, so "a/b~"
    // is reported as /a~1b~0; the root's pointer is empty, hence the bare ": :" in the last case.
    const Case cases[] = {
        {R"({"Play": 3})", "strings/xx.json: /Play: expected a non-empty text"},
        {R"({"a/b~": ""})", "strings/xx.json: /a~1b~0: expected a non-empty text"},
        {R"({"Level {}": "关卡"})",
         "strings/xx.json: /Level {}: expected as many {} as its English text"},
        {R"(["Play"])", "strings/xx.json: : expected an object of English text to xx text"},
    };
    const auto dir = std::filesystem::temp_directory_path() / "pg_string_table_test";
    std::filesystem::create_directories(dir / "strings");
    for (const Case& c : cases) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // Load reads it; opening also truncates the previous case's file.
        std::ofstream(dir / "strings" / "xx.json") << c.json;
        StringTable table;
        std::vector<std::string> errors;
        EXPECT_FALSE(table.Load(dir.string(), "xx", errors)) << c.json;
        ASSERT_EQ(errors.size(), 1u) << c.json;
        EXPECT_EQ(errors[0], c.error);
        EXPECT_EQ(table.language(), "en");
        EXPECT_EQ(table.Text("Play"), "Play");
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace pg::test
