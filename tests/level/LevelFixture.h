/*
 * Builds the stage for level tests on top of EngineTest: sound, vibration and score objects, with
 * back ends that record what they are asked to play. Tests read the recorders through plain
 * pointers, while ownership passes to the services on installing. The level number and the time
 * scale are static and outlive a test, so TearDown resets both before the engine goes.
 */
#pragma once
#include <memory>
#include <string>

#include "feedback/SoundManager.h"
#include "feedback/VibrationManager.h"
#include "platform/audio/AudioService.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/RecordingAudioBackend.h"
#include "platform/haptics/Haptics.h"
#include "platform/haptics/RecordingHapticsBackend.h"
#include "progress/ScoreManager.h"
#include "support/EngineTest.h"

namespace pg::test {

// A headless engine with recording audio and haptics, the score keeper and both feedback
// managers switched on: what the level pieces talk to.
class LevelTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Log::SetStderrEnabled(false);
        // Saved ahead of the fatal clip check below: GoogleTest runs TearDown even after SetUp
        // fails, and it must then find the real old level.
        savedLevel = ScoreManager::level;
        audio = AudioService::Install(std::make_unique<RecordingAudioBackend>())->recording();
        haptics = Haptics::Install(std::make_unique<RecordingHapticsBackend>())->recording();
        GameObject* sound = GameObject::Create("Sound");
        auto* source = sound->AddComponent<AudioSource>();
        soundManager = sound->AddComponent<SoundManager>();
        soundManager->source = source;
        std::string error;
        soundManager->waterSplash = AudioClip::Load(engine->assetsRoot(), "waterSplash", error);
        ASSERT_TRUE(soundManager->waterSplash) << error;
        GameObject::Create("Haptics")->AddComponent<VibrationManager>()->vibrateOn = true;
        scoreManager = GameObject::Create("Score")->AddComponent<ScoreManager>();
    }
    void TearDown() override {
        ScoreManager::level = savedLevel;
        Time::SetTimeScale(1.0f);
        EngineTest::TearDown();
    }
    StoredSettings& settings() { return engine->settings(); }

    RecordingAudioBackend* audio = nullptr;
    RecordingHapticsBackend* haptics = nullptr;
    SoundManager* soundManager = nullptr;
    ScoreManager* scoreManager = nullptr;
    int savedLevel = 0;
};

}  // namespace pg::test
