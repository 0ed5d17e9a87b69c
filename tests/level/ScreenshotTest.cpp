// Draws the pieces' demo level through GL at the moments that matter; skipped without a
// display. POSEGAME_SHOT_DIR names the folder (docs/ for the project's pictures).
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "LevelFixture.h"
#include "flow/PlayManager.h"
#include "platform/app/Window.h"
#include "platform/app/WindowRunner.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/GlRenderBackend.h"
#include "platform/render/GlTestFixture.h"
#include "platform/render/RenderService.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Screen.h"
#include "player/PlayerController.h"
#include "support/TestPaths.h"

namespace pg {
namespace {

// Puts the level fixture on a GL window, so stepping with RunFrames and drawing with Shoot work on
// the same engine.
class LevelScreenshot
    : public test::GlWindowTest<test::LevelTest, Screen::kDefaultWidth, Screen::kDefaultHeight> {
protected:
    void SetUp() override {
        // Saved before the base SetUp can skip or fail: gtest still calls TearDown then, which
        // would otherwise write back the member's default.
        savedBalancing = PlayManager::balancing;
        GlWindowTest::SetUp();
        // A skip or fatal failure in the base only returns from that function, so it has to be
        // asked for here.
        if (IsSkipped() || HasFatalFailure()) return;
        PlayManager::balancing = true;
    }
    void TearDown() override {
        PlayManager::balancing = savedBalancing;
        GlWindowTest::TearDown();
    }
    void Shoot(const std::string& name) {
        // Without the variable the pictures go to gtest's temporary folder.
        const char* dir = std::getenv("POSEGAME_SHOT_DIR");
        std::string path = (dir ? dir : ::testing::TempDir()) + "/" + name;
        WindowRunOptions options;
        options.frames = 1;
        options.fixedStep = true;
        options.screenshot = path;
        options.pauseOnFocusLoss = false;
        WindowRunner runner(*engine, window);
        EXPECT_EQ(runner.Run(options), 0);
        EXPECT_TRUE(std::filesystem::exists(path)) << path;
    }
    bool savedBalancing = false;
};

TEST_F(LevelScreenshot, PiecesAlongTheTrackAsABodyRunsThroughThem) {
    std::ifstream in(std::string(pg::test::AssetsPath()) + "/scenes/LevelPiecesDemo.json");
    std::stringstream text;
    text << in.rdbuf();
    ASSERT_TRUE(LoadScene(text.str(), "scenes/LevelPiecesDemo.json"));
    GameObject* runner = GameObject::Find("Runner");
    auto* body = runner->GetComponent<Rigidbody>();
    auto* controller = runner->GetComponent<PlayerController>();
    Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    Shoot("level-pieces.png");

    // Runs the body on and the camera behind it until `done`.
    auto runUntil = [&](const std::function<bool()>& done) {
        // Gives up after 600 frames. The condition is tested before each step, so one that already
        // holds moves nothing.
        for (int frame = 0; frame < 600 && !done(); ++frame) {
            if (!controller->dead) body->SetVelocity({0, 0, 2});
            Vec3 p = runner->transform()->position();
            // Keeps the camera 3.5 behind the body and centred on the track: a body at z = 4 puts
            // it at z = 0.5.
            camera->transform()->SetPosition({0, 3.2f, p.z - 3.5f});
            RunFrames(1);
        }
        // Asked again because the last permitted frame may be the one that met it.
        return done();
    };
    const int coins = ScoreManager::Coins();
    ASSERT_TRUE(runUntil([&] { return ScoreManager::Coins() == coins + 1; }));
    // The effect has only just appeared when the count rises; six more frames let it develop
    // before the picture.
    RunFrames(6);
    Shoot("level-coin.png");
    ASSERT_TRUE(runUntil([&] { return GameObject::Find("Splash") != nullptr; }));
    RunFrames(8);
    Shoot("level-water.png");
    ASSERT_TRUE(runUntil([&] { return controller->dead; }));
    Shoot("level-obstacle.png");

    // Shown on start, so this prompt needs no character to walk into it.
    ASSERT_TRUE(LoadScene(R"({"objects": [{"id": 1, "name": "Prompt", "components": [
      {"type": "TutorialTrigger", "fields": {"showOnStart": true, "freezeTime": true,
        "canvasTemplate": {"template": "templates/level/TutorialPrompt.json"}}}]}]})"));
    // Frames go on while game time is frozen; 50 of them are about 0.83 s for the prompt to come
    // up.
    RunFrames(50);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);
    Shoot("level-tutorial.png");
}

}  // namespace
}  // namespace pg
