/*
 * Checks how AudioSource requests turn into voices, mostly by reading what a recording backend
 * noted: plays, stops, volumes and the clips still sounding. The fixture puts a looping source and
 * an effects source on one object, and tests steer them by fields, by activity and by application
 * pause, with RunFrames moving time on. Later tests load clips through scene data and files, then
 * install an SDL mixer backend on SDL's dummy driver. There the service takes ownership of the
 * backend, and recording() tells which kind is in use: null once a real device is open.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/audio/AudioService.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/MixerAudioBackend.h"
#include "platform/audio/RecordingAudioBackend.h"
#include "support/EngineTest.h"
#include "support/TestPaths.h"

namespace pg {
namespace {

// Builds a sine clip at 44100 samples a second, so 0.5 s is 22050 samples. The peak of 12000
// leaves room in 16 bits: two such tones at full volume add up to 24000, under 32767.
AudioClipRef Tone(const std::string& name, float seconds, float hz = 440.0f) {
    std::vector<int16_t> samples(static_cast<size_t>(seconds * 44100));
    for (size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<int16_t>(12000 * std::sin(2 * math::kPi * hz * i / 44100.0f));
    }
    return AudioClip::FromSamples(name, samples);
}

// The sound object of the game: effects on one source, the ambience loop on another.
class AudioTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        go = GameObject::Create("Sound");
        effects = go->AddComponent<AudioSource>();
        effects->playOnAwake = false;
        effects->volume = 0.5f;
        ambience = go->AddComponent<AudioSource>();
        ambience->clip = Tone("ambience", 1.0f);
        ambience->loop = true;
        // The clip is set only after AddComponent, so the loop is started by hand. It is the first
        // recorded play, which is why plays()[0] is the ambience in the tests below.
        ambience->Play();
        // Points at the backend in use at set-up; a test that installs another one asks the new
        // service for its recording instead.
        rec = AudioService::Get()->recording();
    }
    GameObject* go = nullptr;
    AudioSource* effects = nullptr;
    AudioSource* ambience = nullptr;
    RecordingAudioBackend* rec = nullptr;
    AudioClipRef star1 = Tone("star1", 0.5f), star2 = Tone("star2", 0.5f);
};

TEST_F(AudioTest, OneShotsInOneFrameOverlapWhileTheLoopKeepsPlaying) {
    ASSERT_TRUE(rec) << "a headless engine records";
    EXPECT_FLOAT_EQ(star1->length(), 0.5f);
    RunFrames(3);
    effects->PlayOneShot(star1);
    effects->PlayOneShot(star2, 0.8f);
    ASSERT_EQ(rec->plays().size(), 3u);
    const auto& a = rec->plays()[1];
    const auto& b = rec->plays()[2];
    EXPECT_EQ(a.clip, "star1");
    EXPECT_EQ(b.clip, "star2");
    EXPECT_TRUE(a.oneShot && b.oneShot);
    EXPECT_FLOAT_EQ(a.volume, 0.5f);
    EXPECT_FLOAT_EQ(b.volume, 0.4f);  // a scale of the source's own volume
    EXPECT_DOUBLE_EQ(a.time, Time::unscaledTime());
    EXPECT_EQ(rec->Playing(), (std::vector<std::string>{"ambience", "star1", "star2"}));

    // A one-shot never cuts what plays: a third one joins, then the effects end on their own.
    effects->PlayOneShot(star1);
    EXPECT_EQ(rec->Playing().size(), 4u);
    // 40 frames at 60 a second are 0.67 s, longer than the 0.5 s effects.
    RunFrames(40);
    EXPECT_EQ(rec->Playing(), (std::vector<std::string>{"ambience"}));
    EXPECT_TRUE(ambience->isPlaying());
    EXPECT_TRUE(rec->plays()[0].loop);
    // A clip that runs to its end isn't counted as a stop.
    EXPECT_TRUE(rec->stops().empty());
}

TEST_F(AudioTest, InactiveObjectSilencesItsSourcesAndPlayOnAwakeRestartsTheLoop) {
    effects->PlayOneShot(star1);
    go->SetActive(false);
    EXPECT_TRUE(rec->Playing().empty());
    // One stop for the loop and one for the one-shot still sounding.
    EXPECT_EQ(rec->stops().size(), 2u);
    EXPECT_FALSE(ambience->isPlaying());

    // Sound off: requests are refused with a log line and nothing sounds.
    effects->PlayOneShot(star2);
    EXPECT_EQ(rec->CountPlays("star2"), 0);
    EXPECT_TRUE(log->ContainsSubstring("cannot play while inactive"));

    go->SetActive(true);
    EXPECT_TRUE(ambience->isPlaying());  // playOnAwake: the loop starts again
    EXPECT_FALSE(effects->isPlaying());  // no clip of its own
    EXPECT_EQ(rec->CountPlays("ambience"), 2);

    // A disabled source is silent too, and Play restarts the loop from its beginning.
    ambience->SetEnabled(false);
    EXPECT_FALSE(ambience->isPlaying());
    ambience->SetEnabled(true);
    ambience->Play();
    // A single entry: enabling and then playing mustn't leave two loops sounding at once.
    EXPECT_EQ(rec->Playing(), (std::vector<std::string>{"ambience"}));
}

TEST_F(AudioTest, MuteSilencesEverythingTheSourcePlaysAndKeepsItRunning) {
    effects->PlayOneShot(star1);
    VoiceId loopVoice = rec->plays()[0].voice;
    VoiceId shotVoice = rec->plays()[1].voice;
    effects->mute = true;
    ambience->mute = true;
    // mute and volume are set by assignment, so a voice already sounding takes up the change when
    // a frame runs. A new one-shot gets its volume at the moment of the call, as the check further
    // down shows without another frame.
    RunFrames(1);
    EXPECT_FLOAT_EQ(rec->VolumeOf(loopVoice), 0.0f);
    EXPECT_FLOAT_EQ(rec->VolumeOf(shotVoice), 0.0f);
    EXPECT_TRUE(ambience->isPlaying());

    // A muted source still takes one-shots, silently.
    effects->PlayOneShot(star2);
    EXPECT_FLOAT_EQ(rec->plays().back().volume, 0.0f);

    ambience->mute = false;
    ambience->volume = 0.25f;
    RunFrames(1);
    EXPECT_FLOAT_EQ(rec->VolumeOf(loopVoice), 0.25f);
}

TEST_F(AudioTest, ApplicationPauseHoldsEveryVoiceUntilResume) {
    effects->PlayOneShot(star1);  // 0.5 s
    RunFrames(6);                 // 0.1 s in
    engine->NotifyApplicationPause(true);
    EXPECT_TRUE(rec->paused());
    // While paused, these 60 frames don't count towards the clip: 6 + 20 frames give 0.43 s, and
    // the last 6 bring it to 32 / 60 = 0.53 s, past its 0.5 s.
    RunFrames(60);  // a second in the background
    EXPECT_EQ(rec->Playing(), (std::vector<std::string>{"ambience", "star1"}));
    engine->NotifyApplicationPause(false);
    EXPECT_FALSE(rec->paused());
    RunFrames(20);  // 0.43 s played
    EXPECT_EQ(rec->Playing().size(), 2u);
    RunFrames(6);
    EXPECT_EQ(rec->Playing(), (std::vector<std::string>{"ambience"}));
}

TEST_F(AudioTest, SceneDataNamesClipsAndAMissingClipFailsTheLoad) {
    Scene* broken =
        engine->scenes().LoadSceneText("sound.json",
                                       R"({"objects": [{"id": 1, "name": "S", "components": [
            {"type": "AudioSource", "fields": {"clip": "no_such_sound"}}]}]})",
                                       LoadSceneMode::Additive);
    EXPECT_FALSE(broken);
    ASSERT_FALSE(engine->scenes().lastErrors().empty());
    // The error carries the JSON pointer of the field and both file names tried, .wav and .ogg.
    EXPECT_EQ(engine->scenes().lastErrors().front(),
              "sound.json: /objects/0/components/0/fields/clip: no sound file "
              "sounds/no_such_sound.wav or sounds/no_such_sound.ogg");

    std::string error;
    EXPECT_FALSE(AudioClip::Load(pg::test::AssetsPath(), "../etc/passwd", error));
    EXPECT_NE(error.find("not a path inside the assets folder"), std::string::npos);
    EXPECT_FALSE(AudioClip::FromMemory("junk", {1, 2, 3, 4, 5}, error));
    EXPECT_NE(error.find("not a readable WAV or OGG file"), std::string::npos);

    // A folder where a sound file should be is no file, and an empty file no sound.
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("pg-sounds-" + std::to_string(getpid()));
    // The process id in the folder name keeps test runs going on side by side from deleting each
    // other's files.
    std::filesystem::create_directories(root / "sounds" / "folder.wav");
    std::ofstream(root / "sounds" / "empty.wav").close();
    EXPECT_FALSE(AudioClip::Load(root.string(), "folder", error));
    EXPECT_EQ(error, "no sound file sounds/folder.wav or sounds/folder.ogg");
    EXPECT_FALSE(AudioClip::Load(root.string(), "empty", error));
    EXPECT_NE(error.find("sounds/empty.wav: not a readable WAV or OGG file"), std::string::npos);
    std::filesystem::remove_all(root);
}

TEST_F(AudioTest, GameSoundsLoadByNameFromTheAssets) {
    // The first clip is named bare and gets its folder and extension from the loader, while the
    // second gives its path in full.
    Scene* scene = LoadScene(R"({"objects": [{"id": 1, "name": "S", "components": [
        {"type": "AudioSource", "fields": {"clip": "ambience", "loop": true, "volume": 0.6}},
        {"type": "AudioSource", "fields": {"clip": "sounds/star3.wav", "playOnAwake": false}}]}]})");
    ASSERT_TRUE(scene);
    auto sources = GameObject::Find("S")->GetComponents<AudioSource>();
    ASSERT_EQ(sources.size(), 2u);
    ASSERT_TRUE(sources[0]->clip && sources[1]->clip);
    EXPECT_EQ(sources[0]->clip->path(), "sounds/ambience.wav");
    EXPECT_NEAR(sources[0]->clip->length(), 8.0f, 0.01f);
    EXPECT_EQ(sources[0]->clip->frequency(), 44100);
    EXPECT_TRUE(sources[0]->isPlaying());
    EXPECT_FALSE(sources[1]->isPlaying());
    EXPECT_FLOAT_EQ(rec->plays().back().volume, 0.6f);
}

// Sets an environment variable for the test's lifetime.
class ScopedEnv {
public:
    // Copies the old value before setenv, which may overwrite the text getenv pointed to. name is
    // kept as a pointer and must outlive the object, as a string literal does.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old, had_ = true;
        setenv(name, value, 1);
    }
    // A variable that was unset is removed again; had_ tells that case from one set to an empty
    // string.
    ~ScopedEnv() { had_ ? (void)setenv(name_, old_.c_str(), 1) : (void)unsetenv(name_); }

private:
    const char* name_;
    std::string old_;
    bool had_ = false;
};

TEST_F(AudioTest, MixerBackendReallyMixesOnTheDummyDriver) {
    // SDL reads this variable when audio opens, so it has to be set before Install.
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    auto owned = std::make_unique<MixerAudioBackend>();
    // Taken before the move: the service owns the backend afterwards, and this pointer is only for
    // looking at it.
    MixerAudioBackend* mixer = owned.get();
    AudioService* service = AudioService::Install(std::move(owned));
    ASSERT_EQ(service->recording(), nullptr) << "the dummy device did not open";
    EXPECT_EQ(mixer->driver(), "dummy");

    ambience->Stop();
    effects->PlayOneShot(Tone("beep", 0.25f));
    effects->PlayOneShot(Tone("boop", 0.25f, 660.0f));  // overlaps on a second channel
    ambience->Play();
    EXPECT_TRUE(ambience->isPlaying());

    // The dummy driver pulls samples at the device rate on its own thread.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Waits for 22050 mixed frames, half a second of sound, which is longer than the 0.25 s
    // one-shots. The 5 s limit keeps a device that pulls nothing from hanging the test.
    while (mixer->framesMixed() < 44100 / 2 && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        RunFrames(1);
    }
    EXPECT_GE(mixer->framesMixed(), 44100u / 2);
    EXPECT_GT(mixer->peakSample(), 8000);  // the one-shots really went through the mix
    EXPECT_TRUE(ambience->isPlaying());    // the loop outlasts them

    go->SetActive(false);
    EXPECT_FALSE(ambience->isPlaying());
}

TEST_F(AudioTest, WindowedDeviceOpensAfterTheFirstFrameAndTakesOverTheLoop) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    auto owned = std::make_unique<MixerAudioBackend>();
    MixerAudioBackend* mixer = owned.get();
    AudioService* service =
        AudioService::Install(std::move(owned), AudioService::Opening::AfterFirstFrame);
    ambience->Play();  // as the start screen's loop does on awake
    ASSERT_NE(service->recording(), nullptr) << "a recording stands in while the device waits";
    // Two frames are needed: the first leaves the device waiting, and by the end of the second it
    // is open and has the loop.
    RunFrames(1);
    EXPECT_TRUE(service->deviceWaiting()) << "the first frame is drawn before the device opens";
    RunFrames(1);
    ASSERT_FALSE(service->deviceWaiting());
    ASSERT_EQ(service->recording(), nullptr) << "the dummy device did not open";
    EXPECT_TRUE(ambience->isPlaying()) << "the loop moved over to the device";

    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (mixer->framesMixed() < 44100 / 4 && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        RunFrames(1);
    }
    EXPECT_GT(mixer->peakSample(), 8000) << "the loop sounds on the device";
    ambience->Stop();  // by the id the stand-in gave it
    EXPECT_FALSE(ambience->isPlaying());
}

TEST_F(AudioTest, DeviceThatWillNotOpenFallsBackToRecording) {
    ScopedEnv driver("SDL_AUDIODRIVER", "no_such_driver");
    AudioService* service = AudioService::Install(std::make_unique<MixerAudioBackend>());
    // The unknown driver name makes the open fail, and a recorder takes the device's place so that
    // play requests still go somewhere.
    ASSERT_NE(service->recording(), nullptr);
    EXPECT_TRUE(log->ContainsSubstring("audio: the SDL2_mixer device did not open"));
    effects->PlayOneShot(star1);
    EXPECT_EQ(service->recording()->CountPlays("star1"), 1);

    // Opened after the first frame, the same: the stand-in keeps recording.
    log->Clear();
    service = AudioService::Install(std::make_unique<MixerAudioBackend>(),
                                    AudioService::Opening::AfterFirstFrame);
    effects->PlayOneShot(star1);
    RunFrames(2);
    EXPECT_FALSE(service->deviceWaiting());
    // The log was cleared before the second Install, so this message comes from the second
    // attempt.
    EXPECT_TRUE(log->ContainsSubstring("audio: the SDL2_mixer device did not open"));
    effects->PlayOneShot(star2);
    ASSERT_NE(service->recording(), nullptr);
    // star1 was played before the open attempt and star2 after it. A total of 2 shows that one
    // recorder took both; a fresh one after the failure would hold only star2.
    EXPECT_EQ(service->recording()->CountPlays("star1") + service->recording()->CountPlays("star2"),
              2);
}

}  // namespace
}  // namespace pg
