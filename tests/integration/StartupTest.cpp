// The window's start-up order, from the game's own start-up lines: the first screens reach the
// screen before the audio device is opened (it can take a tenth of a second).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "support/TestPaths.h"

namespace pg {
namespace {

namespace fs = std::filesystem;

// Runs the game in a window for `frames` frames with `env` before it; the exit status (-1 when
// it did not exit) and everything it printed.
int RunWindowed(const std::string& env, int frames, std::string& out) {
    const fs::path data = fs::temp_directory_path() / ("pg-startup-" + std::to_string(getpid()));
    fs::remove_all(data);
    const std::string cmd = env + " SDL_AUDIODRIVER=dummy " + std::string(pg::test::BinaryPath()) +
                            " --data '" + data.string() + "' --frames " + std::to_string(frames) +
                            " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return -1;
    std::array<char, 4096> buf{};
    while (size_t n = fread(buf.data(), 1, buf.size(), p))
        out.append(buf.data(), n);
    const int raw = pclose(p);
    fs::remove_all(data);
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

bool NoWindowHere(const std::string& out) {
    return out.find("cannot create") != std::string::npos || out.find("window") == 0 ||
           out.find("no display") != std::string::npos;
}

TEST(Startup, TheStartScreenAndItsLevelAreShownBeforeTheAudioDeviceOpens) {
    std::string out;
    const int status = RunWindowed("", 30, out);
    if (NoWindowHere(out)) GTEST_SKIP() << "no window here: " << out;
    ASSERT_EQ(status, 0) << out;

    const size_t first = out.find("first frame shown after ");
    const size_t start = out.find("scene \"Game Scene\" shown after ");
    const size_t level = out.find("scene \"Level01\" shown after ");
    const size_t audio = out.find("audio: the SDL2_mixer device opened");
    ASSERT_NE(first, std::string::npos) << out;
    ASSERT_NE(start, std::string::npos) << out;
    ASSERT_NE(level, std::string::npos) << out;
    ASSERT_NE(audio, std::string::npos) << "the dummy device opens within 30 frames\n" << out;
    EXPECT_LT(first, start);
    EXPECT_LT(level, audio) << out;
}

// The window prefers EGL on X11; where EGL finds no driver (here: none listed for the
// dispatcher) it says so and opens through GLX.
TEST(Startup, AWindowWithoutEglOpensThroughGlx) {
    std::string out;
    const int status = RunWindowed("__EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent.json", 2, out);
    if (NoWindowHere(out)) GTEST_SKIP() << "no window here: " << out;
    ASSERT_EQ(status, 0) << out;
    EXPECT_NE(out.find("window: no EGL context"), std::string::npos) << out;
    EXPECT_NE(out.find("trying GLX"), std::string::npos) << out;
    EXPECT_NE(out.find("first frame shown after "), std::string::npos) << out;
}

}  // namespace
}  // namespace pg
