/*
 * Plays whole runs of the game from start-up to win, failure, skip, revive, settings and reset,
 * and checks what each leaves in the stored settings, the log, the recorded sound and haptics, and
 * the publisher's calls. A run reads its settings as it starts, so they are seeded between Boot
 * and StartApp. Time passes only as frames of 1/60 s are run, which lets delays be checked as
 * frame counts. Boot replaces the engine, publisher and haptics, and a level reload replaces the
 * game scene's objects, so pointers from before either must be fetched again through the fixture
 * or the static instances. The log outlives both and keeps its lines until cleared.
 */
#include <algorithm>

#include "ads/ReviveCanvas.h"
#include "ads/SkipButton.h"
#include "integration/FlowFixture.h"
#include "platform/publisher/PublisherFixture.h"
#include "platform/render/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiEventSystem.h"
#include "progress/ProgressManager.h"
#include "progress/ScoreManager.h"

namespace pg::test {
namespace {

// Matches whole lines, first occurrence. An absent line gives the line count, which ranks after
// any line present, so a check that one index is less than another also fails when the earlier
// line was never logged.
size_t IndexOf(const MemoryLogSink& log, const std::string& line) {
    auto lines = log.Lines();
    return std::find(lines.begin(), lines.end(), line) - lines.begin();
}

// Both boots share one temporary directory, so the second engine finds what the first one stored.
// The directory has to outlive both, hence its place at the top of the test.
TEST_F(FlowTest, FirstRunStoresDefaultsAndTheSecondOnlySwitchesAdvertsOn) {
    TempDir dir;
    Boot(dir.path);
    StartApp();
    EXPECT_EQ(settings().GetInt("First Time"), 1);
    // The application's version string is itself a key, stored as 1 on the first run.
    EXPECT_EQ(settings().GetInt(Application::version()), 1);
    EXPECT_EQ(settings().GetInt("Sound"), 1);
    EXPECT_EQ(settings().GetInt("Level"), 1);
    // HasKey tells a 0 that was written from a key that was never stored; on a device without a
    // motor the key must be absent instead.
    EXPECT_TRUE(settings().HasKey("Vibrate"));
    EXPECT_EQ(settings().GetInt("Vibrate"), 0);
    EXPECT_EQ(settings().GetInt("Allow Vibration"), 0);
    ASSERT_TRUE(AdManager::instance);
    EXPECT_FALSE(AdManager::instance->enabled()) << "no adverts on the very first run";
    EXPECT_TRUE(GameController::soundOn);
    EXPECT_FALSE(GameController::vibrateOn);
    EXPECT_FALSE(GameController::allowVibration);
    EXPECT_TRUE(SoundManager::instance->gameObject()->activeSelf());
    EXPECT_FALSE(VibrationManager::instance->gameObject()->activeSelf());
    EXPECT_EQ(engine->scenes().GetActiveScene()->name(), "Game Scene");
    EXPECT_EQ(ScoreManager::level, 1);
    // Start-up order matters here: the manager starts before it decides on a first run, and
    // vibration is set up before the publisher, whose cohort test comes last.
    EXPECT_LT(IndexOf(*log, "*** start (initialization manager)"), IndexOf(*log, "*** first time"));
    EXPECT_LT(IndexOf(*log, "*** Initialize vibration"), IndexOf(*log, "*** Initialize"));
    EXPECT_LT(IndexOf(*log, "*** Initialize"), IndexOf(*log, "*** InitializeABTest"));
    EXPECT_TRUE(log->Contains("*** got cohort: "));

    // The player turned sound off and got to level 4; the next run writes nothing.
    settings().SetInt("Sound", 0);
    // Written before Boot tears the old engine down, so the values are there for the next run to
    // read.
    settings().SetInt("Level", 4);
    Boot(dir.path);
    // The log belongs to the fixture, not the engine, so without this the first run's "first time"
    // line would still be found below.
    log->Clear();
    StartApp();
    EXPECT_FALSE(log->Contains("*** first time"));
    EXPECT_EQ(settings().GetInt("Sound"), 0);
    EXPECT_EQ(settings().GetInt("Level"), 4);
    EXPECT_TRUE(AdManager::instance->enabled());
    EXPECT_FALSE(GameController::soundOn);
    EXPECT_FALSE(SoundManager::instance->gameObject()->activeSelf());
    EXPECT_EQ(ScoreManager::level, 4);
    // The banner request is not looked for until a couple of frames have let the newly enabled
    // advert manager run.
    RunFrames(2);
    EXPECT_EQ(publisher->Count("ShowBanner"), 1) << "the banner comes with the switch-on";
}

// The flags read by what they mean: an older build or a restored backup may hold the integer
// 1 as '1', 1.0 or 2, and read as exactly 1 they ran the first-run set-up again (back to level
// 1) and turned sound and haptics off. '0' and 0.0 are still off.
TEST_F(FlowTest, StoredFlagsInAnyEncodingReadAsSet) {
    // The lambdas below capture nothing, so each converts to this plain function pointer; the last
    // argument is the flag's meaning, 1 or 0, before encoding.
    struct Encoding {
        const char* what;
        void (*store)(StoredSettings&, const char*, int);
    };
    const Encoding encodings[] = {
        {"text",
         [](StoredSettings& s, const char* k, int v) { s.SetString(k, std::to_string(v)); }},
        {"float", [](StoredSettings& s, const char* k, int v) { s.SetFloat(k, float(v)); }},
        {"integer times 2", [](StoredSettings& s, const char* k, int v) { s.SetInt(k, 2 * v); }},
    };
    // Three encodings, each on and off, make six separate runs. Doubling stores 2 for on but still
    // 0 for off, so the off case must read as off in all of them.
    for (const Encoding& e : encodings) {
        for (int on : {1, 0}) {
            SCOPED_TRACE(std::string(e.what) + (on ? " on" : " off"));
            Boot("");
            // Stays on in both passes, since an unset flag would rightly run the first-run set-up.
            // Level 6 is stored beside it so that a wrongful reset to level 1 would show.
            e.store(settings(), "First Time", 1);
            e.store(settings(), "Sound", on);
            e.store(settings(), "Vibrate", on);
            e.store(settings(), "Allow Vibration", on);
            settings().SetInt("Level", 6);
            log->Clear();
            StartApp();
            EXPECT_FALSE(log->Contains("*** first time"));
            EXPECT_EQ(ScoreManager::level, 6);
            EXPECT_TRUE(AdManager::instance->enabled());
            EXPECT_EQ(GameController::soundOn, on == 1);
            EXPECT_EQ(GameController::vibrateOn, on == 1);
            EXPECT_EQ(GameController::allowVibration, on == 1);
            // The switch turns from what it read.
            GameController::instance->OpenSettings();
            for (Button* b :
                 GameController::instance->settingsCanvas->GetComponentsInChildren<Button>())
                if (b->gameObject()->name() == "Sound") b->Press();
            // A single press must store the opposite of the flag's meaning, as a plain integer: on
            // held as 2 becomes 0, and off held as 0.0 becomes 1.
            EXPECT_EQ(settings().GetInt("Sound"), 1 - on);
        }
    }
}

// Boot passes canVibrate to the recording haptics backend, so set-up sees a device that can't
// vibrate. vibrateOn then keeps the false that Boot gave it.
TEST_F(FlowTest, ADeviceWithoutAMotorStoresNoHapticsKeys) {
    Boot("", /*canVibrate=*/false);
    StartApp();
    EXPECT_FALSE(settings().HasKey("Vibrate"));
    EXPECT_FALSE(settings().HasKey("Allow Vibration"));
    EXPECT_FALSE(GameController::vibrateOn);
}

TEST_F(FlowTest, CohortsSetBalancingAndTheInterstitialConditions) {
    struct Row {
        std::optional<std::string> cohort;
        bool balancing;
        int first, between, games;
    };
    // Names match by exact case: "nobalancing" gets the same defaults as an unknown cohort or none
    // at all, which are balancing on and 30, 30 and 3. LowFrequency raises both delays to 45,
    // while HighFrequency lowers only the games between adverts, to 1.
    const Row rows[] = {
        {"LowFrequency", true, 45, 45, 3},  {"HighFrequency", true, 30, 30, 1},
        {"NoBalancing", false, 30, 30, 3},  {"nobalancing", true, 30, 30, 3},
        {"SomethingElse", true, 30, 30, 3}, {std::nullopt, true, 30, 30, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.cohort.value_or("(none)"));
        Boot("");
        // Has to come after Boot, which installs a new publisher, and before StartApp, which asks
        // it for the cohort.
        publisher->SetCohort(row.cohort);
        StartApp();
        EXPECT_EQ(PlayManager::balancing, row.balancing);
        const auto* call = publisher->Last("SetInterstitialAdsDisplayConditions");
        ASSERT_TRUE(call);
        EXPECT_EQ(call->args["delayInSecondsBeforeFirstInterstitialAd"], row.first);
        EXPECT_EQ(call->args["delayInSecondsBetweenInterstitialAds"], row.between);
        EXPECT_EQ(call->args["maxGamesBetweenInterstitialAds"], row.games);
        // The same -1 is expected for every row; the cohort doesn't touch this condition.
        EXPECT_EQ(call->args["delayInSecondsBetweenRewardedVideoAndInterstitial"], -1);
        EXPECT_TRUE(log->Contains("*** got cohort: " + row.cohort.value_or("")));
        // Without balancing the pause before the next level is 3 s.
        EXPECT_FLOAT_EQ(PlayManager::instance->nextLevelTimeDelay, row.balancing ? 2.0f : 3.0f);
    }
}

TEST_F(FlowTest, AWinReloadsAfterTheDelayWithOneInterstitialAndTheLevelRaisedOnce) {
    StartSecondRun(3);
    RunSeconds(6);  // past the rewarded cool-down
    GameController::instance->Play();
    EXPECT_EQ(audio()->CountPlays("click"), 1);
    EXPECT_EQ(Pulses(VibrationType::Selection), 1);
    // Taken before the win and compared after the reload, so the count has to carry over the scene
    // load as well as go up by one.
    const int rounds = AdManager::instance->roundsSinceLastAd;
    publisher->ClearCalls();

    // Two bodies crossing the finish line in one frame.
    PlayManager::instance->LevelComplete();
    // The second call must change nothing: the level goes from 3 to 4, not 5, and the sound, the
    // pulse and the publisher's event each come once.
    PlayManager::instance->LevelComplete();
    EXPECT_EQ(settings().GetInt("Level"), 4);
    EXPECT_EQ(audio()->CountPlays("levelComplete"), 1);
    EXPECT_EQ(Pulses(VibrationType::Success), 1);
    EXPECT_EQ(publisher->Count("OnGameFinished"), 1);
    EXPECT_EQ(publisher->Last("OnGameFinished")->args["levelNumber"], "3");
    EXPECT_EQ(publisher->Last("OnGameFinished")->args["levelComplete"], true);
    // The spawned object may carry the clone suffix or the plain name, so both are tried.
    GameObject* confetti = GameObject::Find("Level Complete Confetti(Clone)");
    if (!confetti) confetti = GameObject::Find("Level Complete Confetti");
    ASSERT_TRUE(confetti);
    // The pieces start above the screen and rain down through it.
    auto piecesOnScreen = [&] {
        // The root is left out, and only height counts: y grows upwards in pixels, so a piece at
        // or above Screen::height() has not yet fallen into view.
        int n = 0;
        for (RectTransform* piece : confetti->GetComponentsInChildren<RectTransform>()) {
            float y = piece->transform()->position().y;
            if (piece->gameObject() != confetti && y > 0.0f && y < Screen::height()) ++n;
        }
        return n;
    };
    EXPECT_EQ(piecesOnScreen(), 0);
    RunSeconds(1.0);
    EXPECT_GE(piecesOnScreen(), 10);

    // One second has already run since the win, hence the 60. The 2 s pause and the 0.3 s before
    // the reload make 138 frames, give or take two; a timeout's -1 would make the sum 59 and fail.
    int frames = 60 + FramesUntilReload();  // counted from the win
    EXPECT_NEAR(frames, (2.0 + 0.3) * 60, 2);
    EXPECT_EQ(publisher->Count("ShowInterstitial"), 1);
    EXPECT_EQ(AdManager::instance->roundsSinceLastAd, rounds + 1);
    EXPECT_EQ(ScoreManager::level, 4);
    // Longer than the whole 2.3 s from win to reload, so a second reload left pending by the
    // doubled win would have shown its own interstitial by now.
    RunSeconds(3);
    EXPECT_EQ(publisher->Count("ShowInterstitial"), 1) << "one reload only";
}

TEST_F(FlowTest, AFailureReloadsAfterTwoScaledSecondsWithTheSameLevel) {
    StartSecondRun(3);
    RunSeconds(6);
    GameController::instance->Play();
    publisher->ClearCalls();
    PlayManager::instance->GameOver();
    EXPECT_EQ(audio()->CountPlays("gameOver"), 1);
    EXPECT_EQ(Pulses(VibrationType::Failure), 1);
    EXPECT_EQ(publisher->Last("OnGameFinished")->args["levelComplete"], false);
    EXPECT_EQ(publisher->Last("OnGameFinished")->args["levelNumber"], "3");
    // Half speed: the 2 scaled seconds take 4 real ones; the last 0.3 s are real time.
    Time::SetTimeScale(0.5f);
    // At half speed 2 s last 4, and with the unscaled 0.3 s that is 258 frames. Were the last part
    // scaled too, it would take 276 and fall outside the tolerance.
    int frames = FramesUntilReload();
    EXPECT_NEAR(frames, (4.0 + 0.3) * 60, 2);
    EXPECT_EQ(publisher->Count("ShowInterstitial"), 1);
    EXPECT_EQ(settings().GetInt("Level"), 3);
    // gameOver is static, so loading the scene anew does not clear it by itself; the new attempt
    // has to.
    EXPECT_FALSE(PlayManager::gameOver) << "a fresh attempt clears it";
}

TEST_F(FlowTest, ASkipWatchedToTheEndRaisesTheLevelAndReloadsWithoutAnInterstitial) {
    StartSecondRun(7);
    RunSeconds(6);
    GameController::instance->Play();
    publisher->SetRewardedAvailable(true);
    RunFrames(1);
    SkipButton* skip = PlayManager::instance->skipButton.get();
    ASSERT_TRUE(skip);
    skip->Show();
    skip->Skip();
    EXPECT_TRUE(skip->pressed);
    EXPECT_TRUE(skip->loadingIcon->activeSelf());
    EXPECT_FALSE(skip->skipText->activeSelf());
    EXPECT_TRUE(publisher->rewardedShowing());
    // Cleared once the advert is up, so the counts below cover only what follows from watching it.
    publisher->ClearCalls();

    publisher->FinishRewarded(true);
    int frames = FramesUntilReload();
    // A skip has none of the win's 2 s pause: one frame for the callback and 0.3 s for the reload
    // make 19 frames, within two.
    EXPECT_NEAR(frames, 1 + 0.3 * 60, 2);
    EXPECT_EQ(settings().GetInt("Level"), 8);
    const auto* finished = publisher->Last("OnGameFinished");
    ASSERT_TRUE(finished);
    // The event names the level that was skipped, 7, although the stored level has already moved
    // on to 8. The "Skipped" property marks it as a skip.
    EXPECT_EQ(finished->args["levelNumber"], "7");
    EXPECT_EQ(finished->args["levelComplete"], true);
    EXPECT_EQ(finished->args["eventProperties"]["Skipped"], true);
    EXPECT_TRUE(log->Contains("dismissing skip"));
    EXPECT_EQ(publisher->Count("ShowInterstitial"), 0);
    RunSeconds(1);
    EXPECT_EQ(publisher->Count("ShowInterstitial"), 0);
}

TEST_F(FlowTest, ASkipClosedEarlyOnlyHidesTheOfferForTheRestOfTheAttempt) {
    StartSecondRun(2);
    GameController::instance->Play();
    publisher->SetRewardedAvailable(true);
    RunFrames(1);
    SkipButton* skip = PlayManager::instance->skipButton.get();
    skip->Show();
    skip->Skip();
    publisher->FinishRewarded(false);
    RunFrames(2);
    EXPECT_EQ(log->Count("dismissing skip"), 1);
    EXPECT_EQ(settings().GetInt("Level"), 2);
    // Closing the advert has to take the skip's listeners off again, or a later rewarded advert
    // would still set them off.
    EXPECT_EQ(AdManager::instance->OnRewardedComplete.listenerCount(), 0u);
    log->Clear();
    // A shown offer logs its countdown's reset, so the missing line proves that this call did
    // nothing for the dismissed offer.
    skip->Show();
    EXPECT_FALSE(log->ContainsSubstring("time reset to"));
}

TEST_F(FlowTest, TheSkipOfferComesThirtySecondsIntoPlayAndRetriesEveryTen) {
    StartSecondRun();
    // The clock runs on the start screen too. The first try comes at about 30 s, is refused, and
    // is repeated at about 40 s.
    RunSeconds(30.5);
    EXPECT_EQ(log->Count("CANT show skip button"), 1) << "not started, no advert";
    EXPECT_EQ(log->Count("couldn't show skip button so retrying in 10s"), 1);
    RunSeconds(10);
    EXPECT_EQ(log->Count("couldn't show skip button so retrying in 10s"), 2);

    publisher->SetRewardedAvailable(true);
    GameController::instance->Play();  // resets the clock
    RunSeconds(29.5);
    EXPECT_EQ(log->Count("can show skip button"), 0);
    RunSeconds(1);
    EXPECT_EQ(log->Count("can show skip button"), 1);
    SkipButton* skip = PlayManager::instance->skipButton.get();
    EXPECT_TRUE(skip->gameObject()->activeSelf());
    EXPECT_TRUE(log->Contains("time reset to: 5"));
    RunSeconds(6);
    EXPECT_EQ(log->Count("dismissing skip"), 1) << "the countdown ran out";
    // Now 59.5 s after Play. The next offer is due about 30 s after the last one appeared, not
    // after it closed, so it has to fall between here and 61 s.
    RunSeconds(23);
    EXPECT_EQ(log->Count("can show skip button"), 1);
    RunSeconds(1.5);
    EXPECT_EQ(log->Count("can show skip button"), 2);
    EXPECT_EQ(log->Count("time reset to: 5"), 2);
}

TEST_F(FlowTest, ReviveIsOfferedOnceAndASecondDeathFails) {
    StartSecondRun();
    publisher->SetRewardedAvailable(true);
    // The 30 s limit on revives counts from the app's start, not from Play, so waiting on the
    // start screen is enough to get past it.
    RunSeconds(31);
    GameController::instance->Play();
    PlayManager* pm = PlayManager::instance;
    pm->PlayerDied();
    EXPECT_FALSE(log->Contains("Show revive canvas")) << "not over the tumble";
    RunSeconds(1.1);  // the tumble plays out first
    EXPECT_TRUE(log->Contains("Show revive canvas"));
    EXPECT_TRUE(log->ContainsSubstring("***Out of first 30s. "));
    ReviveCanvas* offer = engine->FindObjectOfType<ReviveCanvas>();
    ASSERT_TRUE(offer);
    EXPECT_FALSE(PlayManager::gameOver);
    offer->Revive();
    offer->Revive();  // pressed twice before the advert shows
    // Two listeners wait on the advert after the two presses; finishing it once must still leave
    // the rider revived and the offer gone.
    EXPECT_EQ(AdManager::instance->OnRewardedComplete.listenerCount(), 2u);
    EXPECT_TRUE(offer->loadingIcon->activeSelf());
    publisher->FinishRewarded(true);
    RunFrames(2);
    // Read through the pointer taken before the death: a revive carries on the same attempt
    // without reloading the scene.
    EXPECT_FALSE(pm->playerDied);
    EXPECT_FALSE(engine->FindObjectOfType<ReviveCanvas>()) << "the canvas goes once watched";

    pm->PlayerDied();
    RunSeconds(1.1);  // the tumble plays out first
    EXPECT_TRUE(PlayManager::gameOver);
    // The log is not cleared between the deaths, so a count of one covers both.
    EXPECT_EQ(log->Count("Show revive canvas"), 1);
}

TEST_F(FlowTest, ADeathInTheFirstThirtySecondsFailsAtOnce) {
    StartSecondRun();
    // With an advert on hand, the time limit is what decides: only about 21 s have run when the
    // tumble ends.
    publisher->SetRewardedAvailable(true);
    RunSeconds(20);
    GameController::instance->Play();
    PlayManager::instance->PlayerDied();
    RunSeconds(1.1);  // the tumble plays out first
    EXPECT_TRUE(log->ContainsSubstring("***Within first 30s. "));
    EXPECT_FALSE(log->Contains("Show revive canvas"));
    EXPECT_TRUE(PlayManager::gameOver);
}

TEST_F(FlowTest, AnIgnoredReviveOfferFailsTheAttempt) {
    StartSecondRun();
    publisher->SetRewardedAvailable(true);
    RunSeconds(31);
    GameController::instance->Play();
    PlayManager::instance->PlayerDied();
    RunSeconds(6.5);  // the tumble's second, then the offer's countdown
    // Whole lines are compared, so "dismissing skip" can't stand in for "dismissing". The
    // countdown's end has to be logged before the revive is given up.
    EXPECT_LT(IndexOf(*log, "dismissing"), IndexOf(*log, "dismiss revive"));
    EXPECT_TRUE(PlayManager::gameOver);
}

TEST_F(FlowTest, TheRewardedCooldownRefusesAnInterstitialAt4_3sAndPassesAt5_3s) {
    // The cool-down runs in game time: from the revive, the wait, the second death's tumble
    // (0.35 s of it, slowed), the failure's 2 s and the reload's 0.3 s.
    for (float wait : {1.65f, 2.65f}) {
        SCOPED_TRACE(wait);
        Boot("");
        // Without this the second pass would find the refusal logged by the first.
        log->Clear();
        StartSecondRun();
        publisher->SetRewardedAvailable(true);
        RunSeconds(31);
        GameController::instance->Play();
        PlayManager::instance->PlayerDied();
        RunSeconds(1.1);  // the tumble plays out first
        engine->FindObjectOfType<ReviveCanvas>()->Revive();
        publisher->FinishRewarded(true);
        RunFrames(1);  // the advert's callback resets the cool-down
        RunSeconds(wait);
        PlayManager::instance->PlayerDied();
        // Cleared after the second death, so only an interstitial asked for on the way to the
        // reload is counted.
        publisher->ClearCalls();
        FramesUntilReload();
        // 1.65 + 0.35 + 2 + 0.3 makes 4.3 s, which is refused, and a wait of 2.65 makes 5.3 s,
        // which passes. The 2.0 merely tells the two waits apart.
        bool passes = wait > 2.0f;
        EXPECT_EQ(publisher->Count("ShowInterstitial"), passes ? 1 : 0);
        // The text must be spelt exactly as the game logs it. It stops after the first decimal, so
        // later digits don't matter.
        EXPECT_EQ(log->ContainsSubstring(
                      "***No interstital requested because rv cooldown isn't complete. 4.3"),
                  !passes);
        EXPECT_EQ(log->ContainsSubstring("***rv cooldown is complete. 5.3"), passes);
    }
}

TEST_F(FlowTest, TheSettingsSwitchesFlipTheirKeyAndSoundAndHaptics) {
    StartSecondRun();
    // StartSecondRun leaves haptics on. The stored key, the static flag and the manager are all
    // turned off together, so that the first press finds them in agreement.
    settings().SetInt("Vibrate", 0);
    GameController::vibrateOn = false;
    VibrationManager::instance->DisableVibrations();
    GameController::allowVibration = true;  // the switch is offered
    GameController::instance->OpenSettings();
    GameObject* canvas = GameController::instance->settingsCanvas.get();
    ASSERT_TRUE(canvas);
    auto find = [&](const std::string& name) -> Button* {
        for (Button* b : canvas->GetComponentsInChildren<Button>())
            if (b->gameObject()->name() == name) return b;
        return nullptr;
    };
    Button* sound = find("Sound");
    Button* vibrate = find("Vibrate");
    ASSERT_TRUE(sound && vibrate);
    // Drops whatever was recorded on the way to the settings screen, so the counts below belong to
    // the presses alone.
    audio()->Clear();
    haptics->Clear();

    sound->Press();
    EXPECT_EQ(settings().GetInt("Sound"), 0);
    EXPECT_FALSE(GameController::soundOn);
    EXPECT_FALSE(SoundManager::instance->gameObject()->activeSelf());
    EXPECT_EQ(audio()->CountPlays("click"), 0) << "sound is off before the click plays";
    sound->Press();
    EXPECT_EQ(settings().GetInt("Sound"), 1);
    EXPECT_TRUE(GameController::soundOn);
    auto playing = audio()->Playing();
    EXPECT_EQ(std::count(playing.begin(), playing.end(), "ambience"), 1)
        << "the ambience starts again, once";
    // The reverse of switching off: sound is back before the click plays, so this press is heard.
    EXPECT_EQ(audio()->CountPlays("click"), 1);

    // One pulse is expected over both presses: the first turns haptics on before its own pulse,
    // and the second turns them off before its own.
    vibrate->Press();
    EXPECT_EQ(settings().GetInt("Vibrate"), 1);
    EXPECT_TRUE(GameController::vibrateOn);
    EXPECT_TRUE(VibrationManager::instance->gameObject()->activeSelf());
    EXPECT_EQ(Pulses(VibrationType::Selection), 1);
    vibrate->Press();
    EXPECT_EQ(settings().GetInt("Vibrate"), 0);
    EXPECT_EQ(Pulses(VibrationType::Selection), 1) << "haptics are off before the click";

    // Any other name only flips its own key; anything but 0 flips to 0.
    GameObject* other = GameObject::Create("Music");
    Button* music = other->AddComponent<Button>();
    // The button's object name serves as the key. The old value is not remembered: 5 becomes 0,
    // and the next flip gives 1.
    settings().SetInt("Music", 5);
    GameController::instance->ToggleSettings(music);
    EXPECT_EQ(settings().GetInt("Music"), 0);
    GameController::instance->ToggleSettings(music);
    EXPECT_EQ(settings().GetInt("Music"), 1);
    EXPECT_TRUE(GameController::soundOn);
    EXPECT_FALSE(GameController::vibrateOn);

    find("Close")->Press();
    RunFrames(1);
    EXPECT_FALSE(GameController::instance->settingsCanvas.get());
    EXPECT_TRUE(GameController::instance->startCanvas->activeSelf());
}

TEST_F(FlowTest, FactoryResetForgetsEverythingAndPlaysLevelOneAtOnce) {
    StartSecondRun(6);
    settings().SetInt("Coins", 40);
    // This reference turns null once the old controller is destroyed, which tells a real reload
    // from the same scene carrying on.
    Ref<GameController> old = GameController::instance;
    GameController::instance->FactoryReset();
    for (const char* key : {"First Time", "Sound", "Vibrate", "Level", "Coins"})
        EXPECT_FALSE(settings().HasKey(key)) << key;
    RunFrames(1);
    EXPECT_FALSE(old.get());
    ASSERT_TRUE(GameController::instance) << "reloaded without delay";
    // Looks through all the engine's live objects by name, since the reset must reload directly
    // and not by way of the fade.
    bool fade = false;
    for (const auto& o : engine->objects())
        fade |= !o->dormant() && o->name() == "Fade Out Canvas";
    EXPECT_FALSE(fade);
    RunFrames(2);
    EXPECT_EQ(ScoreManager::level, 1) << "no stored level plays as level 1";
    GameController::instance->Play();
    EXPECT_EQ(publisher->Last("OnGameStarted")->args["levelNumber"], "1");
    RunFrames(2);
    EXPECT_EQ(engine->FindObjectsOfType<ScoreManager>().size(), 1u) << "one score keeper";
    EXPECT_EQ(ScoreManager::level, 1) << "still level 1 once the bar has woken";
    EXPECT_EQ(ProgressManager::instance->level, 1);
    PlayManager::instance->LevelComplete();
    EXPECT_EQ(publisher->Last("OnGameFinished")->args["levelNumber"], "1");
    // Winning with no stored level must count from the 1 that was played, so exactly 2 is written.
    EXPECT_EQ(settings().GetInt("Level"), 2) << "level 1 is won once";
}

TEST_F(FlowTest, ATapOnTheSkipOfferAfterAWinSkipsNothing) {
    StartSecondRun(2);
    RunSeconds(6);
    GameController::instance->Play();
    publisher->SetRewardedAvailable(true);
    RunFrames(1);
    SkipButton* skip = PlayManager::instance->skipButton.get();
    ASSERT_TRUE(skip);
    skip->Show();
    RunSeconds(0.5);  // the offer has grown in and its countdown runs
    auto* rect = skip->GetComponent<RectTransform>();
    Vec2 c[4];
    rect->GetWorldCorners(c);
    // Worked out while the offer is up, so the tap after the win lands where the button was.
    const Vec2 centre = (c[0] + c[2]) * 0.5f;
    bool onTop = false;
    GameObject* hit = UiEventSystem::Get()->RaycastTarget(centre);
    // The hit may be a child of the button, so its parents are searched too; hitting nothing
    // leaves onTop false. Without this check, a tap that missed the offer would make the rest of
    // the test pass for nothing.
    for (Transform* t = hit ? hit->transform() : nullptr; t; t = t->parent())
        onTop |= t == skip->transform();
    ASSERT_TRUE(onTop) << "the offer is on top";
    publisher->ClearCalls();

    PlayManager::instance->LevelComplete();
    EXPECT_EQ(settings().GetInt("Level"), 3);
    EXPECT_TRUE(log->Contains("dismissing skip")) << "the offer closes with the attempt";
    // Down and up go in separate frames, as a finger's tap would, and pass through the real event
    // system instead of calling Skip directly.
    engine->input().Queue({PointerEvent::Kind::Down, centre});
    RunFrames(1);
    engine->input().Queue({PointerEvent::Kind::Up, centre});
    RunFrames(1);
    EXPECT_FALSE(skip->pressed);
    EXPECT_FALSE(publisher->rewardedShowing()) << "no advert for a skip";
    EXPECT_EQ(publisher->Count("ShowRewardedVideo"), 0);
    FramesUntilReload();
    // The level rose from 2 to 3 with the win alone. A skip taken as well would have made it 4
    // and, as a watched skip does, reloaded without an interstitial.
    EXPECT_EQ(settings().GetInt("Level"), 3) << "level 3 is still to be played";
    EXPECT_EQ(publisher->Count("ShowInterstitial"), 1) << "the win keeps its interstitial";
}

TEST_F(FlowTest, TheSocialLinkFallsBackToTheWebUnlessTheAppOpened) {
    StartSecondRun();
    GameController* gc = GameController::instance;
    gc->Facebook();
    // Following the link is also remembered in the settings, under the network's name.
    EXPECT_EQ(settings().GetInt("Facebook"), 1);
    RunSeconds(0.3);
    ASSERT_EQ(Application::openedUrls().size(), 2u);
    EXPECT_EQ(Application::openedUrls()[0], gc->links.facebookAppLink);
    EXPECT_EQ(Application::openedUrls()[1], gc->links.facebookWebLink);

    Application::ClearOpenedUrls();
    gc->Instagram();
    // A pause soon after opening the app link means another app came to the front. It has to
    // arrive within the 0.3 s wait, or the web page opens as well.
    engine->NotifyApplicationPause(true);
    engine->NotifyApplicationPause(false);
    RunSeconds(0.3);
    ASSERT_EQ(Application::openedUrls().size(), 1u) << "the app opened, so no web page";
    EXPECT_EQ(Application::openedUrls()[0], gc->links.instagramAppLink);

    Application::ClearOpenedUrls();
    // A file address is refused outright: nothing is handed to the platform, so the list stays
    // empty.
    gc->OpenLink("file:///etc/passwd");
    EXPECT_TRUE(Application::openedUrls().empty());
}

}  // namespace
}  // namespace pg::test
