#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "ads/AdManager.h"
#include "feedback/SoundManager.h"
#include "feedback/VibrationManager.h"
#include "flow/GameController.h"
#include "flow/PlayManager.h"
#include "platform/audio/AudioService.h"
#include "platform/audio/RecordingAudioBackend.h"
#include "platform/core/Application.h"
#include "platform/core/Core.h"
#include "platform/haptics/Haptics.h"
#include "platform/haptics/RecordingHapticsBackend.h"
#include "platform/publisher/ScriptedPublisherServices.h"
#include "platform/publisher/Tessaly.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "support/TestPaths.h"

namespace pg::test {

// The game's own build list over a fresh engine, with the scripted publisher, recorded sound
// and haptics, and the log in memory. Frames are 1/60 s.
class FlowTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override { Boot(""); }
    void TearDown() override { engine.reset(); }

    void Boot(const std::string& dataDir, bool canVibrate = true) {
        engine.reset();
        // The flags outlive scene loads, not runs of the app.
        GameController::soundOn = GameController::vibrateOn = GameController::allowVibration =
            false;
        PlayManager::balancing = true;
        Application::ClearOpenedUrls();
        EngineDesc desc;
        desc.assetsRoot = pg::test::AssetsPath();
        desc.dataDir = dataDir;
        engine = std::make_unique<Engine>(desc);
        publisher = Tessaly::Install(*engine, std::make_unique<ScriptedPublisherServices>());
        haptics =
            Haptics::Install(std::make_unique<RecordingHapticsBackend>(canVibrate))->recording();
        ASSERT_TRUE(engine->scenes().LoadBuildList());
    }
    StoredSettings& settings() { return engine->settings(); }
    RecordingAudioBackend* audio() { return AudioService::Get()->recording(); }

    // Runs the initialisation scene until the game scene is up.
    void StartApp() {
        ASSERT_TRUE(engine->scenes().LoadSceneNow(0));
        RunFrames(3);
        ASSERT_TRUE(GameController::instance) << "the game scene did not load";
    }
    // A later run of an installed game: set-up done, sound on, haptics on, at `level`.
    void StartSecondRun(int level = 3) {
        settings().SetInt("First Time", 1);
        settings().SetInt("Sound", 1);
        settings().SetInt("Vibrate", 1);
        settings().SetInt("Level", level);
        StartApp();
    }
    // A later run at `level`, its pose up and Play tapped.
    void StartPlaying(int level) {
        StartSecondRun(level);
        RunFrames(20);
        GameController::instance->Play();
        RunFrames(2);
    }
    // The object of this name in root's tree (root included), or null.
    static GameObject* Named(GameObject* root, const std::string& name) {
        if (!root) return nullptr;
        if (root->name() == name) return root;
        for (Transform* c : root->transform()->children())
            if (GameObject* found = Named(c->gameObject(), name)) return found;
        return nullptr;
    }
    // Where a UI object's rectangle centres on screen, after its canvas's layout.
    static Vec2 Centre(GameObject* go) {
        go->GetComponentInParent<Canvas>()->rootCanvas()->RebuildLayout();
        Vec2 c[4];
        go->GetComponent<RectTransform>()->GetWorldCorners(c);
        return (c[0] + c[2]) * 0.5f;
    }

    void RunFrames(int n) { engine->RunFrames(n, kFrame); }
    // One finger, a frame per step: down, moved, lifted where it last was.
    Vec2 finger{0.0f};
    void Press(Vec2 p) {
        finger = p;
        engine->input().Queue({PointerEvent::Kind::Down, p});
        RunFrames(1);
    }
    void MoveTo(Vec2 p) {
        finger = p;
        engine->input().Queue({PointerEvent::Kind::Move, p});
        RunFrames(1);
    }
    void Release() {
        engine->input().Queue({PointerEvent::Kind::Up, finger});
        RunFrames(2);
    }
    void RunSeconds(double s) { RunFrames(static_cast<int>(std::lround(s * 60.0))); }
    // Frames run until pred holds (checked after each frame); -1 when it never did.
    int RunUntil(const std::function<bool()>& pred, int maxFrames) {
        for (int i = 1; i <= maxFrames; ++i) {
            RunFrames(1);
            if (pred()) return i;
        }
        return -1;
    }
    // Frames until the game scene has been loaded anew.
    int FramesUntilReload(int maxFrames = 1200) {
        Ref<GameController> old = GameController::instance;
        return RunUntil([old] { return !old.get() && GameController::instance; }, maxFrames);
    }
    int Pulses(VibrationType type) const {
        int n = 0;
        for (VibrationType t : haptics->kinds())
            n += t == type;
        return n;
    }

    ScopedMemoryLog log;
    std::unique_ptr<Engine> engine;
    ScriptedPublisherServices* publisher = nullptr;
    RecordingHapticsBackend* haptics = nullptr;
};

}  // namespace pg::test
