/*
 * Checks how the score keeper turns the characters' accuracies into progress, stars, the finish
 * button and stored results. UpdateScore averages the characters, adds a head start, passes the
 * progress to the display and the stars, and shows or hides the finish button; UpdateStars can
 * also be called alone with a progress value. Sounds and vibrations go to recording backends, so
 * tests compare what was played and in which order. The play manager and characters sit on
 * inactive objects, so their fields can be set without their own logic running.
 */
#include <gtest/gtest.h>

#include "ProgressFixture.h"
#include "feedback/SoundManager.h"
#include "feedback/VibrationManager.h"
#include "flow/GameController.h"
#include "flow/PlayManager.h"
#include "platform/audio/AudioService.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/RecordingAudioBackend.h"
#include "platform/haptics/Haptics.h"
#include "platform/haptics/RecordingHapticsBackend.h"
#include "platform/ui/Text.h"
#include "player/PlayerController.h"
#include "progress/ProgressManager.h"
#include "progress/ScoreManager.h"

namespace pg {
namespace {

using VT = VibrationType;
using Clips = std::vector<std::string>;

class ScoreManagerTest : public test::ProgressTest {
protected:
    void SetUp() override {
        ProgressTest::SetUp();
        // The recording backends must be in place before sounds or vibrations are triggered, as
        // the tests read their results from these two pointers.
        audio = AudioService::Install(std::make_unique<RecordingAudioBackend>())->recording();
        haptics = Haptics::Install(std::make_unique<RecordingHapticsBackend>())->recording();
        // Both switches on, as the player's settings leave them.
        savedVibrateOn = GameController::vibrateOn;
        GameController::vibrateOn = true;
        GameObject* feedback = GameObject::Create("Sound");
        auto* source = feedback->AddComponent<AudioSource>();
        sound = feedback->AddComponent<SoundManager>();
        sound->source = source;
        // Each pair joins a clip field with the asset to load into it. The recorder reports clips
        // by these names, which is how Played can tell one star's sound from another's.
        for (auto [clip, name] : {std::pair{&sound->star1, "star1"},
                                  {&sound->star2, "star2"},
                                  {&sound->star3, "star3"},
                                  {&sound->loseStar, "loseStar"}}) {
            std::string error;
            *clip = AudioClip::Load(engine->assetsRoot(), name, error);
            ASSERT_TRUE(*clip) << error;
        }
        GameObject::Create("Haptics")->AddComponent<VibrationManager>();
    }
    void TearDown() override {
        GameController::vibrateOn = savedVibrateOn;
        // MakeKeeper sets this static by hand, so it is cleared by hand too; otherwise the next
        // test would start with a play manager from this one.
        PlayManager::instance = nullptr;
        ProgressTest::TearDown();
    }

    // Builds a keeper with one star per threshold, in the given order, and the canvas animator for
    // the finish button. An empty list gives a keeper without stars, for tests that look only at
    // progress or the button.
    ScoreManager* MakeKeeper(const std::vector<float>& thresholds) {
        GameObject* go = GameObject::Create("Score");
        auto* sm = go->AddComponent<ScoreManager>();
        for (size_t i = 0; i < thresholds.size(); ++i) {
            GameObject* star = GameObject::Create("Star " + std::to_string(i + 1));
            ScoreManager::Star s;
            s.percentage = thresholds[i];
            s.animator = MakeAnimator(star, {"Off", "Show", "Hide"});
            s.rectTransform = star->AddComponent<RectTransform>();
            sm->stars.push_back(s);
        }
        finishAnimator = MakeAnimator(GameObject::Create("Game Canvas"),
                                      {"Idle", "Finish Button_Show", "Finish Button_Hide"});
        play = Dormant<PlayManager>("Play");
        play->gameCanvasAnimator = finishAnimator;
        // The object is inactive, so its hooks do not register it and the instance is assigned
        // directly.
        PlayManager::instance = play;
        return sm;
    }

    // Replaces the judged characters with new inactive ones, one per accuracy. Their accuracy
    // stays as written here because no update of theirs runs.
    void Pose(ScoreManager* sm, const std::vector<float>& accuracies) {
        sm->playerControllers.clear();
        for (float a : accuracies) {
            auto* pc = Dormant<PlayerController>("Character");
            pc->poseAccuracy = a;
            sm->playerControllers.push_back(pc);
        }
    }

    // Returns the clip names in playing order and checks on the way that each was played at full
    // volume.
    Clips Played() {
        Clips out;
        for (const auto& p : audio->plays()) {
            out.push_back(p.clip);
            EXPECT_FLOAT_EQ(p.volume, 1.0f);
        }
        return out;
    }
    void ClearFeedback() {
        audio->Clear();
        haptics->Clear();
    }

    RecordingAudioBackend* audio = nullptr;
    RecordingHapticsBackend* haptics = nullptr;
    SoundManager* sound = nullptr;
    Animator* finishAnimator = nullptr;
    bool savedVibrateOn = false;
    PlayManager* play = nullptr;
};

TEST_F(ScoreManagerTest, ProgressAddsFiveHundredthsOnceAndRevealsTheFinishButtonPastSevenTenths) {
    struct Case {
        std::vector<float> accuracies;
        float accuracy, progress;
        bool revealed;
    };
    // The 0.05 is added once to the sum, not per character: (0.7 + 0.7 + 0.05) / 2 = 0.725. The
    // button needs more than 0.7, so 0.65 + 0.05 = 0.7 just misses it.
    for (const Case& c :
         {Case{{0.66f}, 0.66f, 0.71f, true}, Case{{0.65f}, 0.65f, 0.7f, false},
          Case{{0.7f, 0.7f}, 0.7f, 0.725f, true}, Case{{0.6f, 0.7f}, 0.65f, 0.675f, false}}) {
        SCOPED_TRACE(c.progress);
        // A new keeper for each case starts with the button hidden, so an earlier reveal cannot
        // carry over.
        ScoreManager* sm = MakeKeeper({});
        GameObject::Create("Display")->AddComponent<ProgressManager>();
        Pose(sm, c.accuracies);
        sm->UpdateScore();
        EXPECT_NEAR(sm->accuracy, c.accuracy, 1e-6f);
        EXPECT_NEAR(ProgressManager::instance->percentComplete, c.progress, 1e-6f);
        EXPECT_EQ(sm->finishButton, c.revealed);
        EXPECT_EQ(finishAnimator->currentState() == "Finish Button_Show", c.revealed);
    }
}

TEST_F(ScoreManagerTest, FinishButtonFollowsTheProgressBothWaysAndPlaysOnlyOnChange) {
    ScoreManager* sm = MakeKeeper({});
    Pose(sm, {0.9f});
    sm->UpdateScore();
    ASSERT_EQ(finishAnimator->currentState(), "Finish Button_Show");
    // Idle serves as a marker: if the second update played the show state again, the animator
    // would no longer be in it.
    finishAnimator->Play("Idle");
    Pose(sm, {0.85f});
    sm->UpdateScore();
    EXPECT_EQ(finishAnimator->currentState(), "Idle") << "still revealed: not played again";
    // A pose that drifts back to progress 0.7 or less hides the button again.
    Pose(sm, {0.65f});
    sm->UpdateScore();
    EXPECT_FALSE(sm->finishButton);
    EXPECT_EQ(finishAnimator->currentState(), "Finish Button_Hide");
    Pose(sm, {0.9f});
    sm->UpdateScore();
    EXPECT_TRUE(sm->finishButton);
    EXPECT_EQ(finishAnimator->currentState(), "Finish Button_Show");
}

TEST_F(ScoreManagerTest, CharactersComeFromThePlayManagerAndNoneMeansNoProgress) {
    // The threshold of 0.01 lies below the 0.05 head start. A keeper that added the head start
    // without having characters would earn this star by mistake.
    ScoreManager* sm = MakeKeeper({0.01f});
    auto* display = GameObject::Create("Display")->AddComponent<ProgressManager>();
    PlayManager::instance = nullptr;
    sm->UpdateScore();  // no play controller, no characters
    EXPECT_EQ(sm->accuracy, 0.0f);
    EXPECT_FALSE(display->enabled());
    EXPECT_FALSE(sm->finishButton);
    EXPECT_EQ(sm->starsEarned, 0);

    PlayManager* pm = play;
    PlayManager::instance = pm;
    auto* pc = Dormant<PlayerController>("Character");
    pc->poseAccuracy = 0.5f;
    pm->playerControllers = {pc};
    // The keeper's own list is still empty, so it takes the characters from the play manager.
    // Progress is then 0.5 + 0.05, well past the threshold.
    sm->UpdateScore();
    EXPECT_EQ(sm->playerControllers.size(), 1u);
    EXPECT_FLOAT_EQ(sm->accuracy, 0.5f);
    EXPECT_EQ(sm->starsEarned, 1);
}

TEST_F(ScoreManagerTest, TheLastStarNeedsEveryJudgedPartWithinItsTolerance) {
    // A high average with one part outside its ring stops the bar short of the last star.
    struct Case {
        float headOff;
        int stars;
    };
    // The tolerance is 0.1, and a part exactly on it already counts as outside, so only 0.05 earns
    // the third star. Progress would be 0.95 + 0.05 = 1 in each case without this rule.
    for (const Case& c : {Case{0.05f, 3}, Case{0.1f, 2}, Case{0.3f, 2}}) {
        SCOPED_TRACE(c.headOff);
        ScoreManager* sm = MakeKeeper({0.4f, 0.6f, 0.85f});
        GameObject::Create("Display")->AddComponent<ProgressManager>();
        Pose(sm, {0.95f});
        PlayerController* pc = sm->playerControllers[0].get();
        pc->headBone = GameObject::Create("Head")->transform();
        PlayerController::Handle head;
        head.bodyPart = pc->headBone;
        // Only parts with a handle are judged, so listing just the head keeps the other limbs out
        // of the result.
        pc->allHandles = {head};
        pc->limbTolerance = 0.1f;
        pc->headInaccuracy = c.headOff;
        sm->UpdateScore();
        EXPECT_EQ(sm->starsEarned, c.stars);
        // The rule holds back the progress and not the accuracy, which stays at the measured 0.95.
        EXPECT_NEAR(sm->accuracy, 0.95f, 1e-6f);
        EXPECT_EQ(ProgressManager::instance->percentComplete >= 0.85f, c.stars == 3);
    }
}

TEST_F(ScoreManagerTest, StarIsEarnedAtItsThresholdAndLostJustBelow) {
    ScoreManager* sm = MakeKeeper({0.5f});
    Animator* star = sm->stars[0].animator.get();
    sm->UpdateStars(0.5f);
    EXPECT_TRUE(sm->stars[0].earned);
    EXPECT_EQ(star->currentState(), "Show");
    EXPECT_EQ(Played(), Clips{"star1"});
    EXPECT_EQ(haptics->kinds(), std::vector<VT>{VT::MediumImpact});
    // Feedback belongs to the change and not to the state, so the same value again plays nothing.
    sm->UpdateStars(0.5f);  // nothing new
    EXPECT_EQ(audio->plays().size(), 1u);
    // There is no margin between earning and losing: 0.5 keeps the star and 0.4999 takes it away,
    // with its own sound and a warning vibration.
    sm->UpdateStars(0.4999f);
    EXPECT_FALSE(sm->stars[0].earned);
    EXPECT_EQ(sm->starsEarned, 0);
    EXPECT_EQ(star->currentState(), "Hide");
    EXPECT_EQ(Played(), (Clips{"star1", "loseStar"}));
    EXPECT_EQ(haptics->kinds(), (std::vector<VT>{VT::MediumImpact, VT::Warning}));
}

TEST_F(ScoreManagerTest, ThreeStarsInOneUpdateInArrayOrderAndAFourthIsSilent) {
    // Four stars are one more than there are star sounds. The fourth must still be counted and
    // shown, only without sound or vibration.
    ScoreManager* sm = MakeKeeper({0.2f, 0.4f, 0.6f, 0.8f});
    Pose(sm, {0.95f});
    const auto frame = Time::frameCount();
    sm->UpdateScore();
    EXPECT_EQ(sm->starsEarned, 4);
    for (const auto& s : sm->stars)
        EXPECT_EQ(s.animator->currentState(), "Show") << "every earned star is shown";
    EXPECT_EQ(Played(), (Clips{"star1", "star2", "star3"}));
    EXPECT_EQ(haptics->kinds(), (std::vector<VT>{VT::MediumImpact, VT::MediumImpact, VT::Success}));
    // Equal times show that the sounds are not spread over later frames; the order comes from the
    // star array alone.
    for (const auto& p : audio->plays())
        EXPECT_DOUBLE_EQ(p.time, audio->plays()[0].time) << "all in the same frame";
    EXPECT_EQ(Time::frameCount(), frame);
}

TEST_F(ScoreManagerTest, LosingTheSecondStarAndEarningItAgainPlaysLoseThenStarTwo) {
    ScoreManager* sm = MakeKeeper({0.3f, 0.6f, 0.9f});
    sm->UpdateStars(0.65f);
    // The first two stars have already made their sounds; clearing them leaves only the loss and
    // the regain to compare.
    ClearFeedback();
    sm->UpdateStars(0.55f);
    sm->UpdateStars(0.65f);
    // The regained star plays star2 again, so the sound follows its place in the row and not how
    // often stars have been earned.
    EXPECT_EQ(Played(), (Clips{"loseStar", "star2"}));
    EXPECT_EQ(haptics->kinds(), (std::vector<VT>{VT::Warning, VT::MediumImpact}));
    EXPECT_EQ(sm->starsEarned, 2);
}

TEST_F(ScoreManagerTest, StartGameLaysTheStarsAlongTheDisplay) {
    ScoreManager* sm = MakeKeeper({0.25f, 0.5f});
    sm->stars[1].rectTransform->anchoredPosition = Vec2(3.0f, 12.0f);
    GameObject* display = GameObject::Create("Display");
    display->AddComponent<RectTransform>()->sizeDelta = Vec2(600.0f, 40.0f);
    display->AddComponent<ProgressManager>();
    sm->StartGame();
    // A star's x is its threshold times the display's width: 0.25 * 600 = 150 and 0.5 * 600 = 300.
    // The second star's old x of 3 is replaced, while its y of 12 is kept.
    EXPECT_EQ(sm->stars[0].rectTransform->anchoredPosition, Vec2(150.0f, 0.0f));
    EXPECT_EQ(sm->stars[1].rectTransform->anchoredPosition, Vec2(300.0f, 12.0f));
}

TEST_F(ScoreManagerTest, LevelCompleteStoresLevelAndCoinsAndCoinsShowWithoutStoring) {
    // Level and coins must be stored before the scene loads, because the keeper reads both as it
    // is created.
    settings().SetInt("Level", 4);
    settings().SetInt("Coins", 100);
    GameObject* label = GameObject::Create("Coins Label");
    auto* text = label->AddComponent<Text>();
    LoadScene(R"({"objects": [{"id": 1, "name": "Score", "components": [
        {"type": "ScoreManager", "fields": {"coinsText": {"ref": 2}}}]},
        {"id": 2, "name": "Label", "components": [{"type": "Text"}]}]})");
    ScoreManager* sm = ScoreManager::instance;
    ASSERT_TRUE(sm);
    (void)text;
    Text* shown = GameObject::Find("Label")->GetComponent<Text>();
    EXPECT_EQ(ScoreManager::level, 4);
    EXPECT_EQ(shown->text, "100");
    // SetCoins changes the running count and the label only. The stored number follows when a
    // level ends, whether won or lost, so coins set in between are not yet saved.
    ScoreManager::SetCoins(120);
    EXPECT_EQ(shown->text, "120");
    EXPECT_EQ(settings().GetInt("Coins"), 100) << "a coin alone is not stored";
    // Winning raises the level from 4 to 5 and stores it together with the 120 coins.
    sm->LevelComplete();
    EXPECT_EQ(ScoreManager::level, 5);
    EXPECT_EQ(settings().GetInt("Level"), 5);
    EXPECT_EQ(settings().GetInt("Coins"), 120);
    ScoreManager::SetCoins(130);
    // Losing stores the coins as well, so the count reached before a defeat is kept.
    sm->GameOver();
    EXPECT_EQ(settings().GetInt("Coins"), 130);
}

}  // namespace
}  // namespace pg
