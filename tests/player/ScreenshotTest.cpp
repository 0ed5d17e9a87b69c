// Draws a level through GL and writes what the game camera sees; skipped without a display.
// POSEGAME_SHOT_DIR names the folder (docs/ for the project's pictures).
#include <cstdlib>
#include <filesystem>

#include "PlayerFixture.h"
#include "platform/app/Window.h"
#include "platform/app/WindowRunner.h"
#include "platform/render/GlRenderBackend.h"
#include "platform/render/GlTestFixture.h"
#include "platform/render/RenderService.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Screen.h"

namespace pg {
namespace {

class PlayerScreenshot
    : public test::GlWindowTest<test::PlayerTest, Screen::kDefaultWidth, Screen::kDefaultHeight> {
protected:
    std::string Shoot(const std::string& name) {
        const char* dir = std::getenv("POSEGAME_SHOT_DIR");
        std::string folder = dir ? dir : ::testing::TempDir();
        std::string path = folder + "/" + name;
        WindowRunOptions options;
        options.frames = 3;
        options.fixedStep = true;
        options.screenshot = path;
        options.pauseOnFocusLoss = false;
        WindowRunner runner(*engine, window);
        EXPECT_EQ(runner.Run(options), 0);
        return path;
    }
};

TEST_F(PlayerScreenshot, CharacterWithHandlesInTheGameCamera) {
    ASSERT_TRUE(LoadLevel("one_character.json"));
    RunFrames(6);
    PlayerController* pc = Controller("Player");
    ASSERT_NE(pc, nullptr);
    CaptureGoal({pc});
    // Part way to the goal, so the picture shows a pose being made.
    Drag(pc, 1, {0.5f, 1.5f, 0.0f});
    std::string path = Shoot("player-handles.png");
    EXPECT_TRUE(std::filesystem::exists(path));
}

TEST_F(PlayerScreenshot, TwoCharacters) {
    ASSERT_TRUE(LoadLevel("two_characters.json"));
    RunFrames(6);
    PlayerController* a = Controller("Left Player");
    PlayerController* b = Controller("Right Player");
    ASSERT_TRUE(a && b);
    CaptureGoal({a, b});
    EXPECT_TRUE(std::filesystem::exists(Shoot("player-two.png")));
}

}  // namespace
}  // namespace pg
