// The window's start-up order, from the game's own start-up lines: the first screens reach the
// screen before the audio device is opened (it can take a tenth of a second).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

namespace pg {
namespace {

namespace fs = std::filesystem;

TEST(Startup, TheStartScreenAndItsLevelAreShownBeforeTheAudioDeviceOpens) {
    const fs::path data = fs::temp_directory_path() / ("pg-startup-" + std::to_string(getpid()));
    fs::remove_all(data);
    const std::string cmd = "SDL_AUDIODRIVER=dummy " + std::string(POSEGAME_BINARY) + " --data '" +
                            data.string() + "' --frames 30 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    std::array<char, 4096> buf{};
    while (size_t n = fread(buf.data(), 1, buf.size(), p))
        out.append(buf.data(), n);
    const int raw = pclose(p);
    fs::remove_all(data);
    if (out.find("cannot create") != std::string::npos || out.find("window") == 0 ||
        out.find("no display") != std::string::npos)
        GTEST_SKIP() << "no window here: " << out;
    ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << out;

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

}  // namespace
}  // namespace pg
