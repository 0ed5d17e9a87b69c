/*
 * Checks the sound and vibration managers against recording backends, which note what was played
 * or pulsed. SetUp fixes the two GameController flags and the haptics backend before it loads the
 * scene, so that the managers are created in a known state. Where a test changes a flag later, it
 * initializes the manager again to apply the change.
 */
#include <algorithm>

#include "feedback/SoundManager.h"
#include "feedback/VibrationManager.h"
#include "flow/GameController.h"
#include "platform/audio/AudioService.h"
#include "platform/audio/RecordingAudioBackend.h"
#include "platform/haptics/Haptics.h"
#include "platform/haptics/RecordingHapticsBackend.h"
#include "support/EngineTest.h"

namespace pg::test {
namespace {

// Two AudioSources share one object, so each has an id that the SoundManager fields refer to;
// effects and ambience thus run on separate sources.
const char* kManagers = R"({"objects": [
  {"id": 1, "name": "Sound", "components": [
    {"type": "AudioSource", "id": "sfx", "fields": {"playOnAwake": false}},
    {"type": "AudioSource", "id": "loop", "fields": {"clip": "ambience", "loop": true}},
    {"type": "SoundManager", "fields": {"star1": "star1", "star2": "star2", "click": "click",
      "source": {"ref": "sfx"}, "loopSource": {"ref": "loop"}}}]},
  {"id": 2, "name": "Vibration", "components": [{"type": "VibrationManager"}]}]})";

class FeedbackTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Both flags are static and outlive a test, so each SetUp has to set them again.
        GameController::soundOn = true;
        GameController::vibrateOn = false;
        // Ownership of the backend passes to Haptics; the raw pointer kept here is good only while
        // that backend stays installed.
        haptics = Haptics::Install(std::make_unique<RecordingHapticsBackend>())->recording();
        ASSERT_TRUE(LoadScene(kManagers));
        sound = SoundManager::instance;
        vibration = VibrationManager::instance;
        audio = AudioService::Get()->recording();
    }
    // Clips sounding now, not plays started: the tests use CountPlays where a past play matters.
    int Count(const std::string& clip) {
        auto p = audio->Playing();
        return static_cast<int>(std::count(p.begin(), p.end(), clip));
    }
    SoundManager* sound = nullptr;
    VibrationManager* vibration = nullptr;
    RecordingAudioBackend* audio = nullptr;
    RecordingHapticsBackend* haptics = nullptr;
};

TEST_F(FeedbackTest, EffectsOverlapAndSoundOffSilencesEverythingUntilTurnedOn) {
    sound->Initialize();
    EXPECT_EQ(Count("ambience"), 1);
    sound->PlaySound(sound->star1, 1.0f);
    sound->PlaySound(sound->star2, 1.0f);  // two stars in one frame
    EXPECT_EQ(Count("star1") + Count("star2"), 2);

    GameController::soundOn = false;
    sound->Initialize();
    EXPECT_FALSE(sound->gameObject()->activeSelf());
    EXPECT_EQ(Count("ambience"), 0);
    audio->Clear();
    sound->PlaySound(sound->click, 1.0f);
    EXPECT_EQ(audio->CountPlays("click"), 0);

    // GameController::soundOn is still false here; InitializeSound switches the manager on
    // regardless.
    sound->InitializeSound();
    EXPECT_TRUE(sound->soundOn);
    EXPECT_EQ(Count("ambience"), 1) << "the ambience starts again from its beginning";
    sound->PlayRandomSound({sound->click}, 1.0f);
    EXPECT_EQ(audio->CountPlays("click"), 1);
    sound->PlayRandomSound({}, 1.0f);  // nothing to pick: logged, nothing played
    EXPECT_TRUE(log->ContainsSubstring("no clips"));
}

TEST_F(FeedbackTest, HapticsStayOffUntilSwitchedOnAndPulsesFollowTheFlag) {
    EXPECT_FALSE(vibration->gameObject()->activeSelf()) << "off at creation";
    vibration->Vibrate(VibrationType::Success);
    vibration->MultiVibrate(VibrationType::Success, 3, 0.2f, 0.5f);
    // 120 frames of 1/60 s are 2 s, well past the last pulse, which would be due at 0.5 + 2 x 0.2
    // = 0.9 s.
    RunFrames(120);
    EXPECT_TRUE(haptics->pulses().empty());

    GameController::vibrateOn = true;
    vibration->Initialize();
    EXPECT_TRUE(vibration->gameObject()->activeSelf());
    vibration->Vibrate(VibrationType::HeavyImpact);
    ASSERT_EQ(haptics->kinds().size(), 1u);
    EXPECT_EQ(haptics->kinds()[0], VibrationType::HeavyImpact);
}

TEST_F(FeedbackTest, MultiVibrateSpacesItsPulsesAndStopsWhenSwitchedOff) {
    GameController::vibrateOn = true;
    vibration->Initialize();
    double start = Time::unscaledTime();
    vibration->MultiVibrate(VibrationType::Success, 3, 0.2f, 0.5f);
    RunFrames(150, 0.01f);
    ASSERT_EQ(haptics->pulses().size(), 3u);
    // The first pulse comes after the 0.5 s delay, the others 0.2 s apart. A wait can overrun by a
    // frame and the next one starts from there, so the tolerance grows with i.
    const double at[] = {0.5, 0.7, 0.9};
    for (int i = 0; i < 3; ++i)
        // Each wait ends on the frame (10 ms) after its time has passed.
        EXPECT_NEAR(haptics->pulses()[i].time - start, at[i], 0.011 * (i + 1)) << i;

    haptics->Clear();
    vibration->MultiVibrate(VibrationType::Warning, 3, 0.2f, 0.5f);
    // 0.75 s covers the pulses at 0.5 and 0.7; the third, due at 0.9, falls in the 0.5 s after the
    // switch-off and must not come.
    RunFrames(75, 0.01f);  // two pulses given
    vibration->DisableVibrations();
    RunFrames(50, 0.01f);
    EXPECT_EQ(haptics->pulses().size(), 2u);
}

}  // namespace
}  // namespace pg::test
