// The store set's caption band and app icon: the band drawn over a frame, and the game's own
// options taking the pictures through GL (skipped without a display).
#include <gtest/gtest.h>
// The game keeps its stb reader to itself (static), so the test has its own.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/TestPaths.h"
#include "tools/StoreShot.h"

namespace pg {
namespace {

std::string FontPath() {
    return std::string(test::AssetsPath()) + "/fonts/NotoSansSC-Subset.otf";
}

// Rows bottom up, as the screenshot reads them.
const uint8_t* At(const std::vector<uint8_t>& rgb, int width, int x, int yFromTop, int height) {
    // Counting from the top is turned into a row from the bottom: with a height of 400, yFromTop 0
    // is row 399. The result points at the red byte of a pixel, with green and blue after it, and
    // is valid until the vector is resized.
    return &rgb[(static_cast<size_t>(height - 1 - yFromTop) * width + x) * 3];
}

// The frame is pure blue so that it can be told from the band by one channel: blue at 255 is
// frame, and red at 255 is the band's colour.
TEST(StoreShotTest, CaptionBandOverTheShrunkFrame) {
    const int w = 200, h = 400;
    std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
    for (size_t i = 0; i < rgb.size(); i += 3)
        rgb[i + 2] = 255;  // all blue
    std::string error;
    ASSERT_TRUE(StoreShot::Caption(rgb, w, h, "Match the pose", FontPath(), error)) << error;
    ASSERT_EQ(rgb.size(), static_cast<size_t>(w) * h * 3);
    const int band = StoreShot::BandHeight(h);
    int ink = 0, yellow = 0;
    for (int y = 0; y < band; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = At(rgb, w, x, y, h);
            EXPECT_NE(p[2], 255) << "frame left in the band at " << x << "," << y;
            // Dark pixels are lettering, and the exact 255, 196 pair is bare background. Blended
            // edge pixels may count as neither, so both totals are only lower bounds.
            if (p[0] < 120) ++ink;
            if (p[0] == 255 && p[1] == 196) ++yellow;
        }
    EXPECT_GT(ink, 50) << "no caption drawn";
    EXPECT_GT(yellow, w * band / 2);
    // Under the band the frame, shrunk and centred, with the band's colour at its sides.
    EXPECT_EQ(At(rgb, w, w / 2, band + 5, h)[2], 255);
    EXPECT_EQ(At(rgb, w, w / 2, h - 1, h)[2], 255);
    EXPECT_EQ(At(rgb, w, 0, h / 2, h)[0], 255);
    EXPECT_EQ(At(rgb, w, w - 1, h / 2, h)[0], 255);
}

// The first text is one long word without a space, the second many short words. Either way the
// caller's pixels must come back untouched; the fill of 7 would show up a buffer that had been
// cleared.
TEST(StoreShotTest, CaptionThatCannotFitLeavesTheFrame) {
    const int w = 120, h = 200;
    std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3, 7);
    const std::vector<uint8_t> before = rgb;
    std::string error;
    for (const char* text : {"Supercalifragilisticexpialidocious-and-then-some",
                             "one two three four five six seven eight nine ten eleven twelve"}) {
        EXPECT_FALSE(StoreShot::Caption(rgb, w, h, text, FontPath(), error)) << text;
        EXPECT_EQ(rgb, before) << text;
    }
    EXPECT_FALSE(StoreShot::Caption(rgb, w, h, "Fine", "/no/such/font.otf", error));
}

// The arguments pass through a shell, so paths need their own quotes. A process ended by a signal
// gives -1, which no caller expects, so a crash cannot pass for a refusal or a success.
int RunGame(const std::string& args) {
    const std::string cmd = std::string(test::BinaryPath()) + " " + args + " >/dev/null 2>&1";
    const int raw = std::system(cmd.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// Exit code 2 is the refusal: a caption or an icon without a screenshot, both at once, or a blank
// caption.
TEST(StoreShotTest, OptionsNeedAScreenshot) {
    for (const char* args : {"--headless --caption Hi", "--headless --icon",
                             "--headless --screenshot /dev/null --icon --caption Hi",
                             "--headless --screenshot /dev/null --caption ' '"})
        EXPECT_EQ(RunGame(args), 2) << args;
}

struct Picture {
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;  // rows top down
};

// A file that cannot be read gives 0 by 0 and no pixels, so callers check the size before
// indexing. The flip flag is global to the reader and is set on each load; the final 3 forces RGB
// whatever the file holds.
Picture Load(const std::string& path) {
    Picture p;
    int n = 0;
    stbi_set_flip_vertically_on_load(0);
    if (unsigned char* data = stbi_load(path.c_str(), &p.w, &p.h, &n, 3)) {
        p.rgb.assign(data, data + static_cast<size_t>(p.w) * p.h * 3);
        stbi_image_free(data);
    }
    return p;
}

// The start screen through GL: plain, captioned and as an icon (no UI).
TEST(StoreShotTest, GameDrawsTheBandAndTheIcon) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    const auto dir = std::filesystem::path(::testing::TempDir()) / "store-shot";
    std::filesystem::create_directories(dir);
    const std::string base = "--headless --publisher gdprApplies=false --data '" +
                             (dir / "data").string() + "' --frames 40 ";
    auto shoot = [&](const std::string& name, const std::string& size, const std::string& more) {
        const std::string file = (dir / name).string();
        // A picture left by an earlier run would otherwise be read as the new one if the game
        // wrote nothing.
        std::filesystem::remove(file);
        EXPECT_EQ(RunGame(base + size + " --screenshot '" + file + "' " + more), 0) << name;
        return Load(file);
    };
    const Picture plain = shoot("plain.png", "--width 270 --height 585", "");
    const Picture band = shoot("band.png", "--width 270 --height 585", "--caption 'Strike a pose'");
    ASSERT_EQ(plain.w, 270);
    ASSERT_EQ(band.w, 270);
    ASSERT_EQ(band.h, 585);
    const int rows = StoreShot::BandHeight(585);
    size_t differ = 0;
    // Rows run top down here, so the band is simply the first rows * 270 * 3 bytes. Both pictures
    // have the same width, which makes equal offsets the same pixel.
    for (size_t i = 0; i < static_cast<size_t>(rows) * 270 * 3; ++i)
        differ += band.rgb[i] != plain.rgb[i];
    EXPECT_GT(differ, static_cast<size_t>(rows) * 270 * 3 / 2) << "the band is not drawn";

    // Both are taken at one size, so that a difference lies in the pixels and not in the length of
    // the data.
    const Picture withUi = shoot("ui.png", "--width 192 --height 192", "");
    const Picture icon = shoot("icon.png", "--width 192 --height 192", "--icon");
    ASSERT_EQ(icon.w, 192);
    ASSERT_EQ(icon.h, 192);
    EXPECT_NE(icon.rgb, withUi.rgb) << "the icon still has the UI";
}

}  // namespace
}  // namespace pg
