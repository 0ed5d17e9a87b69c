/*
 * Plays one run through the demo level and checks each piece's effect where the body meets it. The
 * loop drives the body at a fixed speed and, after each frame, looks at the score and at the scene
 * by object name, noting where each effect first showed. The checks behind the loop compare those
 * places with the layout, and a last stretch of frames lets the short-lived objects go.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "LevelFixture.h"
#include "flow/PlayManager.h"
#include "level/Coin.h"
#include "platform/physics/Rigidbody.h"
#include "player/PlayerController.h"
#include "support/TestPaths.h"

namespace pg {
namespace {

// The test level with one of each piece: a body runs down the track through the coin, the
// water and the sliding obstacle's trigger, into the obstacle.
class PiecesRunTest : public test::LevelTest {
protected:
    void SetUp() override {
        LevelTest::SetUp();
        // The flag is static and outlives the fixture, so its old value is kept here and put back
        // in TearDown for later tests.
        savedBalancing = PlayManager::balancing;
        PlayManager::balancing = true;
    }
    void TearDown() override {
        PlayManager::balancing = savedBalancing;
        LevelTest::TearDown();
    }
    static std::string ReadLevel() {
        std::ifstream in(std::string(pg::test::AssetsPath()) + "/scenes/LevelPiecesDemo.json");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    bool savedBalancing = false;
};

TEST_F(PiecesRunTest, ABodyCollectsSplashesAndDiesOnTheObstacle) {
    ASSERT_TRUE(LoadScene(ReadLevel(), "scenes/LevelPiecesDemo.json"));
    GameObject* runner = GameObject::Find("Runner");
    auto* body = runner->GetComponent<Rigidbody>();
    auto* controller = runner->GetComponent<PlayerController>();
    // The run is judged by the difference, so the total need not start at zero.
    const int coins = ScoreManager::Coins();
    RunFrames(1);
    body->SetVelocity({0, 0, 2});

    double splashAt = -1, coinAt = -1;
    bool sparkleShown = false;
    // 480 frames at 2 units a second allow about 16 units, well past the 10.5 checked below, and a
    // body that never dies still ends the loop.
    for (int frame = 0; frame < 60 * 8 && !controller->dead; ++frame) {
        RunFrames(1);
        if (coinAt < 0 && ScoreManager::Coins() == coins + 1) {
            coinAt = runner->transform()->position().z;
            GameObject* sparkle = GameObject::Find("Sparkle");
            // Looked up in the very frame the score rises, because the effect later removes
            // itself.
            sparkleShown = sparkle && !sparkle->transform()->parent();
        }
        if (splashAt < 0 && GameObject::Find("Splash"))
            splashAt = runner->transform()->position().z;
        if (!controller->dead) body->SetVelocity({0, 0, 2});
    }
    EXPECT_EQ(ScoreManager::Coins(), coins + 1) << "one coin, counted once";
    // Accepts 2.0 to 2.6; a coin never taken leaves -1 and fails here.
    EXPECT_NEAR(coinAt, 3.0f - 0.7f, 0.3f);
    EXPECT_EQ(GameObject::Find("Coin"), nullptr);
    EXPECT_TRUE(sparkleShown) << "the effect is shown, on its own";
    EXPECT_GT(splashAt, 4.0f);
    EXPECT_LT(splashAt, 6.0f);
    EXPECT_EQ(audio->CountPlays("waterSplash"), 1);
    EXPECT_EQ(haptics->kinds(), std::vector<VibrationType>{VibrationType::MediumImpact});
    EXPECT_TRUE(controller->dead) << "the sliding block swung in as the body arrived";
    EXPECT_GT(runner->transform()->position().z, 10.5f);
    EXPECT_NE(GameObject::Find("Runner"), nullptr);

    RunFrames(120);
    EXPECT_EQ(GameObject::Find("Sparkle"), nullptr) << "removed by its own timer";
    EXPECT_EQ(GameObject::Find("Splash"), nullptr);
    EXPECT_EQ(GameObject::Find("Crate"), nullptr) << "fell off the edge into the destroyer";
}

}  // namespace
}  // namespace pg
