#include <cstdlib>
#include <filesystem>

#include "ads/AdManager.h"
#include "ads/ReviveCanvas.h"
#include "ads/SkipButton.h"
#include "flow/LevelEndPanel.h"
#include "integration/FlowFixture.h"
#include "level/TutorialTrigger.h"
#include "platform/anim/Animator.h"
#include "platform/app/IdleFrames.h"
#include "platform/app/Window.h"
#include "platform/app/WindowRunner.h"
#include "platform/render/Camera.h"
#include "platform/render/GlRenderBackend.h"
#include "platform/render/GlTestFixture.h"
#include "platform/render/RenderService.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Screen.h"
#include "platform/render/Texture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiEventSystem.h"
#include "player/PlayerController.h"
#include "progress/ScoreManager.h"

namespace pg::test {
namespace {

// The game drawn by the real GL backend into a hidden window (Xvfb in CI); skipped where no
// display or GL is to be had. FLOW_SCREENSHOT_DIR keeps the pictures.
class FlowWindowTest : public GlWindowTest<FlowTest, 540, 1170> {
protected:
    void Shot(const std::string& name) {
        const char* dir = std::getenv("FLOW_SCREENSHOT_DIR");
        std::string path =
            (dir ? std::filesystem::path(dir) : std::filesystem::temp_directory_path()) / name;
        std::string error;
        EXPECT_TRUE(WindowRunner::WriteScreenshot(path, Screen::width(), Screen::height(), error))
            << error;
    }
    Color PixelAt(int x, int y) {
        Texture tex(Screen::width(), Screen::height(), TextureFormat::RGB24);
        tex.ReadPixels(Vec4(0, 0, Screen::width(), Screen::height()), 0, 0);
        return tex.GetPixel(x, y);
    }
    static Button* Find(const std::string& name) {
        for (Button* b : FindObjectsOfType<Button>())
            if (b->gameObject()->name() == name) return b;
        return nullptr;
    }
};

// Level 13's course has a steer prompt just after the start: each end card must be what the
// pointer reaches at its buttons, with the prompt and the pose picture gone from over it.
class EndCardWindowTest : public FlowWindowTest {
protected:
    void StartRide(int level) {
        StartSecondRun(level);
        RunFrames(20);
        Find("Play Button")->Press();
        RunFrames(40);
        ScoreManager::instance->finishButton = true;
        PlayManager::instance->FinishPose();
        ASSERT_TRUE(PlayManager::instance->poseHandedOver);
    }
    static GameObject* PromptCanvas() {
        for (TutorialTrigger* t : FindObjectsOfType<TutorialTrigger>(true))
            if (GameObject* c = t->canvas.get()) return c;
        return nullptr;
    }
    bool WaitForPrompt() {
        return RunUntil([] { return PromptCanvas() && PromptCanvas()->activeInHierarchy(); }, 600) >
               0;
    }
    void Tap(Vec2 p) {
        engine->input().Queue({PointerEvent::Kind::Down, p});
        RunFrames(1);
        engine->input().Queue({PointerEvent::Kind::Up, p});
        RunFrames(1);
    }
    static GameObject* Active(const std::string& name) {
        for (RectTransform* rt : FindObjectsOfType<RectTransform>())
            if (rt->gameObject()->name() == name) return rt->gameObject();
        return nullptr;
    }
    // What the pointer reaches at the middle of `target` is `within` or a part of it (the
    // card's own picture takes no taps, so there nothing at all will do).
    static void ExpectOnTop(GameObject* target, GameObject* within = nullptr) {
        ASSERT_TRUE(target);
        GameObject* hit = UiEventSystem::Find()->RaycastTarget(Centre(target));
        if (within && !hit) return;
        ASSERT_TRUE(hit) << "nothing at " << target->name();
        bool inside = false;
        for (Transform* t = hit->transform(); t && !inside; t = t->parent())
            inside = t->gameObject() == (within ? within : target);
        EXPECT_TRUE(inside) << hit->name() << " is over " << target->name();
    }
    void ExpectNothingOver() {
        GameObject* prompt = PromptCanvas();
        EXPECT_FALSE(prompt && prompt->activeInHierarchy()) << "the prompt is over the card";
        GameObject* picture = Active("Pose Panel");
        EXPECT_FALSE(picture) << "the pose picture is over the card";
    }
    // A block put on the rider: the collision kills as one met on the course would.
    void HitByABlock() {
        PlayerController* rider = PlayManager::instance->playerControllers[0]->myDummy.get();
        ASSERT_TRUE(rider && rider->hipBone);
        GameObject* block = GameObject::FindWithTag("Obstacle");
        ASSERT_TRUE(block);
        block->transform()->SetPosition(rider->hipBone->position());
        EXPECT_GT(RunUntil([] { return PlayManager::instance->playerDied; }, 120), 0);
    }
};

TEST_F(EndCardWindowTest, TheReviveOfferAndTheFailCardComeOverAnOpenPromptAndTakeTheTaps) {
    publisher->SetRewardedAvailable(true);
    StartRide(13);
    AdManager::instance->timeSinceStart = 31.0f;
    ASSERT_TRUE(WaitForPrompt());
    EXPECT_FALSE(Active("Pose Panel")) << "the picture went with the ride";
    HitByABlock();
    RunFrames(20);
    ASSERT_TRUE(FindObjectOfType<ReviveCanvas>()) << "no revive offer";
    Shot("card-revive-13.png");
    ExpectNothingOver();
    ExpectOnTop(Active("Revive Button"));
    ExpectOnTop(Active("No Thanks"));
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f) << "the prompt's slow motion outlived it";

    Tap(Centre(Active("No Thanks")));
    RunFrames(20);
    LevelEndPanel* panel = PlayManager::instance->endPanel.get();
    ASSERT_TRUE(PlayManager::gameOver && panel->failGroup->activeInHierarchy());
    Shot("card-fail-13.png");
    ExpectNothingOver();
    ExpectOnTop(Active("Retry Button"));
    EXPECT_EQ(panel->failText->text, "Hit a block!");
}

TEST_F(EndCardWindowTest, TheWinCardAtTheFinishLineHasNothingOverIt) {
    StartRide(13);
    ASSERT_TRUE(WaitForPrompt());
    RunFrames(20);  // it takes taps a moment after it shows
    Tap(Vec2(Screen::width() * 0.5f, Screen::height() * 0.3f));
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f) << "the tap did not answer the prompt";
    // The card is the subject here, not the steering: the course is left open.
    for (GameObject* block : GameObject::FindGameObjectsWithTag("Obstacle"))
        Object::Destroy(block);
    ASSERT_GT(RunUntil([] { return PlayManager::instance->levelComplete; }, 1200), 0);
    RunFrames(60);
    Shot("card-win-13.png");
    ExpectNothingOver();
    ExpectOnTop(Active("Win Card"), PlayManager::instance->endPanel->gameObject());
}

TEST_F(FlowWindowTest, StartScreenSettingsAndTheInGameInterfaceReachTheScreen) {
    StartSecondRun(3);
    RunFrames(10);
    Shot("flow-start.png");
    // The play button's blue, at the button's own centre (UI positions are pixels).
    Vec3 playCentre = Find("Play Button")->transform()->position();
    Color play = PixelAt(static_cast<int>(playCentre.x), static_cast<int>(playCentre.y));
    EXPECT_GT(play.b, 0.8f);
    EXPECT_LT(play.r, 0.4f);

    // Boot clears this flag, and the Vibrate button looked for below depends on it.
    GameController::allowVibration = true;  // the switch is offered
    Find("Settings Button")->Press();
    RunFrames(2);
    ASSERT_TRUE(Find("Sound") && Find("Vibrate"));
    Find("Sound")->Press();
    Find("Vibrate")->Press();
    // StartSecondRun stored 1 for both, so each press must reach the saved setting as well as the
    // live flag.
    EXPECT_EQ(settings().GetInt("Sound"), 0);
    EXPECT_EQ(settings().GetInt("Vibrate"), 0);
    EXPECT_FALSE(GameController::soundOn);
    EXPECT_FALSE(GameController::vibrateOn);
    RunFrames(2);
    Shot("flow-settings.png");
    Find("Sound")->Press();
    EXPECT_TRUE(GameController::soundOn);
    Find("Close")->Press();
    RunFrames(2);
    EXPECT_TRUE(GameController::instance->startCanvas->activeSelf());

    Find("Play Button")->Press();
    // Shows the finish and skip buttons by hand, without a pose that earns them, to get the full
    // interface into one picture.
    PlayManager::instance->gameCanvasAnimator->Play("Finish Button_Show");
    PlayManager::instance->skipButton->Show();
    RunFrames(40);
    EXPECT_TRUE(PlayManager::instance->gameStarted);
    EXPECT_FALSE(GameController::instance->startCanvas->activeSelf());
    EXPECT_TRUE(GameController::instance->gameCanvas->activeSelf());
    Shot("flow-ingame.png");

    // The revive offer's camera is a drawn shape, not the square the image would be alone:
    // white on the body, the button's green in the corner above the lens cone.
    GameController::instance->ShowReviveCanvas();
    RunFrames(10);
    Shot("flow-revive.png");
    GameObject* video = nullptr;
    for (Image* image : FindObjectsOfType<Image>())
        if (image->gameObject()->name() == "Video Image") video = image->gameObject();
    ASSERT_TRUE(video);
    Vec2 corners[4];
    video->GetComponent<RectTransform>()->GetWorldCorners(corners);
    // Takes fractions of the image's rectangle, from corner 0 to the opposite corner 2: (0.5, 0.5)
    // is its middle and (0.5, 0.95) lies near the corner 2 edge.
    auto at = [&](float u, float v) {
        Vec2 p = corners[0] + (corners[2] - corners[0]) * Vec2(u, v);
        return PixelAt(static_cast<int>(p.x), static_cast<int>(p.y));
    };
    Color body = at(0.3f, 0.5f), corner = at(0.5f, 0.95f);
    // White sums to 3, so 2.7 allows a little shading. The second check compares green with red,
    // which a white pixel would fail.
    EXPECT_GT(body.r + body.g + body.b, 2.7f);
    EXPECT_GT(corner.g, corner.r + 0.2f);
}

}  // namespace
}  // namespace pg::test

namespace pg::test {
namespace {

// Draws on a start screen left alone, through the gate the window loop installs: once it is
// still, no frame is drawn; whatever changes the picture is drawn the frame it changes.
class IdleWindowTest : public FlowWindowTest {
protected:
    uint64_t Drawn() const { return RenderService::instance->framesDrawn(); }
    // Draws over n frames.
    uint64_t DrawsOver(int n) {
        uint64_t before = Drawn();
        RunFrames(n);
        return Drawn() - before;
    }
    IdleFrames idle_;
};

TEST_F(IdleWindowTest, AStillStartScreenStopsDrawingAndAChangeDrawsAtOnce) {
    IdleFrames::Installed gate(idle_);
    StartSecondRun(3);
    RunSeconds(2.0);   // the screen's arrival animations
    RunSeconds(12.0);  // the character settling on its feet, less and less
    EXPECT_LE(DrawsOver(180), 4u) << "3 s of a still start screen";
    EXPECT_TRUE(idle_.resting());

    GameObject* play = Find("Play Button")->gameObject();
    Text* label = play->GetComponentInChildren<Text>();
    ASSERT_TRUE(label);
    struct Change {
        const char* what;
        std::function<void()> make;
    };
    // The camera and the screen's size ease the view after them; the rest is one frame.
    const Change changes[] = {
        {"a UI colour", [&] { play->GetComponent<Image>()->color = Color(1, 0, 0, 1); }},
        {"a text", [&] { label->text += "!"; }},
        {"a woken window", [&] { idle_.Wake(); }},
        {"the screen's size", [&] { Screen::SetSize(Screen::width() - 10, Screen::height()); }},
        {"the camera moved", [&] { Camera::main()->transform()->Translate(Vec3(0, 0.1f, 0)); }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        c.make();
        EXPECT_EQ(DrawsOver(1), 1u) << "the frame of the change";
        RunSeconds(3.0);
        EXPECT_LE(DrawsOver(60), 2u) << "still again after it";
    }

    // A tap on Play starts the level, and its animations are drawn.
    for (auto kind : {PointerEvent::Kind::Down, PointerEvent::Kind::Up}) {
        engine->input().Queue({kind, Centre(play)});
        RunFrames(1);
    }
    EXPECT_EQ(DrawsOver(1), 1u);
    EXPECT_GE(DrawsOver(30), 10u);
    EXPECT_TRUE(PlayManager::instance && PlayManager::instance->gameStarted);
}

}  // namespace
}  // namespace pg::test
