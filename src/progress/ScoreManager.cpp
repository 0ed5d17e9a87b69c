/*
 * Turns the characters' pose accuracy into bar progress, the finish button and stars, and keeps
 * the coins, the score and the level number. UpdateScore is the main path: it averages the
 * accuracies, holds the result below the last star if a part is off, passes it to ProgressManager
 * and lets UpdateStars earn or lose stars. Awake loads the level and coins from the settings;
 * LevelComplete writes both back, GameOver only the coins. The level and score are static and
 * outlive the component, while the balance belongs to the live instance.
 */
#include "progress/ScoreManager.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "feedback/SoundManager.h"
#include "feedback/VibrationManager.h"
#include "flow/PlayManager.h"
#include "flow/SettingKeys.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Reflector.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "player/PlayerController.h"
#include "progress/ProgressManager.h"

namespace pg {

// Awake reloads level from the settings but leaves score as it stands, so the score carries over
// to the next keeper.
int ScoreManager::level = 0;
int ScoreManager::score = 0;
bool ScoreManager::usingStars = true;

namespace {

void Play(const AudioClipRef& clip) {
    // Sound and vibration are optional: a scene without their managers plays on silently.
    if (SoundManager::instance) SoundManager::instance->PlaySound(clip, 1.0f);
}

void Vibrate(VibrationType type) {
    if (VibrationManager::instance) VibrationManager::instance->Vibrate(type);
}

void PlayState(const Ref<Animator>& animator, const char* state) {
    if (Animator* a = animator.get()) a->Play(state);
}

}  // namespace

void ScoreManager::Star::Reflect(Reflector<Star>& r) {
    r.Field("percentage", &Star::percentage);
    r.Field("rectTransform", &Star::rectTransform);
    r.Field("animator", &Star::animator);
}

void ScoreManager::Reflect(Reflector<ScoreManager>& r) {
    r.Field("scoreText", &ScoreManager::scoreText);
    r.Field("coinsText", &ScoreManager::coinsText);
    r.Field("stars", &ScoreManager::stars);
    r.Field("minCompletionProgress", &ScoreManager::minCompletionProgress);
    r.Method("StartGame", &ScoreManager::StartGame);
    r.Method("UpdateScore", &ScoreManager::UpdateScore);
    r.Method("LevelComplete", &ScoreManager::LevelComplete);
    r.Method("GameOver", &ScoreManager::GameOver);
    r.Method("Score", &ScoreManager::Score);
    r.Method("UpdateStars", &ScoreManager::UpdateStars);
}

int ScoreManager::StoredLevel() {
    // No stored level (a factory reset this run) plays as level 1.
    return Engine::instance
               ? Engine::instance->settings().GetInt(SettingKeys::kLevel, 1, SettingKeys::kMaxLevel)
               : 1;
}

int ScoreManager::Coins() {
    if (instance) return instance->_coins;
    // Without a keeper in the scene the stored balance is the only one there is.
    return Engine::instance ? Engine::instance->settings().GetInt(SettingKeys::kCoins, 0, INT_MAX)
                            : 0;
}

void ScoreManager::SetCoins(int value) {
    if (!instance) {
        Log::Warning("Coins set without a ScoreManager in the scene: ignored");
        return;
    }
    instance->_coins = value;
    if (Text* t = instance->coinsText.get()) t->text = std::to_string(value);
}

void ScoreManager::Awake() {
    TakeSlot();
    StoredSettings& settings = Engine::instance->settings();
    highScore = settings.GetInt(SettingKeys::kHighScore, 0, INT_MAX);
    level = StoredLevel();
    _coins = settings.GetInt(SettingKeys::kCoins, 0, INT_MAX);
    // The label would otherwise show its authored text until the first coin is picked up.
    if (Text* t = coinsText.get()) t->text = std::to_string(_coins);
}

void ScoreManager::OnDestroy() {
    LeaveSlot();
}

void ScoreManager::StartGame() {
    if (usingStars) InitializeStars();
}

// Puts each star at its threshold's share of the bar's width: on a bar 400 wide, a threshold of
// 0.7 lands at x 280, with y kept. It needs ProgressManager to have taken its slot; without it the
// stars stay where they are.
void ScoreManager::InitializeStars() {
    ProgressManager* display = ProgressManager::instance;
    auto* bar = display ? display->GetComponent<RectTransform>() : nullptr;
    if (!bar) return;
    const float w = bar->rect().width;
    for (Star& star : stars) {
        if (RectTransform* rt = star.rectTransform.get())
            rt->anchoredPosition = Vec2(w * star.percentage, rt->anchoredPosition.y);
    }
}

void ScoreManager::GetPlayerControllers() {
    if (PlayManager::instance) playerControllers = PlayManager::instance->playerControllers;
}

void ScoreManager::UpdateScore() {
    accuracy = 0.0f;
    // Fetched only while the list is empty, then kept for later updates.
    if (playerControllers.empty()) GetPlayerControllers();

    int n = 0;
    float sum = 0.0f;
    for (const auto& pc : playerControllers) {
        // References that no longer resolve are left out of both the sum and the count, so they do
        // not drag the average down.
        if (PlayerController* p = pc.get()) {
            sum += p->poseAccuracy;
            ++n;
        }
    }
    // No character means no pose to judge; dividing by zero would reveal everything.
    if (n == 0) return;
    accuracy = sum / static_cast<float>(n);
    // The head start is shared among the characters: one at 0.9 gives 0.95, two at 0.9 give (0.05
    // + 1.8) / 2 = 0.925. The cap that follows is the largest float below the highest threshold,
    // so the last star's >= test just fails while lower thresholds can still be met.
    float progress = (progressHeadStart + sum) / static_cast<float>(n);
    // The bar stops short of the last star until every ring is green, so what the bar says
    // and what the rings say agree.
    if (!EveryPartWithinTolerance())
        progress = std::min(progress, std::nextafter(ThreeStarProgress(), 0.0f));

    if (ProgressManager::instance) ProgressManager::instance->UpdateProgress(progress);

    // The button follows the pose both ways: a pose that drifts off loses it again.
    const bool closeEnough = progress > minCompletionProgress;
    // Acts only when the state changes, so the animation starts once per crossing and not on each
    // update.
    if (closeEnough != finishButton) {
        finishButton = closeEnough;
        if (PlayManager::instance)
            PlayState(PlayManager::instance->gameCanvasAnimator,
                      closeEnough ? "Finish Button_Show" : "Finish Button_Hide");
    }
    if (usingStars) UpdateStars(progress);
}

// True for an empty list as well, but UpdateScore has returned by then if there is no character to
// judge.
bool ScoreManager::EveryPartWithinTolerance() const {
    for (const Ref<PlayerController>& ref : playerControllers) {
        const PlayerController* pc = ref.get();
        if (!pc) continue;
        for (const PlayerController::Handle& h : pc->allHandles) {
            const float off = pc->PartInaccuracy(h);
            // A negative value marks a part that is not judged and is passed over. The limit
            // itself fails: with a tolerance of 10, 9.9 passes and 10 does not.
            if (off >= 0.0f && off >= pc->limbTolerance) return false;
        }
    }
    return true;
}

// Takes the maximum rather than the last entry, so the stars may be listed in any order.
float ScoreManager::ThreeStarProgress() const {
    if (stars.empty()) return 1.0f;
    float highest = 0.0f;
    for (const Star& star : stars)
        highest = std::max(highest, star.percentage);
    return highest;
}

float ScoreManager::ThreeStarAccuracy(int characters) const {
    const int n = std::max(1, characters);
    return ThreeStarProgress() - progressHeadStart / static_cast<float>(n);
}

// Compares each star with its own earned flag, so a star reacts only when its threshold is
// crossed. One large jump can earn several stars in a single call, in list order.
void ScoreManager::UpdateStars(float progress) {
    for (Star& star : stars) {
        if (progress >= star.percentage && !star.earned) {
            EarnStar(star);
        } else if (progress < star.percentage && star.earned) {
            LoseStar(star);
        }
    }
}

void ScoreManager::EarnStar(Star& star) {
    star.earned = true;
    ++starsEarned;
    Log::Info("star " + std::to_string(starsEarned) + " earned");
    PlayState(star.animator, "Show");
    SoundManager* sm = SoundManager::instance;
    // Chosen by how many stars are now earned, not by which star it is. LoseStar lowers the count,
    // so a star won back plays the sound of its number again; a count above 3 gives no sound or
    // vibration.
    switch (starsEarned) {
        case 1:
            if (sm) Play(sm->star1);
            Vibrate(VibrationType::MediumImpact);
            break;
        case 2:
            if (sm) Play(sm->star2);
            Vibrate(VibrationType::MediumImpact);
            break;
        case 3:
            if (sm) Play(sm->star3);
            Vibrate(VibrationType::Success);
            break;
        default:
            break;
    }
}

void ScoreManager::LoseStar(Star& star) {
    star.earned = false;
    --starsEarned;
    PlayState(star.animator, "Hide");
    if (SoundManager::instance) Play(SoundManager::instance->loseStar);
    Vibrate(VibrationType::Warning);
}

// The stored level always lands in 1..kMaxLevel: a level of -3 is clamped to 0 and becomes 1, and
// kMaxLevel is clamped one down and comes back to itself.
void ScoreManager::LevelComplete() {
    // The last level repeats rather than counting past what is stored.
    level = std::clamp(level, 0, SettingKeys::kMaxLevel - 1) + 1;
    StoredSettings& settings = Engine::instance->settings();
    settings.SetInt(SettingKeys::kLevel, level);
    settings.SetInt(SettingKeys::kCoins, Coins());
}

// No stars pay 1 coin and three pay 4; counts outside 0..3 are clamped first.
int ScoreManager::WinReward(int stars) {
    return 1 + std::clamp(stars, 0, 3);
}

// Changes only the balance in memory. Call it before LevelComplete if that call is to store the
// reward.
int ScoreManager::AwardWin() {
    const int reward = WinReward(starsEarned);
    // The room left is tested before adding, because the sum itself could overflow; a balance too
    // close to the limit stops at INT_MAX.
    SetCoins(_coins > INT_MAX - reward ? INT_MAX : _coins + reward);
    return reward;
}

void ScoreManager::GameOver() {
    Engine::instance->settings().SetInt(SettingKeys::kCoins, Coins());
}

void ScoreManager::Score(int scoreAmount) {
    score += scoreAmount;
    if (Text* t = scoreText.get()) t->text = std::to_string(score);
    levelScore += scoreAmount;
    // No level asks for a score yet (levelScoreRequired stays 0), so the path is inert
    // rather than completing a level on the first point.
    if (levelScoreRequired <= 0) return;
    if (ProgressManager::instance) {
        // Both sides become floats first, as an integer division would give 0 for 5 of 10 instead
        // of 0.5.
        ProgressManager::instance->UpdateProgress(static_cast<float>(levelScore) /
                                                  static_cast<float>(levelScoreRequired));
    }
    if (levelScore >= levelScoreRequired) LevelComplete();
}

}  // namespace pg
