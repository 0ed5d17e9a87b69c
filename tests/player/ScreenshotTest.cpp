// Draws a level through GL and writes what the game camera sees; skipped without a display.
// POSEGAME_SHOT_DIR names the folder (docs/ for the project's pictures).
#include <cstdlib>
#include <filesystem>

#include "PlayerFixture.h"
#include "platform/app/Window.h"
#include "platform/app/WindowRunner.h"
#include "platform/render/GlRenderBackend.h"
#include "platform/render/RenderService.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Screen.h"

namespace pg {
namespace {

class PlayerScreenshot : public test::PlayerTest {
protected:
    // The window has to come first, because the render backend needs its GL functions. A machine
    // that cannot open one skips the test here, before the engine is set up.
    void SetUp() override {
        WindowDesc wd;
        wd.width = Screen::kDefaultWidth;
        wd.height = Screen::kDefaultHeight;
        wd.hidden = true;
        wd.fitToDesktop = false;
        wd.vsync = false;
        std::string error;
        if (!window.Open(wd, error)) GTEST_SKIP() << "no GL window: " << error;
        int w, h;
        // The drawable size can differ from the size asked for, for example on a high-density
        // display, so Screen is given the real pixel count.
        window.DrawableSize(w, h);
        Screen::SetSize(w, h);
        RenderSettings::Reset();
        test::PlayerTest::SetUp();
        bool built = false;
        // The engine takes ownership of the service, and the backend reports through built whether
        // its GL set-up worked.
        engine->AddService(std::make_unique<RenderService>(
            std::make_unique<GlRenderBackend>(window.gles(), &built)));
        ASSERT_TRUE(built);
    }
    // The engine's side goes down before the window closes, since GL objects can only be released
    // while their context exists.
    void TearDown() override {
        test::PlayerTest::TearDown();
        window.Close();
        Screen::Reset();
        RenderSettings::Reset();
    }
    // Falls back to the test temp folder when the variable is unset. A failed run is recorded but
    // the path is still returned, so callers check that the picture exists. The fixed step keeps
    // the three frames independent of the machine's speed.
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
    Window window;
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
