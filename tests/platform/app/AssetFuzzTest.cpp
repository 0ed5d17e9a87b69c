/*
 * Damages real asset files in random ways and checks that the asset checker answers each with
 * well-formed errors or none. The test works on a temporary copy of the assets: it takes the files
 * in turn, lets Mutator change the text of one, writes it, checks it with a fresh engine and puts
 * the original back. Mutator edits plain text without parsing it, so its results range from valid
 * JSON with odd values to broken syntax. One seeded generator makes all the choices, so a mutant's
 * number depends on the order of the draws.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/app/AssetChecker.h"
#include "platform/core/Core.h"
#include "support/TestPaths.h"

namespace pg {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are, so writing the text back restores the file exactly.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// Mutations of a real asset file: each is a way a hand edit, a bad merge or a hostile file
// can break it. Deterministic for a seed.
class Mutator {
public:
    // Adding, removing or reordering a draw changes the mutants that follow, and so does a
    // standard library with another uniform_int_distribution.
    explicit Mutator(uint32_t seed) : rng_(seed) {}

    // Picks one of nine kinds with equal chance and names it in `kind` for the failure messages.
    // Some mutants equal their input, for instance when a helper finds no place to edit.
    std::string Mutate(std::string text, const std::string& path, std::string& kind) {
        switch (Pick(9)) {
            case 0:
                kind = "byte flip";
                // One to four bytes, with the count drawn once. The empty check matters because
                // Pick(0) gives 0, which is no valid place to write in an empty string.
                for (int i = 0, n = 1 + Pick(4); i < n && !text.empty(); ++i)
                    text[Pick(text.size())] = static_cast<char>(Pick(256));
                return text;
            case 1:
                kind = "truncation";
                // The + 1 lets the cut fall anywhere from an empty file to the whole text.
                return text.substr(0, Pick(text.size() + 1));
            case 2:
                kind = "deep nesting";
                // The brackets balance, so depth rather than a missing bracket is what the reader
                // meets.
                return ReplaceValue(text, std::string(200, '[') + "1" + std::string(200, ']'));
            case 3: {
                kind = "huge number";
                // Several limits are crossed: 1e400 overflows a double, 1e39 only a float, the
                // long integers sit at or just past the 64-bit ranges, and NaN and Infinity are
                // not JSON at all.
                static const char* numbers[] = {"1e400",
                                                "-1e400",
                                                "1e39",
                                                "-1e39",
                                                "1e300",
                                                "18446744073709551615",
                                                "-9223372036854775809",
                                                "NaN",
                                                "Infinity"};
                return ReplaceNumber(text, numbers[Pick(std::size(numbers))]);
            }
            case 4: {
                kind = "wrong type";
                static const char* values[] = {
                    "\"text\"", "{}", "[]", "true", "null", "[[[]]]", "{\"ref\": 99999}", "-1"};
                return ReplaceValue(text, values[Pick(std::size(values))]);
            }
            case 5:
                kind = "duplicate key";
                return DuplicateKey(text);
            case 6: {
                kind = "unsafe path";
                // The doubled escape leaves two backslashes in the file, which JSON reads as one.
                static const char* paths[] = {"../../etc/passwd",    "/etc/passwd",
                                              "templates/",          "templates/../../x.json",
                                              "templates\\\\x.json", "templates/missing.json"};
                return ReplaceString(text, paths[Pick(std::size(paths))]);
            }
            case 7:
                kind = "reference cycle";
                return AddCycle(text, path);
            default:
                kind = "huge string";
                // 65536 characters, so an error that quoted the value in full would break the
                // test's limit on line length.
                return ReplaceString(text, std::string(1 << 16, 'x'));
        }
    }

private:
    size_t Pick(size_t n) {
        // Returns 0 to n - 1. Zero is handled apart because n - 1 would wrap round to the largest
        // size_t.
        return n == 0 ? 0 : std::uniform_int_distribution<size_t>(0, n - 1)(rng_);
    }

    // Positions just after a ':' (an object member's value).
    std::vector<size_t> ValueStarts(const std::string& text) {
        std::vector<size_t> at;
        for (size_t i = 0; i < text.size(); ++i) {
            // Colons inside strings count too, so an edit may land in the middle of a string.
            if (text[i] == ':') at.push_back(i + 1);
        }
        return at;
    }

    // Returns the index of the character that ends the value, without consuming it. In {"a": [1,
    // 2], "b": 3} with start 5, the comma at 8 is at depth 1 and is passed over; the bracket at 11
    // closes the array and the comma at 12 is returned.
    static size_t ValueEnd(const std::string& text, size_t start) {
        // Skips one JSON value, roughly: up to the next ',' or '}' or ']' at depth 0.
        int depth = 0;
        bool inString = false;
        for (size_t i = start; i < text.size(); ++i) {
            char c = text[i];
            if (inString) {
                // Skips the escaped character, so \" does not end the string.
                if (c == '\\') {
                    ++i;
                } else if (c == '"') {
                    inString = false;
                }
                continue;
            }
            if (c == '"') inString = true;
            if (c == '[' || c == '{') ++depth;
            if (c == ']' || c == '}') {
                // A closing bracket at depth 0 belongs to the enclosing object or array, so the
                // value stops before it.
                if (depth == 0) return i;
                --depth;
            }
            if (c == ',' && depth == 0) return i;
        }
        return text.size();
    }

    std::string ReplaceValue(const std::string& text, const std::string& value) {
        auto at = ValueStarts(text);
        // Without a colon there is no member to edit, and the value becomes the whole file.
        if (at.empty()) return value;
        size_t start = at[Pick(at.size())];
        size_t end = ValueEnd(text, start);
        return text.substr(0, start) + " " + value + text.substr(end);
    }

    std::string ReplaceNumber(const std::string& text, const std::string& number) {
        std::vector<size_t> at;
        for (size_t i = 0; i < text.size(); ++i) {
            // A number starts at a digit or minus right after a separator, which keeps later
            // digits from counting as starts: [10, -2] gives positions 1 and 5 only.
            bool startsNumber = (text[i] >= '0' && text[i] <= '9') || text[i] == '-';
            bool afterSeparator = i > 0 && (text[i - 1] == ' ' || text[i - 1] == '[' ||
                                            text[i - 1] == ':' || text[i - 1] == ',');
            if (startsNumber && afterSeparator) at.push_back(i);
        }
        if (at.empty()) return ReplaceValue(text, number);
        size_t start = at[Pick(at.size())];
        size_t end = start;
        // Takes the whole run of number characters, so 1.5e-3 is replaced as one piece.
        while (end < text.size() &&
               std::string("0123456789.eE+-").find(text[end]) != std::string::npos)
            ++end;
        return text.substr(0, start) + number + text.substr(end);
    }

    std::string ReplaceString(const std::string& text, const std::string& value) {
        std::vector<size_t> at;
        for (size_t i = 0; i + 1 < text.size(); ++i) {
            // Any colon with a quote somewhere after it qualifies, not just one before a string
            // value. In {"id": 1, "name": "x"} the colon after id leads to the quotes of name, so
            // a key may be replaced as well.
            if (text[i] == ':' && text.find('"', i) != std::string::npos) at.push_back(i + 1);
        }
        if (at.empty()) return text;
        size_t colon = at[Pick(at.size())];
        size_t open = text.find('"', colon);
        size_t close = open == std::string::npos ? open : text.find('"', open + 1);
        if (close == std::string::npos) return text;
        return text.substr(0, open + 1) + value + text.substr(close);
    }

    std::string DuplicateKey(const std::string& text) {
        std::vector<size_t> at;
        for (size_t i = 0; i + 1 < text.size(); ++i) {
            // Accepts a brace whose next character other than a space, newline or tab is a quote,
            // which means an object with a first key.
            if (text[i] == '{' && text.find('"', i) == text.find_first_not_of(" \n\t", i + 1))
                at.push_back(i + 1);
        }
        if (at.empty()) return text;
        size_t start = at[Pick(at.size())];
        size_t colon = text.find(':', start);
        if (colon == std::string::npos) return text;
        size_t end = ValueEnd(text, colon + 1);
        // Copies the first member in front of itself: {"a": 1, "b": 2} becomes {"a": 1,"a": 1,
        // "b": 2}.
        std::string member = text.substr(start, end - start);
        return text.substr(0, start) + member + "," + text.substr(start);
    }

    std::string AddCycle(const std::string& text, const std::string& path) {
        // The edit goes to the front of the first array after "objects"; a file without one comes
        // back unchanged.
        size_t objects = text.find("\"objects\"");
        size_t open = objects == std::string::npos ? objects : text.find('[', objects);
        if (open == std::string::npos) return text;
        if (Pick(2) == 0) {
            // The file names itself as a template.
            return text.substr(0, open + 1) + "{\"id\": \"self\", \"template\": \"" + path +
                   "\"}," + text.substr(open + 1);
        }
        // Two objects parented on each other.
        return text.substr(0, open + 1) +
               "{\"id\": \"c1\", \"parent\": \"c2\"}, {\"id\": \"c2\", \"parent\": \"c1\"}," +
               text.substr(open + 1);
    }

    std::mt19937 rng_;
};

// Every mutant either loads or is refused with errors that each name a file, a pointer and
// a problem in a line of readable length; none crashes (the sanitizer build runs this too).
TEST(AssetFuzz, MutatedRealAssetsLoadOrGiveAClearErrorAndNeverCrash) {
    Log::SetStderrEnabled(false);
    const fs::path source(pg::test::AssetsPath());
    // A folder of this run's own: runs in other checkouts may fuzz at the same time.
    const fs::path root =
        fs::temp_directory_path() / ("pg-asset-fuzz-" + std::to_string(::getpid()));
    // A killed run with the same process id may have left its folder behind.
    fs::remove_all(root);
    fs::copy(source, root, fs::copy_options::recursive);

    std::vector<std::string> files;
    for (const char* folder : {"scenes", "templates", "materials", "animations"}) {
        for (auto& entry : fs::recursive_directory_iterator(root / folder)) {
            if (entry.path().extension() == ".json")
                files.push_back(fs::relative(entry.path(), root).generic_string());
        }
    }
    files.push_back("publisher.json");
    // Directory order is unspecified; sorting ties each mutant number to the same file on every
    // machine.
    std::sort(files.begin(), files.end());
    // Also keeps the modulo below from dividing by zero.
    ASSERT_GT(files.size(), 20u);

    const char* env = std::getenv("PG_FUZZ_MUTANTS");
    const int mutants = env ? std::atoi(env) : 2000;
    Mutator mutator(20261224);
    int refused = 0;
    for (int i = 0; i < mutants; ++i) {
        const std::string& file = files[static_cast<size_t>(i) % files.size()];
        const std::string original = ReadText(root / file);
        std::string kind;
        std::string mutant = mutator.Mutate(original, file, kind);
        WriteText(root / file, mutant);
        std::vector<std::string> errors;
        {
            // A new engine for each mutant keeps state loaded from one out of the next. The block
            // destroys the checker before the engine it refers to, and both before the file is
            // restored.
            EngineDesc desc;
            desc.assetsRoot = root.string();
            Engine engine(desc);
            AssetChecker checker(engine);
            errors = checker.CheckFile(file);
        }
        // Restored before anything is judged, so the next mutant meets a folder with a single
        // damaged file.
        WriteText(root / file, original);
        if (!errors.empty()) ++refused;
        for (const auto& e : errors) {
            std::string line = e.substr(e.find_first_not_of(' '));
            // In "scenes/a.json: /objects/0: bad id" the separators are at 13 and 25. With an
            // empty pointer, "scenes/a.json: : bad id", they are at 13 and 15, so searching from
            // first + 1 finds both forms.
            size_t first = line.find(": ");
            size_t second = first == std::string::npos ? first : line.find(": ", first + 1);
            // "file: /pointer: problem" (the pointer is empty for the whole file).
            bool shaped = first != std::string::npos && first > 0 && second != std::string::npos;
            EXPECT_TRUE(shaped) << kind << " of " << file << " (mutant " << i << "): " << line;
            EXPECT_LT(line.size(), 1200u) << kind << " of " << file << ": an excerpt, not all";
        }
    }
    fs::remove_all(root);
    // For 2000 mutants more than 666 must be refused; without this, a checker that accepted
    // everything would pass.
    EXPECT_GT(refused, mutants / 3) << "most mutants break their file";
    std::printf("%d mutants, %d refused with errors, 0 crashes\n", mutants, refused);
}

}  // namespace
}  // namespace pg
