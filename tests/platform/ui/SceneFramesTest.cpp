// Fixed frames of the real game, drawn by GL through the game's own --screenshot, must match
// the checked-in pictures byte for byte: the UI caches may skip work, never change a pixel.
// POSEGAME_UPDATE_FRAMES=1 rewrites the pictures (after a change meant to alter them).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/TestPaths.h"

namespace pg {
namespace {

namespace fs = std::filesystem;

const fs::path kFrames =
    fs::path(pg::test::TestDataPath()).parent_path() / "platform/ui/data/frames";

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int RunGame(const std::string& args, std::string& output) {
    // The sanitizer run's options (scripts/test.sh) carry intercept_tls_get_addr=0 for the
    // GL driver's thread-local storage in window runs.
    std::string cmd = std::string(pg::test::BinaryPath()) + " " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return -1;
    std::array<char, 4096> buf{};
    while (size_t n = fread(buf.data(), 1, buf.size(), p))
        output.append(buf.data(), n);
    int raw = pclose(p);
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

struct Shot {
    const char* name;
    const char* args;   // beyond the data folder, cohort and screenshot path
    const char* input;  // pointer script in the frames folder, or null
};

class SceneFrames : public ::testing::TestWithParam<Shot> {};

TEST_P(SceneFrames, MatchTheReference) {
    const Shot& shot = GetParam();
    fs::path tmp = fs::temp_directory_path() /
                   ("pg-frames-" + std::string(shot.name) + "-" + std::to_string(getpid()));
    fs::remove_all(tmp);
    fs::create_directories(tmp);
    fs::path png = tmp / (std::string(shot.name) + ".png");
    std::string args = "--headless --data " + (tmp / "data").string() +
                       " --cohort HighFrequency --screenshot " + png.string() + " " + shot.args;
    if (shot.input) args += " --input " + (kFrames / shot.input).string();
    std::string output;
    int status = RunGame(args, output);
    if (status != 0 && output.find("window") != std::string::npos)
        GTEST_SKIP() << "no GL window: " << output;
    ASSERT_EQ(status, 0) << output;

    fs::path reference = kFrames / (std::string(shot.name) + ".png");
    if (std::getenv("POSEGAME_UPDATE_FRAMES")) {
        fs::copy_file(png, reference, fs::copy_options::overwrite_existing);
        return;
    }
    ASSERT_TRUE(fs::exists(reference)) << reference;
    bool same = ReadAll(png) == ReadAll(reference);
    EXPECT_TRUE(same) << shot.name << " differs from " << reference << ": see " << png;
    if (same) fs::remove_all(tmp);
}

INSTANTIATE_TEST_SUITE_P(
    Game, SceneFrames,
    ::testing::Values(Shot{"start", "--frames 30", nullptr},
                      // The pointer is held on a handle, part way through its drag.
                      Shot{"posing", "--frames 115", "posing-input.txt"},
                      Shot{"two", "--level 12 --frames 100", "two-input.txt"},
                      Shot{"menu", "--frames 80", "menu-input.txt"}),
    [](const ::testing::TestParamInfo<Shot>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace pg
